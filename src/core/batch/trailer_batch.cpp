#include "core/batch/trailer_batch.h"

#include "core/journal/journal_entry.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <sys/resource.h>

namespace brindlex {

// A quarter of the descriptors this process may open, so the rest of the program keeps plenty.
size_t FilesHeldAtOnce() {
    rlimit limit{};
    const rlim_t open = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    return static_cast<size_t>(std::clamp<rlim_t>(open / 4, 16, 2048));
}

namespace {

int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

struct OpenFile {
    size_t Index = 0;
    FileHandle File;
    struct stat St {};
    std::optional<Id3v1Block> Present;
    TrailerPlan Plan;
};

// Opens, locks and reads one file; 0 or the error.
int Load(OpenFile& f, const std::string& path, bool wait) {
    if (const int err = OpenLockedRegularFile(f.File, path, O_RDWR, wait, &f.St)) return err;
    if (f.St.st_size >= id3v1::kSize) {
        Id3v1Block block{};
        const int64_t got = f.File.ReadAt(block.data(), block.size(), f.St.st_size - id3v1::kSize);
        if (got < 0) return static_cast<int>(-got);
        if (got != id3v1::kSize) return kErrShortRead;
        if (std::memcmp(block.data(), "TAG", 3) == 0) f.Present = block;
    }
    return 0;
}

int Apply(const OpenFile& f) {
    const int64_t size = f.St.st_size;
    if (f.Plan.Action == TrailerAction::Remove) return f.Present ? f.File.Truncate(size - id3v1::kSize) : 0;
    const int64_t at = f.Present ? size - id3v1::kSize : size;
    if (const int err = f.File.WriteAt(f.Plan.Block.data(), f.Plan.Block.size(), at)) {
        // An append that failed part way is cut back, so the file keeps its old length.
        if (!f.Present) f.File.Truncate(size);
        return err;
    }
    return 0;
}

} // namespace

std::vector<TrailerOutcome> ChangeTrailers(const std::vector<std::string>& paths, const TrailerDecider& decide,
                                           JournalEntry* journal, bool stopAtFailure,
                                           const std::function<void(size_t)>& progress,
                                           const std::atomic<bool>* stop) {
    std::vector<TrailerOutcome> outcomes(paths.size());
    const size_t batchSize = FilesHeldAtOnce();
    bool stopped = false;
    for (size_t next = 0; next < paths.size() && !stopped;) {
        // Only the batch's first file is waited for: a command holding locks never waits for
        // another, so two commands going through the same files in other orders cannot deadlock.
        std::vector<OpenFile> batch;
        for (; next < paths.size() && batch.size() < batchSize; ++next) {
            if (stop && *stop) {
                stopped = true;
                break;
            }
            OpenFile f;
            f.Index = next;
            const int err = Load(f, paths[next], batch.empty());
            if (err == EWOULDBLOCK && !batch.empty()) break;
            if (progress) progress(next);
            outcomes[next].Reached = true;
            if (err) {
                outcomes[next].Error = err;
                if (stopAtFailure) {
                    stopped = true;
                    ++next;
                    break;
                }
                continue;
            }
            f.Plan = decide(next, StampOf(f.St), f.Present);
            if (f.Plan.Action == TrailerAction::Write && !f.Present && f.St.st_size < id3v1::kSize) {
                outcomes[next].Error = f.St.st_size == 0 ? kErrEmptyFile : kErrTooShortForTag;
                continue;
            }
            if (f.Plan.Action == TrailerAction::Remove && !f.Present) f.Plan.Action = TrailerAction::Keep;
            if (f.Plan.Action == TrailerAction::Keep) {
                outcomes[next].Reason = f.Plan.Reason;
                continue;
            }
            batch.push_back(std::move(f));
        }
        size_t firstRecord = 0;
        if (journal && !batch.empty()) {
            std::vector<JournalEntry::TrailerChange> changes;
            changes.reserve(batch.size());
            for (const OpenFile& f : batch)
                changes.push_back({paths[f.Index], StampOf(f.St), f.Present,
                                   f.Plan.Action == TrailerAction::Write ? std::optional(f.Plan.Block) : std::nullopt});
            firstRecord = journal->RecordTrailers(changes);
        }
        std::vector<bool> written(batch.size());
        int64_t lastWrite = 0;
        const bool exact = journal && journal->WantsExactStamps();
        for (size_t i = 0; i < batch.size(); ++i) {
            OpenFile& f = batch[i];
            TrailerOutcome& out = outcomes[f.Index];
            int err = Apply(f);
            // A file written counts as changed for the journal even when its close then fails.
            written[i] = err == 0;
            // The clock of a file system on another machine may run ahead of this one's: the
            // time the batch's last file got bounds the others' too.
            struct stat after {};
            if (!err && journal && (exact || i + 1 == batch.size()) && ::fstat(f.File.Fd(), &after) == 0) {
                if (exact) journal->TrailerDone(firstRecord + i, StampOf(after));
                lastWrite = StampOf(after).MTimeNs;
            }
            if (!err) err = f.File.Close();
            if (err) {
                out.Error = err;
                if (stopAtFailure) {
                    // The files after it in this batch are let go untouched.
                    for (size_t j = i + 1; j < batch.size(); ++j) outcomes[batch[j].Index].Reached = false;
                    stopped = true;
                    break;
                }
                continue;
            }
            out.Changed = true;
        }
        if (journal && !batch.empty() && !exact) journal->TrailersWritten(firstRecord, written, std::max(NowNs(), lastWrite));
    }
    return outcomes;
}

std::string TrailerErrorText(int error) {
    switch (error) {
    case kErrEmptyFile: return "???";
    case kErrTooShortForTag: return "too short for an ID3v1 tag";
    default: return SystemErrorTextFromErrno(error);
    }
}

void RaiseFirstTrailerFailure(const std::vector<TrailerOutcome>& outcomes, const std::vector<std::string>& paths,
                              std::string* failedPath) {
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (!outcomes[i].Error || outcomes[i].PassedOver()) continue;
        if (failedPath) *failedPath = paths[i];
        RaiseIoError(outcomes[i].Error);
    }
}

} // namespace brindlex
