// The proposed file name from the texts of an ID3v2 tag. They stay Unicode (UTF-8) and whole on
// their way into the name: no cut to 30 characters, no code page. The pattern, the letter-case
// modes and the protected words work as for ID3v1 texts, on Unicode letters.
#pragma once

#include "core/tags/name_pattern.h"

#include <string>
#include <string_view>

namespace brindlex {

// The texts a name takes from an ID3v2 tag: TPE1, TIT2, TALB and TRCK, in UTF-8.
struct Id3v2NameTexts {
    std::string Artist, Title, Album, Track;
    bool operator==(const Id3v2NameTexts&) const = default;
};

// The longest file name a Linux file system takes, in bytes, and the room a proposed name leaves
// for the numbered suffix ("_001") a taken name gets.
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kNumberedSuffixBytes = 4;

// The protected words as ChangeCaseUtf8 looks words up in them, prepared once for many names.
class ProtectedWords {
public:
    explicit ProtectedWords(std::string_view words);
    // Appends the spelling the protected words give the word and returns true; false when the
    // word is not among them. As with ID3v1 texts, a match ends before a space of the protected
    // words and may start inside one of them.
    bool AppendSpelling(std::string_view word, std::string& out) const;

private:
    std::u32string spelling_;  // the words' characters
    std::u32string keys_;      // their case-blind forms (CaselessChar), a space behind
};

// ChangeCase on UTF-8: words are split at spaces, blanks (characters 0..32) trimmed, and each
// word changed by the mode through Unicode's case mappings. A word found in `protectedWords`
// without regard to letter case (any letter, not only A-Z) takes the spelling written there.
void ChangeCaseUtf8(std::string& text, CaseMode mode, std::string_view protectedWords);

// Removes the nine characters a name may not hold (" * / : < > ? \ |), control characters (C0,
// DEL, C1) and leading dots from a UTF-8 name.
void StripFileNameCharsUtf8(std::string& name);

// The number part of a TRCK text ("3/12" -> 3, " 07 " -> 7); 0 when it is no number.
unsigned TrackNumber(std::string_view trck);

// A name that ends in ".mp3", cut at a character boundary before ".mp3" to leave room for a
// numbered suffix within kMaxFileNameBytes, blanks before the cut trimmed; "" when nothing but
// blanks is left.
std::string FitFileName(std::string name);

// The proposed name with ".mp3": pattern and protected words in UTF-8, the texts changed by the
// modes, the characters a name may not hold removed, in Unicode normalization form C, fitted by
// FitFileName. "" when nothing but blanks is left of it.
std::string BuildUnicodeFileName(const Id3v2NameTexts& texts, std::string_view pattern,
                                 const ProtectedWords& protectedWords, const NameCaseModes& modes);
std::string BuildUnicodeFileName(const Id3v2NameTexts& texts, std::string_view pattern,
                                 std::string_view protectedWords, const NameCaseModes& modes);

} // namespace brindlex
