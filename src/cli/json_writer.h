// The JSON of `info --json` and `names --json`: one value per line, as `{"a": 1, "b": [2, "x"]}`,
// written straight into a buffer as the values come (no value tree, no text per field), in valid
// UTF-8 whatever bytes a file name holds.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The bytes as valid UTF-8: every byte that starts no complete, well-formed sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// Appends one line's values to `out`; the caller puts the keys and values in order, each object
// and array closed by End. The text gathers in the writer and reaches `out` when the outermost
// object or array is closed, or when the writer ends. The calls made for every value are inline:
// a line of `info --json` makes about a hundred of them.
class JsonLineWriter {
public:
    explicit JsonLineWriter(std::string& out) : out_(out) {}
    JsonLineWriter(const JsonLineWriter&) = delete;
    JsonLineWriter& operator=(const JsonLineWriter&) = delete;
    ~JsonLineWriter() { Flush(); }

    JsonLineWriter& Object() { return Open('{', '}'); }
    JsonLineWriter& Array() { return Open('[', ']'); }
    // Closes the innermost object or array.
    JsonLineWriter& End() {
        *Room(1) = closers_.back();
        ++used_;
        closers_.pop_back();
        first_ = false;
        if (closers_.empty()) Flush();
        return *this;
    }
    // Keys are the program's own plain words (a name's key among them): nothing to escape.
    JsonLineWriter& Key(std::string_view key) {
        if (key.size() > kLongKey) return LongKey(key);
        char* p = BeforeValue(Room(key.size() + 6));  // ", " before, the quotes, ": " after
        *p++ = '"';
        for (const char c : key) *p++ = c;
        p[0] = '"';
        p[1] = ':';
        p[2] = ' ';
        Done(p + 3);
        afterKey_ = true;
        return *this;
    }
    // Text in UTF-8; a byte that starts no well-formed sequence is written as U+FFFD.
    JsonLineWriter& String(std::string_view utf8);
    JsonLineWriter& Number(int64_t value) {
        char* p = BeforeValue(Room(2 + 20));  // the separator, a sign and 19 digits
        Done(std::to_chars(p, p + 20, value).ptr);
        return *this;
    }
    JsonLineWriter& Bool(bool value) { return Word(value ? "true" : "false"); }
    JsonLineWriter& Null() { return Word("null"); }
    // A file name under `key`. A name that is not valid UTF-8 shows U+FFFD there for each byte that
    // does not decode, and its exact bytes go beside it, in lower-case hex, under key + "_bytes".
    JsonLineWriter& Name(std::string_view key, std::string_view name);

private:
    // A line is made of many short pieces: they are written into `staged_` and reach `out_` in
    // a few appends instead of one each. Room makes room for n bytes (n at most kStaged) and says
    // where they go; Done takes the end of what was written there.
    static constexpr size_t kStaged = 1024;
    static constexpr size_t kLongKey = 64;

    char* Room(size_t n) {
        if (n > kStaged - used_) Flush();
        return staged_ + used_;
    }
    void Done(char* end) { used_ = static_cast<size_t>(end - staged_); }
    void Flush() {
        out_.append(staged_, used_);
        used_ = 0;
    }
    // Writes the separator the next value needs at p (room for two bytes); returns its end.
    char* BeforeValue(char* p) {
        if (!afterKey_ && !first_) {
            p[0] = ',';
            p[1] = ' ';
            p += 2;
        }
        afterKey_ = false;
        first_ = false;
        return p;
    }
    JsonLineWriter& Open(char opener, char closer) {
        char* p = BeforeValue(Room(3));
        *p++ = opener;
        Done(p);
        closers_ += closer;
        first_ = true;
        return *this;
    }
    JsonLineWriter& Word(std::string_view word) {
        char* p = BeforeValue(Room(2 + word.size()));
        for (const char c : word) *p++ = c;
        Done(p);
        return *this;
    }
    JsonLineWriter& LongKey(std::string_view key);
    void Put(std::string_view text);

    std::string& out_;
    char staged_[kStaged];
    size_t used_ = 0;
    std::string closers_;     // the brackets still open, innermost last
    bool first_ = true;       // nothing written yet in the innermost object or array
    bool afterKey_ = false;   // a key was written and waits for its value
};
