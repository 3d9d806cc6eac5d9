// The JSON of `info --json` and `names --json`: one value per line, as `{"a": 1, "b": [2, "x"]}`,
// written straight into a buffer as the values come (no value tree, no text per field), in valid
// UTF-8 whatever bytes a file name holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The bytes as valid UTF-8: every byte that starts no complete, well-formed sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// Appends one line's values to `out`; the caller puts the keys and values in order, each object
// and array closed by End. The text gathers in the writer and reaches `out` when the outermost
// object or array is closed, or when the writer ends.
class JsonLineWriter {
public:
    explicit JsonLineWriter(std::string& out) : out_(out) {}
    JsonLineWriter(const JsonLineWriter&) = delete;
    JsonLineWriter& operator=(const JsonLineWriter&) = delete;
    ~JsonLineWriter() { Flush(); }

    JsonLineWriter& Object();
    JsonLineWriter& Array();
    JsonLineWriter& End();  // closes the innermost object or array
    JsonLineWriter& Key(std::string_view key);
    // Text in UTF-8; a byte that starts no well-formed sequence is written as U+FFFD.
    JsonLineWriter& String(std::string_view utf8);
    JsonLineWriter& Number(int64_t value);
    JsonLineWriter& Bool(bool value);
    JsonLineWriter& Null();
    // A file name under `key`. A name that is not valid UTF-8 shows U+FFFD there for each byte that
    // does not decode, and its exact bytes go beside it, in lower-case hex, under key + "_bytes".
    JsonLineWriter& Name(std::string_view key, std::string_view name);

private:
    // A line is made of many short pieces: they are written into `staged_` and reach `out_` in a
    // few appends instead of one each. Room makes room for n bytes (n at most kStaged) and says
    // where they go; Done takes the end of what was written there.
    static constexpr size_t kStaged = 1024;
    char* Room(size_t n) {
        if (n > kStaged - used_) Flush();
        return staged_ + used_;
    }
    void Done(char* end) { used_ = static_cast<size_t>(end - staged_); }
    void Put(std::string_view text);
    void Flush() {
        out_.append(staged_, used_);
        used_ = 0;
    }
    // Writes the separator the next value needs at p (room for two bytes); returns its end.
    char* BeforeValue(char* p);

    std::string& out_;
    char staged_[kStaged];
    size_t used_ = 0;
    std::string closers_;     // the brackets still open, innermost last
    bool first_ = true;       // nothing written yet in the innermost object or array
    bool afterKey_ = false;   // a key was written and waits for its value
};
