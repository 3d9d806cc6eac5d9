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

// What a recorder is told of `splice` over `original` (open, of status `st`) before it is made.
SpliceRecord DescribeSplice(const std::string& target, const FileHandle& original, const struct stat& st,
                            const Splice& splice);

// Replaces `target` (open and locked by the caller as `original`) by a new file in its folder
// holding the splice, with the original's permission bits, owner where allowed, extended
// attributes and holes; until the rename the original is untouched. A recorder is told the splice
// and the new file's name before they are made. Raises EInOutError on a failure of the system.
SpliceOutcome SpliceThroughNewFile(const std::string& target, const FileHandle& original, const Splice& splice,
                                   RemovalRecorder* recorder, const CopyProgress& progress = {});

// Writes a splice whose Insert is as long as its Cut (an ID3v2 tag rewritten at its own length)
// over `file`, open for writing and locked, of `size` bytes: Append in place of the last Drop
// bytes, then Insert at At, then the file cut to its new length. The audio stays where it is, and
// so does the file (its inode, links and attributes). Returns 0 or the errno; a write that fails
// leaves the file part way, which the journal's records of the splice put right.
int SpliceInPlace(const FileHandle& file, int64_t size, const Splice& splice);

// Finishes a removal's in-place move cut short (see RemovalRecorder::BeforeMoveStep): `file`,
// open for writing and locked, held the original of `size` bytes; the step [from, to) had begun,
// and the bytes it overwrote are at `at` in `holder`. Every step from there on is done again and
// told to the recorder as before, then `append` written behind the moved data and the file cut.
// Raises EInOutError on a failure of the system (or records that do not fit the file); the
// journal's records then still describe the file.
void FinishMoveInPlace(const FileHandle& file, int64_t size, int64_t shift, int64_t from, int64_t to,
                       const FileHandle& holder, int64_t at, const std::vector<uint8_t>& append,
                       RemovalRecorder* recorder);

// True when `path` is a name SpliceThroughNewFile gives its new file beside `target`: a hidden
// ".brindlex-" name of six letters or digits in the target's folder. What an undo may remove of
// a splice cut short is checked against it.
bool IsSpliceNewFileName(const std::string& path, const std::string& target);

} // namespace brindlex
