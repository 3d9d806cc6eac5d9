#include "core/batch/file_list.h"

#include "core/platform/text_compare.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>

namespace brindlex {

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
    // Same order as FileNameLess, with each name folded once.
    std::vector<std::pair<std::u32string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& n : names) keyed.emplace_back(FoldedKey(n), std::move(n));
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
    return names;
}

} // namespace brindlex
