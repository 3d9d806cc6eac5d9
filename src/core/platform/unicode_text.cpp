#include "core/platform/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unicase.h>
#include <unigbrk.h>
#include <uninorm.h>
#include <unistr.h>

namespace brindlex {

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Appends the result of a libunistring conversion, made in a buffer on the stack where it fits;
// a conversion that fails (invalid input) appends the input as it is.
template <class Convert>
void AppendConverted(std::string& out, std::string_view text, Convert&& convert) {
    uint8_t stack[256];
    size_t length = sizeof stack;
    uint8_t* const result = convert(stack, &length);
    if (!result) {
        out += text;
        return;
    }
    out.append(reinterpret_cast<const char*>(result), length);
    if (result != stack) std::free(result);
}

} // namespace

void AppendUpperCase(std::string& out, std::string_view text) {
    if (IsAscii(text)) {
        for (const char c : text) out += AsciiUpper(c);
        return;
    }
    AppendConverted(out, text, [&](uint8_t* buf, size_t* length) {
        return u8_toupper(Bytes(text), text.size(), nullptr, nullptr, buf, length);
    });
}

void AppendLowerCase(std::string& out, std::string_view text) {
    if (IsAscii(text)) {
        for (const char c : text) out += AsciiLower(c);
        return;
    }
    AppendConverted(out, text, [&](uint8_t* buf, size_t* length) {
        return u8_tolower(Bytes(text), text.size(), nullptr, nullptr, buf, length);
    });
}

void AppendCapitalized(std::string& out, std::string_view text) {
    if (text.empty()) return;
    if (IsAscii(text)) {
        out += AsciiUpper(text[0]);
        for (const char c : text.substr(1)) out += AsciiLower(c);
        return;
    }
    ucs4_t first = 0;
    const int firstLength = u8_mbtouc(&first, Bytes(text), text.size());
    const std::string_view head = text.substr(0, static_cast<size_t>(std::max(firstLength, 1)));
    const std::string_view rest = text.substr(head.size());
    // The first character alone: the title mapping of a whole text would raise every word it finds.
    AppendConverted(out, head, [&](uint8_t* buf, size_t* length) {
        return u8_totitle(Bytes(head), head.size(), nullptr, nullptr, buf, length);
    });
    // The rest knows what stands before it, for the mappings that depend on it (final sigma).
    AppendConverted(out, rest, [&](uint8_t* buf, size_t* length) {
        return u8_ct_tolower(Bytes(rest), rest.size(), u8_casing_prefix_context(Bytes(head), head.size()),
                             unicase_empty_suffix_context, nullptr, nullptr, buf, length);
    });
}

char32_t CaselessChar(char32_t c) {
    if (c < 0x80) return static_cast<char32_t>(AsciiLower(static_cast<char>(c)));
    // Upper first, so that 'ς' and 'σ', or 'ſ' and 's', meet.
    return uc_tolower(uc_toupper(c));
}

std::string NfcUtf8(std::string_view text) {
    std::string out;
    if (IsAscii(text)) return out.assign(text);
    AppendConverted(out, text, [&](uint8_t* buf, size_t* length) {
        return u8_normalize(UNINORM_NFC, Bytes(text), text.size(), buf, length);
    });
    return out;
}

size_t CharacterPrefixLength(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    const uint8_t* const start = Bytes(text);
    const uint8_t* const end = start + text.size();
    size_t fits = 0;
    for (const uint8_t* p = start; p && p < end;) {
        p = u8_grapheme_next(p, end);
        if (!p || static_cast<size_t>(p - start) > limit) break;
        fits = static_cast<size_t>(p - start);
    }
    return fits;
}

} // namespace brindlex
