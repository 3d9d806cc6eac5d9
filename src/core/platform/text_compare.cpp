/*
 * Case-insensitive ordering of UTF-8 text. NextFolded decodes one code point at a time and lowers
 * it: ASCII by arithmetic, the rest through towlower_l in a cached C.UTF-8 locale.
 * CompareTextNoCase steps through both texts with it, AppendFoldedKey re-encodes the same folded
 * points as a byte-comparable key, and FileNameLess breaks ties on the raw bytes.
 */
#include "core/platform/text_compare.h"

#include "core/platform/utf8.h"

#include <cwctype>
#include <locale.h>

namespace brindlex {

namespace {

locale_t Utf8Locale() {
    // Created on the first call only; if newlocale fails, loc stays null and non-ASCII code points
    // go unfolded.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

// Next code point of UTF-8 text, folded to lower case; an invalid byte stands for itself, above
// every code point.
char32_t NextFolded(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    char32_t cp = DecodeUtf8(s, i);
    // An invalid byte c maps to 0x110000 + c, e.g. 0xFF to 0x1100FF: above every code point, and
    // different invalid bytes stay different.
    if (cp == kInvalidUtf8) return 0x110000 + c;
    locale_t loc = Utf8Locale();
    if (loc != static_cast<locale_t>(nullptr)) cp = static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc));
    return cp;
}

} // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = NextFolded(a, i);
        const char32_t cb = NextFolded(b, j);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Equal up to the end of one text: the shorter sorts first, so "ab" < "abc".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

void AppendFoldedKey(std::string& key, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // A run of ASCII, most names whole, is copied and lower-cased in place.
        size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
        if (ascii > i) {
            const size_t at = key.size();
            key.append(text, i, ascii - i);
            for (size_t k = at; k < key.size(); ++k)
                if (key[k] >= 'A' && key[k] <= 'Z') key[k] = static_cast<char>(key[k] + 32);
            i = ascii;
            continue;
        }
        const char32_t cp = NextFolded(text, i);
        if (cp < 0x80) {
            key += static_cast<char>(cp);
        } else if (cp < 0x800) {
            key += static_cast<char>(0xC0 | cp >> 6);
            key += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            key += static_cast<char>(0xE0 | cp >> 12);
            key += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            key += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            key += static_cast<char>(0xF0 | cp >> 18);
            key += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            key += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            key += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}

bool FileNameLess(std::string_view a, std::string_view b) {
    const int c = CompareTextNoCase(a, b);
    if (c != 0) return c < 0;
    // "A.mp3" and "a.mp3" compare equal without case; the byte 'A' (0x41) is below 'a', so "A.mp3"
    // comes first.
    return a < b;
}

} // namespace brindlex
