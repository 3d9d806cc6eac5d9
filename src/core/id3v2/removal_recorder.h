// What a removal of an ID3v2 tag (and its reverse, putting a tag back) tells the change journal
// before each step that changes the disk, so the step can be undone or rolled back after a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace brindlex {

class FileHandle;

// One file rewritten as [0, At) + Inserted + [At + Removed's length, size - Dropped's length) +
// Appended of the original. A removal cuts the tag out and may append a trailer; putting a tag
// back inserts it and drops the trailer the removal appended.
struct SpliceRecord {
    std::string Path;                 // the file replaced (a link's target)
    struct stat Before {};            // the original as it stood under the lock
    uint32_t At = 0;
    std::vector<uint8_t> Removed;     // the bytes cut out at At (the tag)
    std::vector<uint8_t> Inserted;    // the bytes put in at At
    std::vector<uint8_t> Dropped;     // the bytes cut off the end (a trailer)
    std::vector<uint8_t> Appended;    // the bytes added at the end (a trailer)
    std::vector<uint8_t> HeadAfter;   // up to 64 bytes from At as the file will be after the change
};

// Told, as a removal goes on, how many of the file's bytes behind the tag it has dealt with, of
// `total`; called on the removal's thread after each block.
using CopyProgress = std::function<void(int64_t done, int64_t total)>;

// The most an in-place move takes in one step (or the tag's length, when longer): each step costs
// a flush of the moved data, of the bytes it overwrites and of its record.
constexpr int64_t kDefaultMoveStepBytes = int64_t{32} << 20;

class RemovalRecorder {
public:
    virtual ~RemovalRecorder() = default;
    // Before the new file is made (or the data moved in place). Raises EInOutError when the
    // record cannot be written: the file is then left untouched.
    virtual void BeforeSplice(const SpliceRecord& splice) = 0;
    // Before the new file of that name is created (so a crash cannot leave it unknown).
    virtual void BeforeTempFile(const std::string& tempPath) = 0;
    // Where the folder takes no new file the data behind the tag moves forward in place, a step
    // at a time: told before the step that moves [from, to) of the original forward by the tag's
    // length, once every byte before `from` is moved and on disk. The step writes over the
    // original bytes [from, from + overwritten) before their moved copy is on disk: `holder`
    // holds them at `at` (the file itself, or where a move cut short kept them). The last call,
    // with from == to == the original's size, comes before the end of the file is cut.
    virtual void BeforeMoveStep(int64_t from, int64_t to, int64_t overwritten, const FileHandle& holder,
                                int64_t at) = 0;
    // The step of such a move, in bytes.
    virtual int64_t MoveStepBytes() const { return kDefaultMoveStepBytes; }
    // The new file is in place (or the move done); `after` is its state.
    virtual void SpliceDone(const struct stat& after) = 0;
};

} // namespace brindlex
