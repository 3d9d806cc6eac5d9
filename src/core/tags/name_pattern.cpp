#include "core/tags/name_pattern.h"

#include "core/platform/codepage.h"

#include <algorithm>
#include <string_view>

namespace brindlex {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The protected words as a word is looked up in them: lower-cased in the code page, a space behind.
std::string ProtectedKeys(const std::string& protectedWords) {
    std::string keys = protectedWords + ' ';
    LowerCaseInPlace(keys.data(), protectedWords.size());
    return keys;
}

// Where the word (A-Z compared without case) followed by a space stands in the keys; npos when
// nowhere. A match may start inside a protected word, as it always could. A match ends at a space
// of the keys, so only the places before a space are tried, the first first.
size_t FindProtected(std::string_view word, std::string_view keys) {
    const size_t n = word.size();
    for (size_t end = n; end < keys.size(); ++end) {
        if (keys[end] != ' ') continue;
        const size_t p = end - n;
        size_t i = 0;
        while (i < n && keys[p + i] == LowerAscii(word[i])) ++i;
        if (i == n) return p;
    }
    return std::string::npos;
}

// ChangeCase over s[from..] with the keys of its protected words: every word keeps its length
// and every space its place, so the words change where they stand and only the trimming at the
// end moves bytes.
void ChangeCaseFrom(std::string& s, size_t from, CaseMode mode, const std::string& protectedWords,
                    std::string_view keys) {
    if (mode == CaseMode::Unchanged) return;
    // Every space closes a word (so "a  b" holds an empty word); the end closes the last.
    size_t position = 0;
    for (size_t start = from; start <= s.size(); ++position) {
        size_t end = s.find(' ', start);
        if (end == std::string::npos) end = s.size();
        char* const w = s.data() + start;
        const size_t n = end - start;
        start = end + 1;
        if (std::all_of(w, w + n, IsBlank)) continue;
        if (const size_t p = FindProtected(std::string_view(w, n), keys); p != std::string::npos) {
            protectedWords.copy(w, n, p);
        } else if (mode == CaseMode::AllUpper) {
            UpperCaseInPlace(w, n);
        } else if (mode == CaseMode::EachWordCapital || (mode == CaseMode::FirstWordCapital && position == 0)) {
            UpperCaseInPlace(w, 1);
            LowerCaseInPlace(w + 1, n - 1);
        } else {
            LowerCaseInPlace(w, n);
        }
    }
    size_t b = from, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    s.erase(e);
    s.erase(from, b - from);
}

} // namespace

void ChangeCase(std::string& text, CaseMode mode, const std::string& protectedWords) {
    if (mode != CaseMode::Unchanged) ChangeCaseFrom(text, 0, mode, protectedWords, ProtectedKeys(protectedWords));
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
    std::string name;
    name.reserve(pattern.size() + 3 * id3v1::kTextWidth + 8);
    const std::string keys = ProtectedKeys(protectedWords);
    // Each field goes in as it stands and gets its letter case right there.
    const auto putField = [&](const std::string& field, CaseMode mode) {
        const size_t from = name.size();
        name += field;
        ChangeCaseFrom(name, from, mode, protectedWords, keys);
    };
    ExpandNamePattern(pattern, name, [&](char code) {
        switch (code) {
        case '1': putField(tag.Artist, modes.Artist); break;
        case '2': putField(tag.Title, modes.Title); break;
        case '3': putField(tag.Album, modes.Album); break;
        default: AppendTrackNumber(name, tag.Track); break;
        }
    });
    StripFileNameChars(name);
    // Nothing of a name is left: ".mp3" would be a hidden file.
    if (name.find_first_not_of(' ') == std::string::npos) return {};
    name += ".mp3";
    return name;
}

} // namespace brindlex
