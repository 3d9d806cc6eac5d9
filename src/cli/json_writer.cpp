/*
 * Builds JSON text by appending to a caller's string as each call comes, with no tree in between.
 * A writer keeps a stack of the brackets still open and two flags that decide whether a ", " goes
 * before the next value. Strings and file names are made valid UTF-8 along the way: ASCII is
 * escaped where JSON needs it, and each invalid sequence becomes U+FFFD. ValidUtf8 does the same
 * replacement for any byte string and does not use the writer.
 */
#include "cli/json_writer.h"

#include "core/platform/utf8.h"

#include <charconv>

using namespace brindlex;

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // DecodeUtf8 moves i past what it read. A valid sequence is copied byte for byte; one that
    // does not decode becomes U+FFFD.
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

// ASCII from the space up (DEL too) other than the quote and the backslash: written as it stands.
bool IsPlain(char c) {
    // Bytes 0x20 to 0x7F, except the quote and the backslash.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
}

} // namespace

// A comma goes only between values. After a key, the value follows "key": directly.
void JsonLineWriter::BeforeValue() {
    if (!afterKey_ && !first_) out_ += ", ";
    afterKey_ = false;
    first_ = false;
}

// first_ is set so that the first member of the new object or array gets no comma.
JsonLineWriter& JsonLineWriter::Open(char opener, char closer) {
    BeforeValue();
    out_ += opener;
    closers_ += closer;
    first_ = true;
    return *this;
}

// closers_ must not be empty here. first_ is cleared so that a sibling after the closed bracket
// gets its comma.
JsonLineWriter& JsonLineWriter::End() {
    out_ += closers_.back();
    closers_.pop_back();
    first_ = false;
    return *this;
}

JsonLineWriter& JsonLineWriter::Word(std::string_view word) {
    BeforeValue();
    out_ += word;
    return *this;
}

JsonLineWriter& JsonLineWriter::Key(std::string_view key) {
    BeforeValue();
    out_ += '"';
    out_ += key;
    out_ += "\": ";
    afterKey_ = true;
    return *this;
}

JsonLineWriter& JsonLineWriter::Number(int64_t value) {
    char digits[24];
    // An int64_t takes at most 20 characters with its sign, so 24 is enough and to_chars cannot
    // run out of room.
    return Word(std::string_view(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)));
}

JsonLineWriter& JsonLineWriter::String(std::string_view utf8) {
    BeforeValue();
    out_ += '"';
    for (size_t i = 0; i < utf8.size();) {
        // Plain characters go in a run at a time.
        size_t run = i;
        while (run < utf8.size() && IsPlain(utf8[run])) ++run;
        out_ += utf8.substr(i, run - i);
        if ((i = run) == utf8.size()) break;
        const auto c = static_cast<unsigned char>(utf8[i]);
        // A valid multi-byte sequence is copied whole; one that does not decode is written as the
        // three bytes of U+FFFD.
        if (c >= 0x80) {
            const size_t from = i;
            out_ += DecodeUtf8(utf8, i) == kInvalidUtf8 ? kReplacement : utf8.substr(from, i - from);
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
        default: out_ += {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        }
    }
    out_ += '"';
    return *this;
}

JsonLineWriter& JsonLineWriter::Name(std::string_view key, std::string_view name) {
    Key(key).String(name);
    // String has already replaced any bad bytes. This pass only decides whether the exact bytes
    // must also be written.
    bool valid = true;
    for (size_t i = 0; i < name.size() && valid;) {
        if (static_cast<unsigned char>(name[i]) < 0x80) ++i;
        else valid = DecodeUtf8(name, i) != kInvalidUtf8;
    }
    if (valid) return *this;
    // Each byte as two lower-case hex digits: a name "\xE9.mp3" gives "e92e6d7033".
    Key(std::string(key) + "_bytes");
    // Clears afterKey_ without writing a comma, since this value follows its key.
    BeforeValue();
    out_ += '"';
    for (const char c : name) out_ += {kHex[static_cast<unsigned char>(c) >> 4], kHex[static_cast<unsigned char>(c) & 0xF]};
    out_ += '"';
    return *this;
}
