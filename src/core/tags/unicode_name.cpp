/*
 * Turns ID3v2 texts and a name pattern into a proposed .mp3 file name, all in UTF-8.
 * ExpandNamePattern appends the pattern's literal text and calls back for each field code, which
 * gets its case-changed text or its track number. The name is then stripped of characters a name
 * may not hold, normalized to form C and cut to fit. ProtectedWords is built once from the
 * protected words and consulted for each word of each text.
 */
#include "core/tags/unicode_name.h"

#include "core/platform/unicode_text.h"
#include "core/platform/utf8.h"

#include <algorithm>

namespace brindlex {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The character at text[i], i moved past it; a byte that starts no character stands for U+FFFD.
char32_t NextChar(std::string_view text, size_t& i) {
    const char32_t c = DecodeUtf8(text, i);
    return c == kInvalidUtf8 ? U'\uFFFD' : c;
}

// Appends `text` with the letter case of each word changed by the mode (ChangeCaseUtf8).
void AppendChangedCase(std::string& out, std::string_view text, CaseMode mode, const ProtectedWords& words) {
    if (mode == CaseMode::Unchanged) {
        out += text;
        return;
    }
    // Only the part appended from here on is trimmed below, so pattern text already in out keeps
    // its blanks.
    const size_t from = out.size();
    // Every space closes a word (so "a  b" holds an empty word); the end closes the last.
    size_t position = 0;
    // position counts words, the empty ones too; start moves one past each space, so after the
    // last word it is size()+1 and the loop stops.
    for (size_t start = 0; start <= text.size(); ++position) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (std::all_of(word.begin(), word.end(), IsBlank)) {
            out += word;
        } else if (!words.AppendSpelling(word, out)) {
            if (mode == CaseMode::AllUpper)
                AppendUpperCase(out, word);
            else if (mode == CaseMode::EachWordCapital || (mode == CaseMode::FirstWordCapital && position == 0))
                AppendCapitalized(out, word);
            else
                AppendLowerCase(out, word);
        }
        // Each word gets a space back, one more than the text had, and the trim below removes it
        // with the outer blanks: "  Ab " in lower case becomes "  ab  " here and then "ab".
        out += ' ';
    }
    size_t b = from, e = out.size();
    while (b < e && IsBlank(out[b])) ++b;
    while (e > b && IsBlank(out[e - 1])) --e;
    out.erase(e);
    out.erase(from, b - from);
}

} // namespace

// spelling_ and keys_ run in step, one entry per character, so an index found in keys_ is the
// spelling to copy; the space behind keys_ lets the last word end like the others.
ProtectedWords::ProtectedWords(std::string_view words) {
    for (size_t i = 0; i < words.size();) spelling_ += NextChar(words, i);
    keys_.reserve(spelling_.size() + 1);
    for (const char32_t c : spelling_) keys_ += CaselessChar(c);
    keys_ += U' ';
}

bool ProtectedWords::AppendSpelling(std::string_view word, std::string& out) const {
    size_t n = 0;
    for (size_t i = 0; i < word.size(); ++n) NextChar(word, i);
    // Each space in keys_ at index n or later is a place a match may end, and the n keys before it
    // must equal the word's keys: with "McDonald" and the word "DONALD", n is 6, the space behind
    // stands at 8, keys 2 to 7 match, and "Donald" is appended.
    for (size_t end = n; end < keys_.size(); ++end) {
        if (keys_[end] != U' ') continue;
        size_t k = end - n, i = 0;
        while (i < word.size() && CaselessChar(NextChar(word, i)) == keys_[k]) ++k;
        if (k != end) continue;
        for (k = end - n; k < end; ++k) AppendUtf8(out, spelling_[k]);
        return true;
    }
    return false;
}

void ChangeCaseUtf8(std::string& text, CaseMode mode, std::string_view protectedWords) {
    if (mode == CaseMode::Unchanged) return;
    std::string out;
    AppendChangedCase(out, text, mode, ProtectedWords(protectedWords));
    text = std::move(out);
}

void StripFileNameCharsUtf8(std::string& name) {
    std::string kept;
    kept.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t from = i;
        // A valid character is copied below as its own bytes, not encoded again.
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
    // Only the part before '/' counts, and zeros go while more than one character is left: "00"
    // reads as 0, "/5" as 0 too.
    trck = trck.substr(0, trck.find('/'));
    while (!trck.empty() && IsBlank(trck.front())) trck.remove_prefix(1);
    while (!trck.empty() && IsBlank(trck.back())) trck.remove_suffix(1);
    while (trck.size() > 1 && trck.front() == '0') trck.remove_prefix(1);
    // With nine digits at most the value stays within 999999999, which the sum below can build in
    // a 32-bit unsigned without overflow.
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
    // name must end in ".mp3": those four bytes are dropped and put back after the cut, so the
    // base keeps at most 247 bytes.
    const std::string_view base = std::string_view(name).substr(0, name.size() - kExtension.size());
    size_t cut = CharacterPrefixLength(base, kRoom - kExtension.size());
    while (cut > 0 && IsBlank(base[cut - 1])) --cut;
    if (cut == 0) return {};
    name.replace(cut, std::string::npos, kExtension);
    return name;
}

std::string BuildUnicodeFileName(const Id3v2NameTexts& texts, std::string_view pattern,
                                 const ProtectedWords& protectedWords, const NameCaseModes& modes) {
    std::string name;
    name.reserve(pattern.size() + texts.Artist.size() + texts.Title.size() + 16);
    ExpandNamePattern(pattern, name, [&](char code) {
        switch (code) {
        case '1': AppendChangedCase(name, texts.Artist, modes.Artist, protectedWords); break;
        case '2': AppendChangedCase(name, texts.Title, modes.Title, protectedWords); break;
        case '3': AppendChangedCase(name, texts.Album, modes.Album, protectedWords); break;
        default: AppendTrackNumber(name, TrackNumber(texts.Track)); break;
        }
    });
    // Stripping comes before the check below: it removes every character under 0x20, so spaces are
    // the only blanks left to look for.
    StripFileNameCharsUtf8(name);
    // Nothing of a name is left: ".mp3" would be a hidden file.
    if (name.find_first_not_of(' ') == std::string::npos) return {};
    return FitFileName(NfcUtf8(name) + ".mp3");
}

std::string BuildUnicodeFileName(const Id3v2NameTexts& texts, std::string_view pattern,
                                 std::string_view protectedWords, const NameCaseModes& modes) {
    return BuildUnicodeFileName(texts, pattern, ProtectedWords(protectedWords), modes);
}

} // namespace brindlex
