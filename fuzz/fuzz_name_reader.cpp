// Tags read from file names over arbitrary bytes. Input: a flags byte (bit 0: underscores as
// spaces), then the pattern, a NUL, then the name. Whether a name can match the pattern's texts at
// all is asked of std::regex too; a match is checked for what callers rely on: the fields are
// trimmed, not empty, whole UTF-8 characters where the name is UTF-8, the track digits without
// leading zeros, and the pattern expanded with the fields gives the name back but for spaces.
#include "core/platform/utf8.h"
#include "core/tags/name_pattern.h"
#include "core/tags/name_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <string_view>

using namespace brindlex;

namespace {

// File names are at most 255 bytes (NAME_MAX); the reader's work grows with the square of the
// name's length, so the fuzzer's megabyte inputs are cut to what a folder can hold.
constexpr size_t kLongestName = 255;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (DecodeUtf8(s, i) == kInvalidUtf8) return false;
    return true;
}

std::string WithoutBlanks(std::string s) {
    std::erase_if(s, IsBlank);
    return s;
}

void CheckField(const std::optional<std::string>& field, bool track, bool nameIsUtf8) {
    if (!field) return;
    if (field->empty() || IsBlank(field->front()) || IsBlank(field->back())) __builtin_trap();
    if (nameIsUtf8 && !IsValidUtf8(*field)) __builtin_trap();
    if (track) {
        if (!std::all_of(field->begin(), field->end(), [](char c) { return c >= '0' && c <= '9'; })) __builtin_trap();
        if (field->size() > 1 && field->front() == '0') __builtin_trap();
    }
}

// The regular expression a name must match for the pattern's texts to stand in it: each field
// any bytes, each literal byte as \xHH.
std::string TextsExpression(std::string_view pattern) {
    std::string expression;
    std::string literal;
    const auto flush = [&] {
        for (const char c : literal) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            expression += hex;
        }
        literal.clear();
    };
    ExpandNamePattern(pattern, literal, [&](char) {
        flush();
        expression += "[\\s\\S]*";
    });
    flush();
    return expression;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool underscores = data[0] & 1;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\0');
    if (split == std::string_view::npos) return 0;
    std::string pattern(rest.substr(0, std::min(split, kLongestName)));
    std::string name(rest.substr(split + 1, kLongestName));

    const NameReading r = ReadNameFields(name, pattern, {underscores});
    if (underscores) {
        std::replace(name.begin(), name.end(), '_', ' ');
        std::replace(pattern.begin(), pattern.end(), '_', ' ');
    }

    // std::regex recurses per byte: it is asked about short names only.
    if (name.size() <= 64 && pattern.size() <= 64) {
        const std::regex texts(TextsExpression(pattern));
        const bool textsStand = std::regex_match(name, texts);
        if (textsStand != (r.Mismatch != NameMismatch::TextNotFound)) __builtin_trap();
    }
    if (!r.Matched()) {
        if (r.Fields != NameFields{}) __builtin_trap();
        return 0;
    }
    // A literal that starts inside a character could end a field there: only whole UTF-8 is asked.
    const bool nameIsUtf8 = IsValidUtf8(name) && IsValidUtf8(pattern);
    CheckField(r.Fields.Artist, false, nameIsUtf8);
    CheckField(r.Fields.Title, false, nameIsUtf8);
    CheckField(r.Fields.Album, false, nameIsUtf8);
    CheckField(r.Fields.Track, true, nameIsUtf8);

    // With each code once and no track (whose zeros are dropped), the fields put back by the
    // pattern give the name.
    int uses[5] = {};
    std::string unused;
    ExpandNamePattern(pattern, unused, [&](char code) { ++uses[code - '0']; });
    if (uses[4] == 0 && uses[1] <= 1 && uses[2] <= 1 && uses[3] <= 1) {
        std::string rebuilt;
        ExpandNamePattern(pattern, rebuilt, [&](char code) {
            rebuilt += code == '1' ? *r.Fields.Artist : code == '2' ? *r.Fields.Title : *r.Fields.Album;
        });
        if (WithoutBlanks(rebuilt) != WithoutBlanks(name)) __builtin_trap();
    }
    return 0;
}
