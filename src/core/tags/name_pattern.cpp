#include "core/tags/name_pattern.h"

#include "core/platform/codepage.h"

#include <cstdio>

namespace brindlex {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string TrimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string LowerAsciiOnly(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

std::string Capitalised(const std::string& w) {
    std::string out = LowerCase(w);
    if (!out.empty()) out[0] = UpperChar(w[0]);
    return out;
}

} // namespace

void ChangeCase(std::string& text, CaseMode mode, const std::string& protectedWords) {
    if (mode == CaseMode::Unchanged) return;

    const std::string keys = LowerCase(protectedWords) + " ";
    std::string joined;
    joined.reserve(text.size() + 1);
    std::string key;
    // Every space closes a word (so "a  b" holds an empty word); one more closes the last.
    size_t start = 0, position = 0;
    for (size_t end = text.find(' '); start <= text.size(); end = text.find(' ', start), ++position) {
        if (end == std::string::npos) end = text.size();
        std::string w = text.substr(start, end - start);
        start = end + 1;
        if (!TrimBlanks(w).empty()) {
            key = LowerAsciiOnly(w);
            key += ' ';
            const size_t p = keys.find(key);
            if (p != std::string::npos) {
                w = protectedWords.substr(p, w.size());
            } else {
                switch (mode) {
                case CaseMode::AllUpper: w = UpperCase(w); break;
                case CaseMode::AllLower: w = LowerCase(w); break;
                case CaseMode::EachWordCapital: w = Capitalised(w); break;
                case CaseMode::FirstWordCapital: w = position == 0 ? Capitalised(w) : LowerCase(w); break;
                case CaseMode::Unchanged: break;
                }
            }
        }
        joined += w;
        joined += ' ';
    }
    text = TrimBlanks(joined);
}

void StripFileNameChars(std::string& name) {
    std::erase_if(name, [](char c) {
        switch (c) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|': return true;
        // Control bytes have no place in a name a file manager shows.
        default: return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        }
    });
    // A leading dot would hide the file.
    name.erase(0, name.find_first_not_of('.'));
}

std::string BuildFileName(const Id3v1Tag& tag, const std::string& pattern, const std::string& protectedWords,
                          const NameCaseModes& modes) {
    if (!tag.IsTagged()) return {};
    std::string artist = tag.Artist, title = tag.Title, album = tag.Album;
    ChangeCase(artist, modes.Artist, protectedWords);
    ChangeCase(title, modes.Title, protectedWords);
    ChangeCase(album, modes.Album, protectedWords);

    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        if (++i >= pattern.size()) break;
        switch (pattern[i]) {
        case '1': name += artist; break;
        case '2': name += title; break;
        case '3': name += album; break;
        case '4': {
            char track[8];
            std::snprintf(track, sizeof track, "%2.2d", tag.Track);
            name += track;
            break;
        }
        case '%': name += '%'; break;
        default: break;
        }
    }
    StripFileNameChars(name);
    // Nothing of a name is left: ".mp3" would be a hidden file.
    if (name.find_first_not_of(' ') == std::string::npos) return {};
    return name + ".mp3";
}

} // namespace brindlex
