#include "core/journal/journal_entry.h"

#include "core/journal/journal_records.h"
#include "core/platform/io_error.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

} // namespace

JournalEntry::JournalEntry(std::string folder, uint64_t id, FileHandle file)
    : folder_(std::move(folder)), id_(id), file_(std::move(file)) {}

JournalEntry::~JournalEntry() {
    if (closed_) return;
    try {
        Close();
    } catch (const ECoreError&) {
        // Left open, the entry reads as interrupted: rolling it back checks every file first.
    }
}

void JournalEntry::QueueHeader(const std::string& payload) {
    Frame(payload, pending_);
}

size_t JournalEntry::Append(const std::string& payload) {
    Frame(payload, pending_);
    return records_++;
}

void JournalEntry::Flush() {
    if (pending_.empty()) return;
    if (const int err = AppendWhole(file_, fileSize_, pending_.data(), pending_.size())) RaiseIoError(err);
    pending_.clear();
    if (::fdatasync(file_.Fd()) != 0) RaiseIoError(errno);
    if (!folderSynced_) {
        // The entry's name must survive a crash as well as its bytes.
        if (const int err = SyncFolder(folder_)) RaiseIoError(err);
        folderSynced_ = true;
    }
}

size_t JournalEntry::RecordRenames(const std::vector<Rename>& plan) {
    const size_t first = records_;
    for (const Rename& r : plan)
        Append(RecordWriter(kRename).Text(r.Folder).Text(r.OldName).Text(r.NewName).Text(r.ProposedName).Stamp(r.Before).Payload());
    Flush();
    return first;
}

void JournalEntry::RenameDone(size_t record, const std::string& newName) {
    Frame(RecordWriter(kDone).Number(record).Text(newName).Stamp({}).Payload(), pending_);
}

size_t JournalEntry::RecordTrailers(const std::vector<TrailerChange>& changes) {
    const size_t first = records_;
    for (const TrailerChange& c : changes)
        Append(RecordWriter(kTrailer).Text(c.Path).Stamp(c.Before).Block(c.Old).Block(c.New).Payload());
    Flush();
    return first;
}

void JournalEntry::TrailerDone(size_t record, const FileStamp& after) {
    Frame(RecordWriter(kDone).Number(record).Text("").Stamp(after).Payload(), pending_);
}

uint64_t JournalEntry::SideBytes(const std::vector<uint8_t>& bytes) {
    if (!side_.IsOpen()) {
        const std::string path = SidePath(folder_, id_);
        if (const int err = side_.Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600)) RaiseIoError(err);
        folderSynced_ = false;  // the side file's name too
    }
    const uint64_t offset = static_cast<uint64_t>(sideSize_);
    if (const int err = AppendWhole(side_, sideSize_, reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        RaiseIoError(err);
    return offset;
}

void JournalEntry::BeforeSplice(const SpliceRecord& s) {
    const uint64_t removedAt = SideBytes(s.Removed);
    const uint64_t insertedAt = SideBytes(s.Inserted);
    if (::fdatasync(side_.Fd()) != 0) RaiseIoError(errno);
    auto text = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    splice_ = Append(RecordWriter(kSplice)
                         .Text(s.Path)
                         .Stamp(StampOf(s.Before))
                         .Number(s.At)
                         .Number(removedAt)
                         .Number(s.Removed.size())
                         .Number(insertedAt)
                         .Number(s.Inserted.size())
                         .Text(text(s.Dropped))
                         .Text(text(s.Appended))
                         .Text(text(s.HeadAfter))
                         .Payload());
    Flush();
}

void JournalEntry::BeforeTempFile(const std::string& tempPath) {
    Frame(RecordWriter(kTemp).Number(splice_).Text(tempPath).Payload(), pending_);
    Flush();
}

void JournalEntry::SpliceDone(const struct stat& after) {
    Frame(RecordWriter(kDone).Number(splice_).Text("").Stamp(StampOf(after)).Payload(), pending_);
}

void JournalEntry::Close() {
    if (closed_) return;
    closed_ = true;
    // A command that changed nothing leaves nothing to undo: its entry goes. An undo keeps its
    // entry even then, as the record that its target was dealt with.
    if (records_ == 0 && !keepEmpty_) {
        file_.Close();
        side_.Close();
        ::unlink(SidePath(folder_, id_).c_str());
        ::unlink(EntryPath(folder_, id_).c_str());
        return;
    }
    Frame(RecordWriter(kClosed).Payload(), pending_);
    try {
        Flush();
    } catch (const ECoreError&) {
        closed_ = false;
        throw;
    }
}

std::string EntryPath(const std::string& folder, uint64_t id) {
    return folder + "/" + std::to_string(id) + ".entry";
}

std::string SidePath(const std::string& folder, uint64_t id) {
    return folder + "/" + std::to_string(id) + ".tags";
}

} // namespace brindlex
