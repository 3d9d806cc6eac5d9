// The writing side of one journal entry: what a command records before it changes each file.
// Records whose whole plan is known up front (a rename's old and new names, Save Tags' old
// trailers) are written and flushed once for the command; the rest before each file's change.
// What a change left (the name a file got, its size and time afterwards) is kept in memory and
// written with the next flush or when the entry closes. One entry is used by one thread at a time.
#pragma once

#include "core/id3v2/removal_recorder.h"
#include "core/journal/journal.h"
#include "core/platform/file_io.h"
#include "core/platform/file_stamp.h"
#include "core/tags/id3v1.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brindlex {

class JournalEntry : public RemovalRecorder {
public:
    // One planned rename within a folder; Before is the file as the plan found it.
    struct Rename {
        std::string Folder, OldName, NewName, ProposedName;
        FileStamp Before;
    };
    // One trailer change: the last 128 bytes before (nullopt: the file had no trailer) and after
    // (nullopt: the change takes the trailer away).
    struct TrailerChange {
        std::string Path;
        FileStamp Before;
        std::optional<Id3v1Block> Old, New;
    };

    ~JournalEntry() override;  // closes the entry when Close was not called
    JournalEntry(const JournalEntry&) = delete;
    JournalEntry& operator=(const JournalEntry&) = delete;

    uint64_t Id() const { return id_; }

    // Writes and flushes the plan; returns the number of its first record (the rest follow in order).
    size_t RecordRenames(const std::vector<Rename>& plan);
    // The file of record `record` was renamed: to `newName` (after a late clash), or, when it is
    // empty, to the planned name.
    void RenameDone(size_t record, const std::string& newName);

    // Writes and flushes the changes; returns the number of the first record.
    size_t RecordTrailers(const std::vector<TrailerChange>& changes);
    // Of the changes recorded from `first` on, those whose flag is set were written, none later
    // than `by` (nanoseconds since 1970). A bound rather than each file's own time: asking every
    // file for its time after the write would cost a system call per file.
    void TrailersWritten(size_t first, const std::vector<bool>& written, int64_t by);
    // The change of record `record` was written and left the file as `after`. An undo records its
    // files this way: a later undo of an older entry then knows the state it left exactly.
    void TrailerDone(size_t record, const FileStamp& after);
    // True for an undo's entry, whose trailer writes are recorded by TrailerDone.
    bool WantsExactStamps() const { return keepEmpty_; }
    // Adds files to those the header names (an undo taken up again reaches files the header of
    // its first run did not name by their present paths).
    void AddFiles(const std::vector<std::string>& paths);

    // RemovalRecorder: an ID3v2 removal (or the undo of one) tells its steps here.
    void BeforeSplice(const SpliceRecord& splice) override;
    void BeforeTempFile(const std::string& tempPath) override;
    void BeforeMoveStep(int64_t from, int64_t to, int64_t overwritten, const FileHandle& holder, int64_t at) override;
    void SpliceDone(const struct stat& after) override;
    // Splices done in place over a batch of files (ID3v2 tags rewritten at their own length):
    // their records and bytes written with one flush. The entry counts as having changed files
    // from here on, as an in-place write cut short can leave a file between its two states.
    // Returns the number of the first record.
    size_t RecordSplices(const std::vector<SpliceRecord>& splices);
    // The splice of record `record` is written; `after` is the file's state.
    void SpliceDone(size_t record, const struct stat& after);

    // Marks the entry complete (its command ended, whatever became of its files); an entry of a
    // command that changed no file is removed instead. `partial`: an undo that left files as they
    // were (its target stays to be undone). Raises EInOutError when that cannot be written; the
    // entry then reads as interrupted.
    void Close(bool partial = false);
    // True once a record says a file was (or may have been) changed.
    bool ChangedAnyFile() const { return changed_; }

private:
    friend class Journal;
    friend class UndoRun;  // an undo reopens the entries it goes on with
    JournalEntry(std::string folder, uint64_t id, FileHandle file, JournalLimits limits);
    // The entry `id` of a process that is gone, opened again to go on with `splice` (the number of
    // its change record, of `records`): what follows its first `length` bytes (a record a crash
    // cut short) is cut off, and new records follow them; its side file is cut to `sideKept`
    // bytes once the move is done. Raises EInOutError when it cannot be opened, or ECoreError
    // when another process holds it.
    static std::unique_ptr<JournalEntry> Reopen(const std::string& folder, uint64_t id, size_t records, size_t splice,
                                                size_t length, int64_t sideKept, JournalLimits limits);

    void Abandon() { closed_ = true; }          // lets it go unclosed: it reads as interrupted
    std::string Absolute(const std::string& path) const;
    void Queue(const std::string& payload);     // frames a record to be written
    size_t Append(const std::string& payload);  // a change record; returns its number
    void EndDoneRun();                          // queues the run of renames done as planned
    uint64_t SideBytes(const std::vector<uint8_t>& bytes);  // appends to the side file; returns where
    // The record of a splice whose bytes are in the side file at those places.
    std::string SplicePayload(const SpliceRecord& s, uint64_t removedAt, uint64_t insertedAt);
    void WritePending();                        // writes the queued records, without a flush
    void Flush();                               // writes them and flushes them to disk

    std::string folder_;
    uint64_t id_ = 0;
    FileHandle file_;
    int64_t fileSize_ = 0;
    FileHandle side_;        // the removed tags' bytes, made when the first one comes
    int64_t sideSize_ = 0;
    JournalLimits limits_;
    std::string pending_;    // framed records not yet written
    size_t records_ = 0;
    size_t doneRunStart_ = 0, doneRunEnd_ = 0;  // records renamed as planned, not yet queued
    size_t splice_ = 0;      // the record of the splice under way
    // Where an in-place move keeps the bytes each step overwrites: two slots in the side file, so
    // a step never writes over the slot of the step before, which the last record still names.
    int64_t slotsAt_ = 0, slotSize_ = 0;
    size_t moveSteps_ = 0;
    int64_t sideKept_ = -1;  // the side file's bytes before the slots: what stays once the move is done
    bool folderSynced_ = false;
    bool closed_ = false;
    bool changed_ = false;   // a file was changed (or may have been): the entry stays
    std::string cwd_;        // what relative paths of the command are relative to
    bool keepEmpty_ = false;  // closed without changes, the entry stays (an undo's)
};

// The files of entry `id` in the journal folder: its records, and the bytes of the tags it removed.
std::string EntryPath(const std::string& folder, uint64_t id);
std::string SidePath(const std::string& folder, uint64_t id);

// Drops the oldest entries whole until the folder keeps no more than the limits allow: never
// `newest`, one still running, nor one a crash left open (its records, and for a removal moving
// in place its side file, may hold the only copy of bytes a file needs back).
void DropOldEntries(const std::string& folder, const JournalLimits& limits, uint64_t newest);

} // namespace brindlex
