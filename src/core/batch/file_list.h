// The folder scan: the names of a folder's entries that end in "." + extension.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlex {

// Names only, sorted without regard to letter case (then by bytes, so two names that differ only
// in case are both kept). The extension matches in any letter case; entries of every kind match.
// An empty or unreadable folder gives an empty list.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

// One entry of the list with the kind the folder gives for it (a dirent d_type: DT_REG, DT_LNK,
// DT_UNKNOWN where the file system does not say, ...).
struct FolderEntry {
    std::string Name;
    unsigned char Type;
};

// ListFiles with each entry's kind, in the same order.
std::vector<FolderEntry> ListFileEntries(const std::string& folder, const std::string& extension);

// The same entries in the order the folder gives them; ListingOrder(entries)[k] is the index of
// the k-th entry of ListFileEntries' order. Apart, so that work on the entries can start before
// the sorting is done, or (ForEachFolderEntry) before the listing is.
std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const std::string& extension);
void ForEachFolderEntry(const std::string& folder, const std::string& extension,
                        const std::function<void(FolderEntry&&)>& each);
std::vector<uint32_t> ListingOrder(const std::vector<FolderEntry>& entries);
std::vector<uint32_t> ListingOrder(const std::vector<std::string_view>& names);

} // namespace brindlex
