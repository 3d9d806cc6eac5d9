/*
 * Lists a folder's entries whose names end in a dot and the given extension, matched in any letter
 * case. The entries are sorted by a case-folded key, with the raw bytes breaking ties.
 * ForEachFolderEntry hands out entries as they are read, and ReadFolderEntries collects them
 * unsorted. ListingOrder works out the sort as a list of indexes, which ListFileEntries and
 * ListFiles apply.
 */
#include "core/batch/file_list.h"

#include "core/platform/text_compare.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string_view>
#include <dirent.h>
#include <strings.h>

namespace brindlex {

void ForEachFolderEntry(const std::string& folder, const std::string& extension,
                        const std::function<void(FolderEntry&&)>& each) {
    // An empty folder name, or a folder that cannot be opened, gives no entries.
    if (folder.empty()) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string suffix = "." + extension;
    while (const dirent* e = ::readdir(dir)) {
        const size_t len = std::char_traits<char>::length(e->d_name);
        // A name shorter than the suffix cannot end with it; ".mp3" alone does match "mp3".
        if (len < suffix.size()) continue;
        if (strcasecmp(e->d_name + len - suffix.size(), suffix.c_str()) == 0) each({std::string(e->d_name, len), e->d_type});
    }
    ::closedir(dir);
}

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const std::string& extension) {
    std::vector<FolderEntry> entries;
    ForEachFolderEntry(folder, extension, [&](FolderEntry&& e) { entries.push_back(std::move(e)); });
    return entries;
}

std::vector<uint32_t> ListingOrder(const std::vector<std::string_view>& names) {
    // Same order as FileNameLess, with each name folded once; the keys share one buffer and the
    // sort moves indexes, not names.
    std::string keys;
    // Key i lies between starts[i] and starts[i+1], so starts holds one more element than names.
    std::vector<size_t> starts{0};
    starts.reserve(names.size() + 1);
    for (const std::string_view name : names) {
        AppendFoldedKey(keys, name);
        starts.push_back(keys.size());
    }
    const auto keyOf = [&](uint32_t i) { return std::string_view(keys).substr(starts[i], starts[i + 1] - starts[i]); };
    std::vector<uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keyOf(a).compare(keyOf(b));
        // Equal folded keys fall back to byte order, so two names that differ only in case keep a
        // fixed order.
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    return order;
}

std::vector<uint32_t> ListingOrder(const std::vector<FolderEntry>& entries) {
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (const FolderEntry& e : entries) names.push_back(e.Name);
    return ListingOrder(names);
}

std::vector<FolderEntry> ListFileEntries(const std::string& folder, const std::string& extension) {
    std::vector<FolderEntry> entries = ReadFolderEntries(folder, extension);
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    // The order lists each index exactly once, so every entry is moved out once.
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
