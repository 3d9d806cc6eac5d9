#include "cli/json_writer.h"

#include "core/platform/utf8.h"

#include <charconv>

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

bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

} // namespace

void JsonLineWriter::BeforeValue() {
    if (!afterKey_ && !first_) out_ += ", ";
    afterKey_ = false;
    first_ = false;
}

JsonLineWriter& JsonLineWriter::Object() {
    BeforeValue();
    out_ += '{';
    closers_ += '}';
    first_ = true;
    return *this;
}

JsonLineWriter& JsonLineWriter::Array() {
    BeforeValue();
    out_ += '[';
    closers_ += ']';
    first_ = true;
    return *this;
}

JsonLineWriter& JsonLineWriter::End() {
    out_ += closers_.back();
    closers_.pop_back();
    first_ = false;
    return *this;
}

JsonLineWriter& JsonLineWriter::Key(std::string_view key) {
    // Keys are the program's own plain words (a name's key among them): nothing to escape.
    BeforeValue();
    out_ += '"';
    out_ += key;
    out_ += "\": ";
    afterKey_ = true;
    return *this;
}

JsonLineWriter& JsonLineWriter::String(std::string_view utf8) {
    BeforeValue();
    static const char kHex[] = "0123456789abcdef";
    out_ += '"';
    for (size_t i = 0; i < utf8.size();) {
        // Printable ASCII other than the quote and the backslash goes in as it stands, a run at a time.
        size_t run = i;
        while (run < utf8.size() && IsPlain(static_cast<unsigned char>(utf8[run]))) ++run;
        out_.append(utf8.substr(i, run - i));
        if ((i = run) == utf8.size()) break;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            const size_t from = i;
            if (DecodeUtf8(utf8, i) == kInvalidUtf8) AppendUtf8(out_, 0xFFFD);
            else out_.append(utf8.substr(from, i - from));
            continue;
        }
        ++i;
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
            out_ += "\\u00";
            out_ += kHex[c >> 4];
            out_ += kHex[c & 0xF];
        }
    }
    out_ += '"';
    return *this;
}

JsonLineWriter& JsonLineWriter::Number(int64_t value) {
    BeforeValue();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

JsonLineWriter& JsonLineWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonLineWriter& JsonLineWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

JsonLineWriter& JsonLineWriter::Name(std::string_view key, std::string_view name) {
    Key(key).String(name);
    bool valid = true;
    for (size_t i = 0; i < name.size() && valid;) valid = DecodeUtf8(name, i) != kInvalidUtf8;
    if (valid) return *this;
    static const char kHex[] = "0123456789abcdef";
    Key(std::string(key) + "_bytes");
    BeforeValue();
    out_ += '"';
    for (const char c : name) {
        out_ += kHex[static_cast<unsigned char>(c) >> 4];
        out_ += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    out_ += '"';
    return *this;
}
