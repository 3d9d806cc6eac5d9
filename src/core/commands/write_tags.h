// Save Tags and `brindlex-cli write`: the checked fields written to the trailers of many files,
// and the single-file editor's save.
#pragma once

#include "core/batch/editor_trailer.h"
#include "core/batch/multi_writer.h"
#include "core/commands/command_progress.h"

#include <string>
#include <utility>
#include <vector>

namespace brindlex {

class Journal;

struct WriteTagsResult {
    size_t Reached = 0;        // files the command came to (all but after a failure or a stop)
    std::string FailedPath;    // the file whose write failed and ended the command; empty when none did
    int FailedErrno = 0;       // its errno (or kErrShortRead, kErrNotRegularFile)
    // Files of 0..127 bytes, passed over with kErrEmptyFile or kErrTooShortForTag.
    std::vector<std::pair<std::string, int>> PassedOver;
};

// Opens the journal entry `command` for `paths` and writes the fields to each file in order (see
// WriteMultiTags). Raises ECoreError when the journal cannot be written (no file was changed, or
// the command stopped before its next file); a file's failure is in the result.
WriteTagsResult WriteTags(Journal& journal, const std::string& command, const std::vector<std::string>& paths,
                          const MultiTagFields& fields, const CommandProgress& progress = {});

// The single-file editor's save of `path`, journaled as "Save tag". Returns 0, or the outcome of a
// file passed over (kErrEmptyFile, kErrTooShortForTag). Raises EInOutError when the write fails.
int SaveTag(Journal& journal, const std::string& path, const EditorFields& fields);

} // namespace brindlex
