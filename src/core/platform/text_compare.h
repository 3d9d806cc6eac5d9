// The one comparison "without regard to letter case" used for every sorted list: file names,
// genre names, folder names. Works on UTF-8 (file names) and on ASCII code-page text alike.
#pragma once

#include <string>
#include <string_view>

namespace brindlex {

// <0, 0, >0 like strcmp; letters compare by their lower-case forms (Unicode case mapping).
int CompareTextNoCase(std::string_view a, std::string_view b);

// Appends the key that orders like CompareTextNoCase: comparing two keys byte by byte (a key that
// is the start of another first) gives the same sign. Sorting long lists by precomputed keys
// decodes each name once instead of once per comparison; they are the folded code points in
// UTF-8's byte layout, which keeps their order (an invalid byte's stand-in above U+10FFFF too).
void AppendFoldedKey(std::string& key, std::string_view text);

// Case-insensitive order first, then the raw bytes, so two names that differ only in letter
// case still have a fixed order and both are kept.
bool FileNameLess(std::string_view a, std::string_view b);

} // namespace brindlex
