// "Remove ID3v2 tags" (every marked file), the trash button (the shown file) and
// `brindlex-cli strip-v2`.
#pragma once

#include "core/batch/id3v2_transfer.h"
#include "core/commands/command_progress.h"

#include <functional>
#include <string>
#include <vector>

namespace brindlex {

class Journal;

// Opens the journal entry `command` for `paths` and removes the ID3v2 tag of each in order (see
// StripId3v2); `fileDone` hears each file's result as it comes. With stopAtFailure a removal
// tried and failed ends the command after that file. Returns the results of the files reached. Raises
// ECoreError for a fault that is not a file's result (the journal cannot be written, a read of
// the journal's own data fails): the files before keep their change; `progress.FileReached` named
// the file it came at.
std::vector<Id3v2StripResult> RemoveId3v2(Journal& journal, const std::string& command,
                                          const std::vector<std::string>& paths, bool stopAtFailure,
                                          const CommandProgress& progress = {},
                                          const std::function<void(size_t, const Id3v2StripResult&)>& fileDone = {});

} // namespace brindlex
