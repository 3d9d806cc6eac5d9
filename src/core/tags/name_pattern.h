// The proposed file name of a tagged file: the pattern language, the letter-case rules with their
// protected words, and the filter of characters a file name may not hold.
#pragma once

#include "core/tags/id3v1.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace brindlex {

enum class CaseMode : int {
    Unchanged = 0,
    AllUpper = 1,
    AllLower = 2,
    FirstWordCapital = 3,
    EachWordCapital = 4,
};

// The case modes of "%1" (artist), "%2" (title) and "%3" (album).
struct NameCaseModes {
    CaseMode Artist = CaseMode::EachWordCapital;
    CaseMode Title = CaseMode::EachWordCapital;
    CaseMode Album = CaseMode::EachWordCapital;
};

inline constexpr const char* kDefaultNamePattern = "%1 - %2";
inline constexpr const char* kDefaultProtectedWords = "vs. DJ feat. of";

// Changes the letter case of each space-separated word of `text` by `mode`. A word found in
// `protectedWords` (comparing A-Z without case) takes the spelling written there. Every mode but
// Unchanged trims characters 0..32 from both ends; inner runs of spaces stay.
void ChangeCase(std::string& text, CaseMode mode, const std::string& protectedWords);

// Removes " * / : < > ? \ |, control bytes (0x00-0x1F, 0x7F) and leading dots from a file name.
void StripFileNameChars(std::string& name);

// Reads a name pattern into `name`: each "%1", "%2", "%3" and "%4" becomes insert('1'...'4'), "%%"
// a percent sign; another code, and a '%' that ends the pattern, give nothing. Every other
// character is copied.
template <class Insert>
void ExpandNamePattern(std::string_view pattern, std::string& name, Insert&& insert) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        if (++i >= pattern.size()) break;
        const char code = pattern[i];
        if (code == '%')
            name += '%';
        else if (code >= '1' && code <= '4')
            insert(code);
    }
}

// A track number as "%4" shows it: at least two digits.
inline void AppendTrackNumber(std::string& name, unsigned track) {
    char text[16];
    std::snprintf(text, sizeof text, "%2.2u", track);
    name += text;
}

// The proposed name with ".mp3", or "" when the tag's header is not "TAG" or nothing but blanks is
// left of the name before ".mp3".
// Pattern codes: %1 artist, %2 title, %3 album, %4 track ("%2.2d"), %% a percent sign.
std::string BuildFileName(const Id3v1Tag& tag, const std::string& pattern, const std::string& protectedWords,
                          const NameCaseModes& modes);

} // namespace brindlex
