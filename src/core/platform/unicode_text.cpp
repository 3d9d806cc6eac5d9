#include "core/platform/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// The result of a libunistring conversion into a buffer on the stack, which it uses when the
// result fits and otherwise replaces by one it allocates.
class Converted {
public:
    uint8_t* Buffer() { return stack_; }
    size_t* Length() {
        length_ = sizeof stack_;
        return &length_;
    }
    // Takes the function's result; nullptr (invalid input) gives `fallback`.
    std::string Take(uint8_t* result, std::string_view fallback) {
        if (!result) return std::string(fallback);
        std::string out(reinterpret_cast<const char*>(result), length_);
        if (result != stack_) std::free(result);
        return out;
    }

private:
    uint8_t stack_[256];
    size_t length_ = 0;
};

} // namespace

std::string UpperCaseUtf8(std::string_view text) {
    if (IsAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return out;
    }
    Converted r;
    return r.Take(u8_toupper(Bytes(text), text.size(), nullptr, nullptr, r.Buffer(), r.Length()), text);
}

std::string LowerCaseUtf8(std::string_view text) {
    if (IsAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    Converted r;
    return r.Take(u8_tolower(Bytes(text), text.size(), nullptr, nullptr, r.Buffer(), r.Length()), text);
}

std::string CapitalizedUtf8(std::string_view text) {
    if (text.empty()) return {};
    if (IsAscii(text)) {
        std::string out = LowerCaseUtf8(text);
        if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
        return out;
    }
    ucs4_t first = 0;
    const int firstLength = u8_mbtouc(&first, Bytes(text), text.size());
    if (firstLength <= 0) return std::string(text);
    const std::string_view head = text.substr(0, static_cast<size_t>(firstLength));
    const std::string_view rest = text.substr(head.size());
    Converted title, lower;
    // The first character alone: the title mapping of a whole text would raise every word it finds.
    std::string out = title.Take(u8_totitle(Bytes(head), head.size(), nullptr, nullptr, title.Buffer(), title.Length()),
                                 head);
    // The rest knows what stands before it, for the mappings that depend on it (final sigma).
    out += lower.Take(u8_ct_tolower(Bytes(rest), rest.size(), u8_casing_prefix_context(Bytes(head), head.size()),
                                    unicase_empty_suffix_context, nullptr, nullptr, lower.Buffer(), lower.Length()),
                      rest);
    return out;
}

char32_t CaselessChar(char32_t c) {
    // Upper first, so that 'ς' and 'σ', or 'ſ' and 's', meet.
    return uc_tolower(uc_toupper(c));
}

std::string NfcUtf8(std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    Converted r;
    return r.Take(u8_normalize(UNINORM_NFC, Bytes(text), text.size(), r.Buffer(), r.Length()), text);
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
