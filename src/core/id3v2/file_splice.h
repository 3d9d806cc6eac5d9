// Rewriting a file through a new file renamed into place: the ID3v2 removal's way of changing a
// file, also used to put a removed tag back.
#pragma once

#include "core/id3v2/removal_recorder.h"
#include "core/platform/file_io.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brindlex {

// The new file is [0, At) + Insert + [At + Cut, size - Drop) + Append of the original.
struct Splice {
    uint32_t At = 0;
    int64_t Cut = 0;
    std::vector<uint8_t> Insert;
    int64_t Drop = 0;
    std::vector<uint8_t> Append;
};

enum class SpliceOutcome {
    Done,
    ChangedMeanwhile,  // another program changed the original during the copy: the copy was dropped
    NoNewFile,         // the folder takes no new file (no access, read-only): nothing was done
};

// Replaces `target` (open and locked by the caller as `original`) by a new file in its folder
// holding the splice, with the original's permission bits, owner where allowed, extended
// attributes and holes; until the rename the original is untouched. A recorder is told the splice
// and the new file's name before they are made. Raises EInOutError on a failure of the system.
SpliceOutcome SpliceThroughNewFile(const std::string& target, const FileHandle& original, const Splice& splice,
                                   RemovalRecorder* recorder, const CopyProgress& progress = {});

} // namespace brindlex
