// Tags from file names ("Name -> ID3" and `brindlex-cli tags-from-names`): each file's name read by
// a name pattern, the fields it names written to the file's tags. Planned first, so the preview
// and a dry run show exactly what the write does.
#pragma once

#include "core/batch/file_tags.h"
#include "core/batch/multi_writer.h"
#include "core/commands/command_progress.h"
#include "core/tags/name_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brindlex {

class Journal;

struct NameTagsRequest {
    std::string Pattern;
    NameReadOptions Options;
    V2WriteMode V2 = V2WriteMode::Update;
};

// What a path's name gives (the file name after the last '/', without ".mp3"). Reads no file.
NameReading PlanTagsFromName(std::string_view path, const NameTagsRequest& request);
std::vector<NameReading> PlanTagsFromNames(const std::vector<std::string>& paths, const NameTagsRequest& request);

// The fields of a name as the multi-file writer takes typed values: UTF-8 texts and the track's
// digits, the fields the name does not give unset. TypedFieldChanges tells what ID3v1 loses of
// them.
MultiTagFields TypedTagFields(const NameFields& fields);

// What the writer is given for a name: the ID3v1 texts in the tag code page, the ID3v2 texts whole.
FileTagFields NameTagFields(const NameFields& fields);

// What became of one file.
enum class NameTagsOutcome : uint8_t {
    NotReached,  // the command ended before it (a failure, a stop)
    NoMatch,     // its name does not match the pattern: left alone
    Written,     // its tags hold the name's fields
    PassedOver,  // too short to take a tag (Error: kErrEmptyFile or kErrTooShortForTag)
    Failed,      // its write failed (Error: the errno, or kErrShortRead, kErrNotRegularFile) and ended the command
};

struct NameTagsFile {
    NameReading Reading;
    NameTagsOutcome Outcome = NameTagsOutcome::NotReached;
    int Error = 0;
    V2FileOutcome V2;  // what became of its ID3v2 tag
};

// Plans the paths, then opens the journal entry `command` for the files whose names match and
// writes each its fields to ID3v1 and, by request.V2, to ID3v2; the fields the pattern does not
// name, and the files that do not match, stay as they are. `progress` is told indexes into `paths`. Stops at the first file that cannot
// be written: the files before it keep their change. Raises ECoreError when the journal cannot be
// written (no file was changed, or the command stopped before its next file). No entry is opened
// when no name matches.
// Returns one outcome per path.
std::vector<NameTagsFile> TagsFromNames(Journal& journal, const std::string& command,
                                        const std::vector<std::string>& paths, const NameTagsRequest& request,
                                        const CommandProgress& progress = {});

} // namespace brindlex
