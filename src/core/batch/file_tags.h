// Writing both tags of many files, each file with its own fields: the ID3v1 trailer and, by the
// chosen mode, the ID3v2 tag at the file's start. Save Tags, `brindlex-cli write`, the editor's
// save and tags read from file names all come through here.
#pragma once

#include "core/batch/multi_writer.h"
#include "core/id3v2/tag_writer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brindlex {

class IniFile;
class JournalEntry;

// What happens to the ID3v2 tags (settings key ID3v2Writes, `write --v2`).
enum class V2WriteMode : uint8_t {
    Update,  // an ID3v2 tag a file has gets the written fields too
    Leave,   // only the ID3v1 trailer is written; the ID3v2 bytes stay as they are
    Add,     // as Update, and a file without ID3v2 gets a new version 2.4 tag with the fields
};

// The mode's name in settings and on the command line ("update", "leave", "add"), and back
// (false for any other text).
const char* V2WriteModeName(V2WriteMode mode);
bool ParseV2WriteMode(const std::string& text, V2WriteMode& mode);

// The settings key of the mode, and the mode it holds (Update when it holds none it knows).
inline constexpr const char* kV2WritesKey = "ID3v2Writes";
V2WriteMode V2WriteModeSetting(const IniFile& settings);

// One file's fields: the trailer's in the tag code page, the ID3v2 tag's in UTF-8 as typed.
struct FileTagFields {
    MultiTagFields V1;
    std::optional<Id3v1Block> V1Block;  // a trailer given whole (the editor's), in place of V1
    Id3v2TextChanges V2;
};

// What became of one file's ID3v2 tag.
enum class V2Written : uint8_t {
    None,     // not reached, no tag to update, the mode leaves it, or no field changes it
    Updated,  // the tag holds the fields now
    Added,    // the file got a new tag
    Refused,  // the tag was left as it is (see the refusal); the trailer was written all the same
};

struct V2FileOutcome {
    V2Written Written = V2Written::None;
    TagWriteRefusal Refusal = TagWriteRefusal::None;
    bool InPlace = false;  // written over the old tag's bytes, not through a new file
};

struct FileTagsResult {
    size_t Reached = 0;         // files the command came to
    std::string FailedPath;     // the file whose write failed and ended the command; empty when none did
    int FailedErrno = 0;
    // Files of 0..127 bytes, passed over with kErrEmptyFile or kErrTooShortForTag.
    std::vector<std::pair<std::string, int>> PassedOver;
    std::vector<V2FileOutcome> V2;  // one per path
};

// Writes fields[i] to paths[i] under the file's lock, the old bytes journaled first in `journal`
// (may be null). A file whose ID3v2 tag changes gets both tags in one change: in place when the
// new tag fits the old one's bytes (one journal flush for a batch of such files), otherwise
// through a new file renamed into place; the trailers of the other files are written as Save Tags
// always wrote them. Stops at the first file that cannot be written (the files before it keep
// their change). `reached` is told each file's index as it is reached, not always in order; once
// `stop` is set no further file is reached. Raises ECoreError when the journal cannot be written.
FileTagsResult WriteFileTags(const std::vector<std::string>& paths, const std::vector<FileTagFields>& fields,
                             V2WriteMode mode, JournalEntry* journal, const std::function<void(size_t)>& reached = {},
                             const std::atomic<bool>* stop = nullptr);

} // namespace brindlex
