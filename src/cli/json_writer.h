// The JSON of `info --json` and `names --json`: values are built as nlohmann::ordered_json (keys
// keep the order they are put in) and written one object per line, in valid UTF-8 whatever bytes
// a file name holds.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

// The bytes as valid UTF-8: every byte that starts no complete, well-formed sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// Puts a file name under `key`. A name that is not valid UTF-8 shows U+FFFD there for each byte
// that does not decode, and its exact bytes go beside it, in lower-case hex, under key + "_bytes".
void PutName(Json& object, const std::string& key, std::string_view name);

// The value on one line, as `{"a": 1, "b": [2, "x"]}`. Any text that still is not valid UTF-8
// is written with U+FFFD in place of the bad bytes.
std::string JsonLine(const Json& value);
