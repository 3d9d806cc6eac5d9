#include "cli/json_writer.h"

#include "core/platform/utf8.h"

#include <array>
#include <cstring>

using namespace brindlex;

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t from = i;
        const char32_t cp = DecodeUtf8(bytes, i);
        if (cp == kInvalidUtf8) AppendUtf8(out, 0xFFFD);
        else out.append(bytes.substr(from, i - from));
    }
    return out;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr char kHex[] = "0123456789abcdef";

// Printable ASCII other than the quote and the backslash: written as it stands.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

bool IsPlain(char c) { return kPlain[static_cast<unsigned char>(c)]; }

// Up to this many bytes are copied one by one rather than by a call of memcpy: keys and texts
// of a few letters are the common case.
constexpr size_t kShort = 16;

char* CopyShort(char* p, std::string_view text) {
    for (const char c : text) *p++ = c;
    return p;
}

} // namespace

void JsonLineWriter::Put(std::string_view text) {
    if (text.size() > kStaged - used_) {
        Flush();
        if (text.size() > kStaged) {
            out_.append(text);
            return;
        }
    }
    char* const p = staged_ + used_;
    if (text.size() <= kShort) CopyShort(p, text);
    else std::memcpy(p, text.data(), text.size());
    used_ += text.size();
}

JsonLineWriter& JsonLineWriter::LongKey(std::string_view key) {
    Done(BeforeValue(Room(2)));
    Put("\"");
    Put(key);
    Put("\": ");
    afterKey_ = true;
    return *this;
}

JsonLineWriter& JsonLineWriter::String(std::string_view utf8) {
    char* p = BeforeValue(Room(3));
    *p++ = '"';
    Done(p);
    for (size_t i = 0; i < utf8.size();) {
        // Plain characters go in a run at a time.
        size_t run = i;
        while (run < utf8.size() && IsPlain(utf8[run])) ++run;
        Put(utf8.substr(i, run - i));
        if ((i = run) == utf8.size()) break;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            const size_t from = i;
            Put(DecodeUtf8(utf8, i) == kInvalidUtf8 ? kReplacement : utf8.substr(from, i - from));
            continue;
        }
        ++i;
        switch (c) {
        case '"': Put("\\\""); break;
        case '\\': Put("\\\\"); break;
        case '\b': Put("\\b"); break;
        case '\f': Put("\\f"); break;
        case '\n': Put("\\n"); break;
        case '\r': Put("\\r"); break;
        case '\t': Put("\\t"); break;
        default: {
            const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            Put(std::string_view(escaped, sizeof escaped));
        }
        }
    }
    p = Room(1);
    *p++ = '"';
    Done(p);
    return *this;
}

JsonLineWriter& JsonLineWriter::Name(std::string_view key, std::string_view name) {
    Key(key).String(name);
    bool valid = true;
    for (size_t i = 0; i < name.size() && valid;) {
        if (static_cast<unsigned char>(name[i]) < 0x80) ++i;
        else valid = DecodeUtf8(name, i) != kInvalidUtf8;
    }
    if (valid) return *this;
    Key(std::string(key) + "_bytes");
    Done(BeforeValue(Room(2)));
    Put("\"");
    for (const char c : name) {
        const char hex[] = {kHex[static_cast<unsigned char>(c) >> 4], kHex[static_cast<unsigned char>(c) & 0xF]};
        Put(std::string_view(hex, sizeof hex));
    }
    Put("\"");
    return *this;
}
