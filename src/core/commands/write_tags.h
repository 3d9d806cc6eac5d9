// Save Tags and `brindlex-cli write`: the checked fields written to the tags of many files, and
// the single-file editor's save. Both tags are written: the ID3v1 trailer and, by the V2WriteMode,
// the ID3v2 tag (see core/batch/file_tags.h).
#pragma once

#include "core/batch/editor_trailer.h"
#include "core/batch/file_tags.h"
#include "core/batch/multi_writer.h"
#include "core/commands/command_progress.h"

#include <string>
#include <utility>
#include <vector>

namespace brindlex {

class Journal;

// Reached, FailedPath, FailedErrno, PassedOver and the ID3v2 outcome of each file.
using WriteTagsResult = FileTagsResult;

// Opens the journal entry `command` for `paths` and writes the same fields to each file in order.
// Raises ECoreError when the journal cannot be written (no file was changed, or the command
// stopped before its next file); a file's failure is in the result.
WriteTagsResult WriteTags(Journal& journal, const std::string& command, const std::vector<std::string>& paths,
                          const FileTagFields& fields, V2WriteMode mode, const CommandProgress& progress = {});

// The single-file editor's save of `path`, journaled as "Save tag": the trailer from `fields`,
// and by `mode` the ID3v2 tag from `v2` (only the boxes whose text the user changed, as typed).
// Returns the file's outcome; raises EInOutError when the write fails.
struct SaveTagResult {
    int PassedOver = 0;  // 0, or kErrEmptyFile / kErrTooShortForTag
    V2FileOutcome V2;
};
SaveTagResult SaveTag(Journal& journal, const std::string& path, const EditorFields& fields,
                      const Id3v2TextChanges& v2 = {}, V2WriteMode mode = V2WriteMode::Update);

} // namespace brindlex
