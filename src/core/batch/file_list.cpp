#include "core/batch/file_list.h"

#include "core/platform/text_compare.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>

namespace brindlex {

std::vector<FolderEntry> ListFileEntries(const std::string& folder, const std::string& extension) {
    std::vector<FolderEntry> entries;
    if (folder.empty()) return entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return entries;
    const std::string suffix = "." + extension;
    while (const dirent* e = ::readdir(dir)) {
        const size_t len = std::char_traits<char>::length(e->d_name);
        if (len < suffix.size()) continue;
        if (strcasecmp(e->d_name + len - suffix.size(), suffix.c_str()) == 0)
            entries.push_back({std::string(e->d_name, len), e->d_type});
    }
    ::closedir(dir);
    // Same order as FileNameLess, with each name folded once.
    std::vector<std::pair<std::u32string, FolderEntry>> keyed;
    keyed.reserve(entries.size());
    for (auto& e : entries) keyed.emplace_back(FoldedKey(e.Name), std::move(e));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.Name < b.second.Name;
    });
    for (size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].second);
    return entries;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::vector<FolderEntry> entries = ListFileEntries(folder, extension);
    names.reserve(entries.size());
    for (FolderEntry& e : entries) names.push_back(std::move(e.Name));
    return names;
}

} // namespace brindlex
