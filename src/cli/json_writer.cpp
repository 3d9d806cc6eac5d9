#include "cli/json_writer.h"

#include "core/platform/utf8.h"

#include <array>
#include <charconv>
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

char* JsonLineWriter::BeforeValue(char* p) {
    if (!afterKey_ && !first_) {
        *p++ = ',';
        *p++ = ' ';
    }
    afterKey_ = false;
    first_ = false;
    return p;
}

JsonLineWriter& JsonLineWriter::Object() {
    char* p = BeforeValue(Room(3));
    *p++ = '{';
    Done(p);
    closers_ += '}';
    first_ = true;
    return *this;
}

JsonLineWriter& JsonLineWriter::Array() {
    char* p = BeforeValue(Room(3));
    *p++ = '[';
    Done(p);
    closers_ += ']';
    first_ = true;
    return *this;
}

JsonLineWriter& JsonLineWriter::End() {
    char* p = Room(1);
    *p++ = closers_.back();
    Done(p);
    closers_.pop_back();
    first_ = false;
    if (closers_.empty()) Flush();
    return *this;
}

JsonLineWriter& JsonLineWriter::Key(std::string_view key) {
    // Keys are the program's own plain words (a name's key among them): nothing to escape.
    constexpr size_t kAround = 6;  // ", " before, the quotes, ": " after
    if (key.size() > kStaged - kAround) {
        Done(BeforeValue(Room(2)));
        Put("\"");
        Put(key);
        Put("\": ");
    } else {
        char* p = BeforeValue(Room(key.size() + kAround));
        *p++ = '"';
        p = CopyShort(p, key);
        *p++ = '"';
        *p++ = ':';
        *p++ = ' ';
        Done(p);
    }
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

JsonLineWriter& JsonLineWriter::Number(int64_t value) {
    char* p = BeforeValue(Room(2 + 20));  // the separator, a sign and 19 digits
    Done(std::to_chars(p, p + 20, value).ptr);
    return *this;
}

JsonLineWriter& JsonLineWriter::Bool(bool value) {
    Done(BeforeValue(Room(2)));
    Put(value ? "true" : "false");
    return *this;
}

JsonLineWriter& JsonLineWriter::Null() {
    Done(BeforeValue(Room(2)));
    Put("null");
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
