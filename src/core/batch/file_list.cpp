#include "core/batch/file_list.h"

#include "core/platform/text_compare.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <dirent.h>
#include <strings.h>

namespace brindlex {

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const std::string& extension) {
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
    return entries;
}

std::vector<uint32_t> ListingOrder(const std::vector<FolderEntry>& entries) {
    // Same order as FileNameLess, with each name folded once; the keys share one buffer and the
    // sort moves indexes, not names.
    std::string keys;
    std::vector<size_t> starts{0};
    starts.reserve(entries.size() + 1);
    for (const FolderEntry& e : entries) {
        AppendFoldedKey(keys, e.Name);
        starts.push_back(keys.size());
    }
    const auto keyOf = [&](uint32_t i) { return std::string_view(keys).substr(starts[i], starts[i + 1] - starts[i]); };
    std::vector<uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keyOf(a).compare(keyOf(b));
        return c != 0 ? c < 0 : entries[a].Name < entries[b].Name;
    });
    return order;
}

std::vector<FolderEntry> ListFileEntries(const std::string& folder, const std::string& extension) {
    std::vector<FolderEntry> entries = ReadFolderEntries(folder, extension);
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const uint32_t i : ListingOrder(entries)) sorted.push_back(std::move(entries[i]));
    return sorted;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::vector<FolderEntry> entries = ListFileEntries(folder, extension);
    names.reserve(entries.size());
    for (FolderEntry& e : entries) names.push_back(std::move(e.Name));
    return names;
}

} // namespace brindlex
