// Letter case, normal form and character boundaries of UTF-8 texts (ID3v2 texts on their way into
// file names). Everything goes through GNU libunistring: its full Unicode case mappings apply their
// contexts, so a Greek capital sigma lowers to 'ς' at the end of a word and 'ß' uppers to "SS",
// which one-to-one mapping tables cannot do. Texts must be valid UTF-8; an invalid one comes back
// unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brindlex {

// The text in upper or lower case, appended to `out`.
void AppendUpperCase(std::string& out, std::string_view text);
void AppendLowerCase(std::string& out, std::string_view text);
// The first character in title case and the rest in lower case: "świat" -> "Świat",
// "ΑΣ" -> "Ας", "ǆem" -> "ǅem".
void AppendCapitalized(std::string& out, std::string_view text);

// A character as a case-blind comparison sees it: two characters that differ only in letter
// case ('Σ', 'σ', 'ς'; 'Ł', 'ł') give the same one, and a character stays one character.
char32_t CaselessChar(char32_t c);

// Unicode normalization form C (composed characters), as file names are best written.
std::string NfcUtf8(std::string_view text);

// The length of the longest start of `text` of at most `limit` bytes that ends between two
// characters as a reader sees them (grapheme clusters): a letter keeps its accents.
size_t CharacterPrefixLength(std::string_view text, size_t limit);

} // namespace brindlex
