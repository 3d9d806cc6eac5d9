#include "core/batch/file_list.h"

#include "core/platform/text_compare.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    const std::string suffix = "." + extension;
    while (const dirent* e = ::readdir(dir)) {
        const size_t len = std::char_traits<char>::length(e->d_name);
        if (len < suffix.size()) continue;
        if (strcasecmp(e->d_name + len - suffix.size(), suffix.c_str()) == 0) names.emplace_back(e->d_name, len);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    return names;
}
