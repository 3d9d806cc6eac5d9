// What a tag write does to the files' ID3v2 tags (`--v2 update|leave|add`).
#pragma once

#include <cstdint>
#include <string>

namespace brindlex {

enum class V2WriteMode : uint8_t {
    Update,  // an ID3v2 tag a file has gets the written fields too
    Leave,   // only the ID3v1 trailer is written; the ID3v2 bytes stay as they are
    Add,     // as Update, and a file without ID3v2 gets a new tag with the fields
};

// The mode's name ("update", "leave", "add"), and back (false for any other text).
const char* V2WriteModeName(V2WriteMode mode);
bool ParseV2WriteMode(const std::string& text, V2WriteMode& mode);

} // namespace brindlex
