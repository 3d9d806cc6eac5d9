// Changing the ID3v1 trailers of many files, journaled: the files are locked a batch at a time,
// their trailers read, the old and new trailers of the whole batch written to the journal with
// one flush, and then the files written. Save Tags, the single-file editor's save and the undo of
// a trailer change all go through here.
#pragma once

#include "core/platform/file_stamp.h"
#include "core/tags/id3v1.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brindlex {

class JournalEntry;

enum class TrailerAction {
    Keep,    // leave the file as it is
    Write,   // put Block in place of the trailer, or append it when the file has none
    Remove,  // cut the trailer off
};

struct TrailerPlan {
    TrailerAction Action = TrailerAction::Keep;
    Id3v1Block Block{};
    std::string Reason;  // with Keep: why the file is left alone (empty: nothing to do)
};

// Decides under the file's lock from its state and its trailer as they stand (nullopt: none).
using TrailerDecider =
    std::function<TrailerPlan(size_t index, const FileStamp& now, const std::optional<Id3v1Block>& present)>;

// How many files a batch holds open and locked at once (one journal flush covers them): a
// quarter of the descriptors this process may open, 16 to 2048.
size_t FilesHeldAtOnce();

// Outcomes of a file too short to take a trailer (Write on a file of 0..127 bytes without one):
// it is passed over and the work goes on, also with stopAtFailure.
// Like kErrNotRegularFile they are above every errno.
constexpr int kErrEmptyFile = 0x10100;       // "???"
constexpr int kErrTooShortForTag = 0x10101;

struct TrailerOutcome {
    bool Reached = false;  // the file was looked at
    bool Changed = false;  // its trailer was written or cut off
    int Error = 0;         // the errno (or kErrNotRegularFile, or one of the kErr values above) that stopped it
    std::string Reason;    // a Keep's reason
    bool PassedOver() const { return Error == kErrEmptyFile || Error == kErrTooShortForTag; }
};

// The text of an outcome's Error: the system's text, "???" for an empty file, "too short for an
// ID3v1 tag" for one of 1..127 bytes.
std::string TrailerErrorText(int error);

// One outcome per path. A file of 0..127 bytes never gets a trailer appended: it is passed over
// with its outcome. With stopAtFailure the first file that fails otherwise ends the work: the
// files before it keep their change, the ones after are not reached. `progress` is told the index
// of each file as it is reached. Raises EInOutError when the journal cannot be written: the files
// of the batch being recorded are then untouched. An undo's entry (JournalEntry::WantsExactStamps)
// gets each written file's state afterwards. Once `stop` is set no further file is reached; the
// files reached before get their change.
std::vector<TrailerOutcome> ChangeTrailers(const std::vector<std::string>& paths, const TrailerDecider& decide,
                                           JournalEntry* journal, bool stopAtFailure,
                                           const std::function<void(size_t)>& progress = {},
                                           const std::atomic<bool>* stop = nullptr);

// Raises EInOutError (the system's text) for the first outcome with an error other than a file
// passed over, after putting its path into *failedPath when given; returns when none failed.
void RaiseFirstTrailerFailure(const std::vector<TrailerOutcome>& outcomes, const std::vector<std::string>& paths,
                              std::string* failedPath = nullptr);

} // namespace brindlex
