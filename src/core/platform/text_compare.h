// The one comparison "without regard to letter case" used for every sorted list: file names,
// genre names, folder names. Works on UTF-8 (file names) and on ASCII code-page text alike.
#pragma once

#include <string>
#include <string_view>

namespace brindlex {

// <0, 0, >0 like strcmp; letters compare by their lower-case forms (Unicode case mapping).
int CompareTextNoCase(std::string_view a, std::string_view b);

// The key that orders like CompareTextNoCase: comparing two keys gives the same sign. Sorting long
// lists by precomputed keys decodes each name once instead of once per comparison.
std::u32string FoldedKey(std::string_view text);

// Case-insensitive order first, then the raw bytes, so two names that differ only in letter
// case still have a fixed order and both are kept.
bool FileNameLess(std::string_view a, std::string_view b);

} // namespace brindlex
