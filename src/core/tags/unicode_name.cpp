#include "core/tags/unicode_name.h"

#include "core/platform/unicode_text.h"
#include "core/platform/utf8.h"

#include <algorithm>

namespace brindlex {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The characters of a UTF-8 text; a byte that starts no character stands for U+FFFD.
std::u32string Chars(std::string_view text) {
    std::u32string chars;
    chars.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8(text, i);
        chars += c == kInvalidUtf8 ? U'\uFFFD' : c;
    }
    return chars;
}

// The protected words as words are looked up in them: their characters, and beside them the
// characters' case-blind forms followed by a space.
struct ProtectedKeys {
    std::u32string Spelling, Keys;
    explicit ProtectedKeys(std::string_view words) : Spelling(Chars(words)) {
        Keys.reserve(Spelling.size() + 1);
        for (const char32_t c : Spelling) Keys += CaselessChar(c);
        Keys += U' ';
    }

    // The protected spelling of the word, or false when it is not found. As with ID3v1 texts, a
    // match ends before a space of the keys and may start inside a protected word.
    bool Find(std::string_view word, std::string& spelling) const {
        std::u32string key = Chars(word);
        for (char32_t& c : key) c = CaselessChar(c);
        const size_t n = key.size();
        for (size_t end = n; end < Keys.size(); ++end) {
            if (Keys[end] != U' ' || Keys.compare(end - n, n, key) != 0) continue;
            for (size_t i = end - n; i < end; ++i) AppendUtf8(spelling, Spelling[i]);
            return true;
        }
        return false;
    }
};

void ChangeCaseWith(std::string& text, CaseMode mode, const ProtectedKeys& keys) {
    if (mode == CaseMode::Unchanged) return;
    std::string out;
    out.reserve(text.size() + 8);
    const std::string_view all(text);
    // Every space closes a word (so "a  b" holds an empty word); the end closes the last.
    size_t position = 0;
    for (size_t start = 0; start <= all.size(); ++position) {
        size_t end = all.find(' ', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view word = all.substr(start, end - start);
        start = end + 1;
        if (std::all_of(word.begin(), word.end(), IsBlank)) {
            out += word;
        } else if (!keys.Find(word, out)) {
            if (mode == CaseMode::AllUpper)
                out += UpperCaseUtf8(word);
            else if (mode == CaseMode::EachWordCapital || (mode == CaseMode::FirstWordCapital && position == 0))
                out += CapitalizedUtf8(word);
            else
                out += LowerCaseUtf8(word);
        }
        out += ' ';
    }
    size_t b = 0, e = out.size();
    while (b < e && IsBlank(out[b])) ++b;
    while (e > b && IsBlank(out[e - 1])) --e;
    text.assign(out, b, e - b);
}

} // namespace

void ChangeCaseUtf8(std::string& text, CaseMode mode, std::string_view protectedWords) {
    if (mode != CaseMode::Unchanged) ChangeCaseWith(text, mode, ProtectedKeys(protectedWords));
}

void StripFileNameCharsUtf8(std::string& name) {
    std::string kept;
    kept.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t from = i;
        const char32_t c = DecodeUtf8(name, i);
        switch (c) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|': continue;
        default:
            // Control characters have no place in a name a file manager shows.
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;
            if (c == kInvalidUtf8) {
                AppendUtf8(kept, U'\uFFFD');
                continue;
            }
            kept.append(name, from, i - from);
        }
    }
    // A leading dot would hide the file.
    kept.erase(0, kept.find_first_not_of('.'));
    name = std::move(kept);
}

unsigned TrackNumber(std::string_view trck) {
    trck = trck.substr(0, trck.find('/'));
    while (!trck.empty() && IsBlank(trck.front())) trck.remove_prefix(1);
    while (!trck.empty() && IsBlank(trck.back())) trck.remove_suffix(1);
    while (trck.size() > 1 && trck.front() == '0') trck.remove_prefix(1);
    if (trck.empty() || trck.size() > 9 || !std::all_of(trck.begin(), trck.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    unsigned n = 0;
    for (const char c : trck) n = n * 10 + static_cast<unsigned>(c - '0');
    return n;
}

std::string FitFileName(std::string name) {
    constexpr size_t kRoom = kMaxFileNameBytes - kNumberedSuffixBytes;
    if (name.size() <= kRoom) return name;
    constexpr std::string_view kExtension = ".mp3";
    const std::string_view base = std::string_view(name).substr(0, name.size() - kExtension.size());
    size_t cut = CharacterPrefixLength(base, kRoom - kExtension.size());
    while (cut > 0 && IsBlank(base[cut - 1])) --cut;
    if (cut == 0) return {};
    name.replace(cut, std::string::npos, kExtension);
    return name;
}

std::string BuildUnicodeFileName(const Id3v2NameTexts& texts, std::string_view pattern,
                                 std::string_view protectedWords, const NameCaseModes& modes) {
    const ProtectedKeys keys(protectedWords);
    std::string name;
    name.reserve(pattern.size() + texts.Artist.size() + texts.Title.size() + 16);
    const auto putField = [&](const std::string& field, CaseMode mode) {
        std::string text = field;
        ChangeCaseWith(text, mode, keys);
        name += text;
    };
    ExpandNamePattern(pattern, name, [&](char code) {
        switch (code) {
        case '1': putField(texts.Artist, modes.Artist); break;
        case '2': putField(texts.Title, modes.Title); break;
        case '3': putField(texts.Album, modes.Album); break;
        default: AppendTrackNumber(name, TrackNumber(texts.Track)); break;
        }
    });
    StripFileNameCharsUtf8(name);
    // Nothing of a name is left: ".mp3" would be a hidden file.
    if (name.find_first_not_of(' ') == std::string::npos) return {};
    return FitFileName(NfcUtf8(name) + ".mp3");
}

} // namespace brindlex
