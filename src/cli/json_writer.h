// The JSON of `info --json` and `names --json`: one value per line, as `{"a": 1, "b": [2, "x"]}`,
// appended to the output as the values come (no value tree), in valid UTF-8 whatever bytes a file
// name holds.
#pragma once

#include <cstddef>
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
    JsonLineWriter(const JsonLineWriter&) = delete;
    JsonLineWriter& operator=(const JsonLineWriter&) = delete;

    JsonLineWriter& Object() { return Open('{', '}'); }
    JsonLineWriter& Array() { return Open('[', ']'); }
    // Closes the innermost object or array.
    JsonLineWriter& End();
    // Keys are the program's own plain words (a name's key among them): nothing to escape.
    JsonLineWriter& Key(std::string_view key);
    // Text in UTF-8; a byte that starts no well-formed sequence is written as U+FFFD.
    JsonLineWriter& String(std::string_view utf8);
    JsonLineWriter& Number(int64_t value);
    JsonLineWriter& Bool(bool value) { return Word(value ? "true" : "false"); }
    JsonLineWriter& Null() { return Word("null"); }
    // A file name under `key`. A name that is not valid UTF-8 shows U+FFFD there for each byte that
    // does not decode, and its exact bytes go beside it, in lower-case hex, under key + "_bytes".
    JsonLineWriter& Name(std::string_view key, std::string_view name);

private:
    // The ", " between values of an object or array (none before the first, nor after a key).
    void BeforeValue();
    JsonLineWriter& Open(char opener, char closer);
    JsonLineWriter& Word(std::string_view word);

    std::string& out_;
    std::string closers_;     // the brackets still open, innermost last
    bool first_ = true;       // nothing written yet in the innermost object or array
    bool afterKey_ = false;   // a key was written and waits for its value
};
