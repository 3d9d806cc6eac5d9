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
// and array closed by End.
class JsonLineWriter {
public:
    explicit JsonLineWriter(std::string& out) : out_(out) {}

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
    void BeforeValue();

    std::string& out_;
    std::string closers_;     // the brackets still open, innermost last
    bool first_ = true;       // nothing written yet in the innermost object or array
    bool afterKey_ = false;   // a key was written and waits for its value
};
