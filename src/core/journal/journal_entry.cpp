#include "core/journal/journal_entry.h"

#include "core/journal/journal_files.h"
#include "core/journal/journal_records.h"
#include "core/platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace brindlex {

using namespace journal;

namespace {

int SyncFolder(const std::string& folder) {
    FileHandle dir;
    if (const int err = dir.Open(folder, O_RDONLY | O_DIRECTORY)) return err;
    return ::fsync(dir.Fd()) == 0 ? 0 : errno;
}

// Appends all of `bytes`; a write that fails part way is cut back, so the file ends in whole
// records only. Returns 0 or the errno.
int AppendWhole(const FileHandle& file, int64_t& size, const char* bytes, size_t n) {
    if (const int err = file.WriteAt(bytes, n, size)) {
        file.Truncate(size);
        return err;
    }
    size += static_cast<int64_t>(n);
    return 0;
}

// Copies n bytes from `at` in `from` to `to` in `into`, in the kernel where it can; 0 or the errno.
int CopyBytes(const FileHandle& from, int64_t at, const FileHandle& into, int64_t to, int64_t n) {
    while (n > 0) {
        loff_t in = at, out = to;
        const ssize_t got = ::copy_file_range(from.Fd(), &in, into.Fd(), &out, static_cast<size_t>(n), 0);
        if (got <= 0) break;
        at += got;
        to += got;
        n -= got;
    }
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(n, int64_t{1} << 20)));
    while (n > 0) {  // a system or file system without copy_file_range for these files
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(buffer.size())));
        const int64_t got = from.ReadAt(buffer.data(), chunk, at);
        if (got < 0) return static_cast<int>(-got);
        if (got != static_cast<int64_t>(chunk)) return EIO;
        if (const int err = into.WriteAt(buffer.data(), chunk, to)) return err;
        at += got;
        to += got;
        n -= got;
    }
    return 0;
}

// Records are written out in pieces of this size as they pile up, so a plan of thousands of files
// goes through one small buffer rather than a large one grown (and faulted in) anew each command.
constexpr size_t kWriteAhead = size_t{64} << 10;

} // namespace

JournalEntry::JournalEntry(std::string folder, uint64_t id, FileHandle file, JournalLimits limits)
    : folder_(std::move(folder)), id_(id), file_(std::move(file)), limits_(limits), cwd_(WorkingFolder()) {}

std::string JournalEntry::Absolute(const std::string& path) const {
    return AbsolutePath(path, cwd_);
}

JournalEntry::~JournalEntry() {
    if (closed_) return;
    try {
        Close();
    } catch (const ECoreError&) {
        // Left open, the entry reads as interrupted: rolling it back checks every file first.
    }
}

std::unique_ptr<JournalEntry> JournalEntry::Reopen(const std::string& folder, uint64_t id, size_t records,
                                                   size_t splice, size_t length, int64_t sideKept,
                                                   JournalLimits limits) {
    FileHandle file, side;
    if (const int err = OpenJournalFile(file, EntryPath(folder, id), O_WRONLY)) RaiseJournalError(folder, err, true);
    if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) throw ECoreError(CoreProblem::EntryRunning, 0, {}, id);
    const int sideErr = OpenJournalFile(side, SidePath(folder, id), O_WRONLY);
    if (sideErr && (sideKept >= 0 || sideErr != ENOENT)) RaiseJournalError(folder, sideErr, true);
    if (const int err = file.Truncate(static_cast<int64_t>(length))) RaiseJournalError(folder, err, true);
    std::unique_ptr<JournalEntry> entry(new JournalEntry(folder, id, std::move(file), limits));
    entry->fileSize_ = static_cast<int64_t>(length);
    entry->records_ = records;
    entry->splice_ = splice;
    entry->changed_ = true;  // it was left open with its changes, or closed after some
    if (side.IsOpen()) {
        entry->side_ = std::move(side);
        // New slots go behind the old ones: the last record still names one of those.
        entry->sideSize_ = entry->side_.Size();
    }
    entry->sideKept_ = sideKept;
    return entry;
}

void JournalEntry::Queue(const std::string& payload) {
    EndDoneRun();
    Frame(payload, pending_);
    if (pending_.size() >= kWriteAhead) WritePending();
}

size_t JournalEntry::Append(const std::string& payload) {
    Queue(payload);
    return records_++;
}

void JournalEntry::EndDoneRun() {
    if (doneRunEnd_ == doneRunStart_) return;
    const size_t count = doneRunEnd_ - doneRunStart_;
    doneRunEnd_ = doneRunStart_;
    Queue(RecordWriter(kDoneRun).Number(doneRunStart_).Number(count).Payload());
}

void JournalEntry::WritePending() {
    if (pending_.empty()) return;
    if (const int err = AppendWhole(file_, fileSize_, pending_.data(), pending_.size()))
        RaiseJournalError(folder_, err, changed_);
    pending_.clear();
}

void JournalEntry::Flush() {
    EndDoneRun();
    WritePending();
    if (::fdatasync(file_.Fd()) != 0) RaiseJournalError(folder_, errno, changed_);
    if (!folderSynced_) {
        // The entry's name must survive a crash as well as its bytes.
        if (const int err = SyncFolder(folder_)) RaiseJournalError(folder_, err, changed_);
        folderSynced_ = true;
    }
}

size_t JournalEntry::RecordRenames(const std::vector<Rename>& plan) {
    const size_t first = records_;
    for (const Rename& r : plan)
        Append(RecordWriter(kRename).Text(Absolute(r.Folder)).Text(r.OldName).Text(r.NewName).Text(r.ProposedName).Stamp(r.Before).Payload());
    Flush();
    return first;
}

void JournalEntry::RenameDone(size_t record, const std::string& newName) {
    changed_ = true;
    // Renames that went as planned one after the other are said in one record.
    if (newName.empty() && doneRunEnd_ != doneRunStart_ && record == doneRunEnd_) {
        ++doneRunEnd_;
        return;
    }
    if (newName.empty()) {
        EndDoneRun();
        doneRunStart_ = record;
        doneRunEnd_ = record + 1;
        return;
    }
    Queue(RecordWriter(kDone).Number(record).Text(newName).Stamp({}).Payload());
}

size_t JournalEntry::RecordTrailers(const std::vector<TrailerChange>& changes) {
    const size_t first = records_;
    for (const TrailerChange& c : changes)
        Append(RecordWriter(kTrailer).Text(Absolute(c.Path)).Stamp(c.Before).Block(c.Old).Block(c.New).Payload());
    Flush();
    return first;
}

void JournalEntry::TrailersWritten(size_t first, const std::vector<bool>& written, int64_t by) {
    for (size_t i = 0; i < written.size();) {
        if (!written[i]) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < written.size() && written[i]) ++i;
        changed_ = true;
        Queue(RecordWriter(kWrittenBy).Number(first + start).Number(i - start).Number(static_cast<uint64_t>(by)).Payload());
    }
}

void JournalEntry::TrailerDone(size_t record, const FileStamp& after) {
    changed_ = true;
    Queue(RecordWriter(kDone).Number(record).Text("").Stamp(after).Payload());
}

void JournalEntry::AddFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    RecordWriter w(kFiles);
    w.Number(paths.size());
    for (const std::string& p : paths) w.Text(Absolute(p));
    Queue(w.Payload());
}

uint64_t JournalEntry::SideBytes(const std::vector<uint8_t>& bytes) {
    if (!side_.IsOpen()) {
        // A file of that name can only be left from an entry dropped half way, or planted: it
        // goes, and the new one must be made here and now, never reached through a link.
        const std::string path = SidePath(folder_, id_);
        ::unlink(path.c_str());
        if (const int err = OpenJournalFile(side_, path, O_WRONLY | O_CREAT | O_EXCL, 0600))
            RaiseJournalError(folder_, err, changed_);
        folderSynced_ = false;  // the side file's name too
    }
    const uint64_t offset = static_cast<uint64_t>(sideSize_);
    if (const int err = AppendWhole(side_, sideSize_, reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        RaiseJournalError(folder_, err, changed_);
    return offset;
}

std::string JournalEntry::SplicePayload(const SpliceRecord& s, uint64_t removedAt, uint64_t insertedAt) {
    auto text = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    return RecordWriter(kSplice)
        .Text(Absolute(s.Path))
        .Stamp(StampOf(s.Before))
        .Number(s.At)
        .Number(removedAt)
        .Number(s.Removed.size())
        .Number(insertedAt)
        .Number(s.Inserted.size())
        .Text(text(s.Dropped))
        .Text(text(s.Appended))
        .Text(text(s.HeadAfter))
        .Payload();
}

void JournalEntry::BeforeSplice(const SpliceRecord& s) {
    // A move in place of this splice keeps its slots behind everything written so far.
    sideKept_ = -1;
    slotSize_ = 0;
    const uint64_t removedAt = SideBytes(s.Removed);
    const uint64_t insertedAt = SideBytes(s.Inserted);
    const std::string payload = SplicePayload(s, removedAt, insertedAt);
    // The bytes are on disk before the record that points at them.
    if (::fdatasync(side_.Fd()) != 0) RaiseJournalError(folder_, errno, changed_);
    splice_ = Append(payload);
    Flush();
}

size_t JournalEntry::RecordSplices(const std::vector<SpliceRecord>& splices) {
    const size_t first = records_;
    if (splices.empty()) return first;
    // Every file's bytes in one write to the side file.
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> at;
    size_t total = 0;
    for (const SpliceRecord& s : splices) total += s.Removed.size() + s.Inserted.size();
    bytes.reserve(total);
    for (const SpliceRecord& s : splices) {
        at.push_back(bytes.size());
        bytes.insert(bytes.end(), s.Removed.begin(), s.Removed.end());
        bytes.insert(bytes.end(), s.Inserted.begin(), s.Inserted.end());
    }
    const uint64_t base = SideBytes(bytes);
    std::vector<std::string> payloads;
    payloads.reserve(splices.size());
    for (size_t i = 0; i < splices.size(); ++i)
        payloads.push_back(SplicePayload(splices[i], base + at[i], base + at[i] + splices[i].Removed.size()));
    if (::fdatasync(side_.Fd()) != 0) RaiseJournalError(folder_, errno, changed_);
    for (const std::string& payload : payloads) Append(payload);
    Flush();
    changed_ = true;
    return first;
}

void JournalEntry::BeforeTempFile(const std::string& tempPath) {
    Queue(RecordWriter(kTemp).Number(splice_).Text(Absolute(tempPath)).Payload());
    Flush();
}

void JournalEntry::BeforeMoveStep(int64_t from, int64_t to, int64_t overwritten, const FileHandle& holder,
                                  int64_t at) {
    int64_t slot = 0;
    if (overwritten > 0) {
        if (overwritten > slotSize_) {
            if (sideKept_ < 0) sideKept_ = sideSize_;
            slotsAt_ = sideSize_;
            slotSize_ = overwritten;
            moveSteps_ = 0;
        }
        slot = slotsAt_ + static_cast<int64_t>(moveSteps_ % 2) * slotSize_;
        if (const int err = CopyBytes(holder, at, side_, slot, overwritten)) RaiseJournalError(folder_, err, changed_);
        sideSize_ = std::max(sideSize_, slot + overwritten);
        if (::fdatasync(side_.Fd()) != 0) RaiseJournalError(folder_, errno, changed_);
        ++moveSteps_;
    }
    changed_ = true;  // the step writes into the file once its record is on disk
    Queue(RecordWriter(kMove)
              .Number(splice_)
              .Number(static_cast<uint64_t>(from))
              .Number(static_cast<uint64_t>(to))
              .Number(static_cast<uint64_t>(slot))
              .Number(static_cast<uint64_t>(overwritten))
              .Payload());
    Flush();
    // All moved: the slots are no longer needed.
    if (from == to && sideKept_ >= 0) {
        side_.Truncate(sideKept_);
        sideSize_ = sideKept_;
        sideKept_ = -1;
        slotSize_ = 0;
    }
}

void JournalEntry::SpliceDone(const struct stat& after) {
    SpliceDone(splice_, after);
}

void JournalEntry::SpliceDone(size_t record, const struct stat& after) {
    changed_ = true;
    Queue(RecordWriter(kDone).Number(record).Text("").Stamp(StampOf(after)).Payload());
}

void JournalEntry::Close(bool partial) {
    if (closed_) return;
    closed_ = true;
    // A command that changed nothing leaves nothing to undo: its entry goes, so it never stands
    // between Undo and the commands before it. An undo keeps its entry even then, as the record
    // that its target was dealt with.
    if (!changed_ && !keepEmpty_) {
        file_.Close();
        side_.Close();
        ::unlink(SidePath(folder_, id_).c_str());
        ::unlink(EntryPath(folder_, id_).c_str());
        return;
    }
    // Written, not flushed: what the command left and that it ended only tell an undo what to
    // expect, and an entry whose end a crash lost reads as interrupted, whose rollback looks at
    // every file as it is. The command waits for no disk here.
    try {
        Queue(RecordWriter(partial ? kClosedPartial : kClosed).Payload());
        WritePending();
    } catch (const ECoreError&) {
        closed_ = false;
        throw;
    }
    // The bounds are kept once the command is done, so it does not wait for old entries to go.
    DropOldEntries(folder_, limits_, id_);
}

std::string EntryPath(const std::string& folder, uint64_t id) {
    return folder + "/" + std::to_string(id) + ".entry";
}

std::string SidePath(const std::string& folder, uint64_t id) {
    return folder + "/" + std::to_string(id) + ".tags";
}

} // namespace brindlex
