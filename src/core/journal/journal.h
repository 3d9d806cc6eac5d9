// The change journal: every command that changes files writes what undoes each change into an
// entry of the journal before it touches the file (write-ahead), so any command can be undone
// later, and one cut short by a crash or power loss can be rolled back.
//
// The journal is a folder (JournalFolder()) of entries, one file per command named by its number,
// with a side file for the bytes of removed ID3v2 tags. An entry is closed when its command ends;
// an entry still open whose process is gone is an interrupted command. Undoing an entry is itself
// a command with an entry of its own, so Redo is the undo of an undo.
//
// The read side (Entries, UndoTarget, RedoTarget, Undo) is what the front ends show; commands write
// through the JournalEntry that Begin returns (core/journal/journal_entry.h). Functions raise
// EInOutError with the system's text ("Disk full", ...) where the journal cannot be written.
#pragma once

#include "core/id3v2/removal_recorder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace brindlex {

class IniFile;
class JournalEntry;
namespace journal {
struct Header;
struct ParsedEntry;
struct Record;
} // namespace journal

// What the journal keeps: the newest Entries entries, and no more than TagBytes bytes of removed
// ID3v2 tags; older entries are dropped whole when a command's entry closes.
struct JournalLimits {
    size_t Entries = 100;
    uint64_t TagBytes = uint64_t{2} << 30;
    // The step of an in-place move of a file's data (see RemovalRecorder::MoveStepBytes).
    int64_t MoveStepBytes = kDefaultMoveStepBytes;
};

// The settings keys "JournalEntries" and "JournalBytes" (a count; a number of bytes); a key that
// is missing or not a positive number keeps the default.
JournalLimits JournalLimitsFromSettings(const IniFile& settings);

// BrindlexStateFolder() + "/journal"; empty when no home folder is known (then nothing is journaled).
std::string JournalFolder();

// What an entry records: a command of its own, the undo of an entry, or a redo (the undo of an undo).
enum class EntryKind : uint8_t { Command, Undo, Redo };

// One entry as the journal shows it.
struct JournalEntryInfo {
    uint64_t Id = 0;                 // ascending: a newer entry has a larger number
    std::string Command;             // the name the command was started with: "Rename files", "rename", ...
    int64_t Time = 0;                // when it began, seconds since 1970-01-01 UTC
    std::vector<std::string> Files;  // the paths it was to change, as the command found them
    uint64_t FileCount = 0;          // how many: Files.size() when the list was read
    uint64_t UndoOf = 0;             // the entry this one undid; 0 for a command of its own
    int Depth = 0;                   // 0: a command; odd: an undo; even above 0: a redo
    std::string Target;              // for an undo or redo: the command (Depth 0) it goes back to
    bool Complete = false;           // the command ended and closed its entry
    bool Partial = false;            // an undo that ended with files left as they were (see Reason)
    bool Running = false;            // still open, and the process writing it still runs
    bool Undone = false;             // a later entry undid it wholly, and that undo was not undone itself
    bool PartlyUndone = false;       // its undo left files, or was cut short: Undo takes it up again
    uint64_t UndoneBy = 0;           // the undo that Undone or PartlyUndone comes from
    bool Rollback = false;           // an undo of an interrupted entry (Undo passes over it)
    bool Interrupted() const { return !Complete && !Running; }
    EntryKind Kind() const { return Depth == 0 ? EntryKind::Command : Depth % 2 ? EntryKind::Undo : EntryKind::Redo; }
    // The command an entry is about: its own, or the one its undo or redo goes back to.
    const std::string& CommandName() const { return Depth == 0 ? Command : Target; }
};

// How full the journal is, against its limits.
struct JournalBounds {
    size_t Entries = 0;
    uint64_t TagBytes = 0;
    size_t Open = 0;  // entries still open (running, or cut short): kept whatever the limits say
};

class Journal {
public:
    // The journal in `folder` (created when the first entry begins). An empty folder: a journal
    // that records nothing (Begin gives nullptr) and lists nothing.
    explicit Journal(std::string folder = JournalFolder(), JournalLimits limits = {});
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;


    const std::string& Folder() const { return folder_; }
    const JournalLimits& Limits() const { return limits_; }

    // Opens the entry of a command about to change `files` (the entries beyond the limits are
    // dropped when it closes). Raises EInOutError when it cannot be written: the command must then
    // not start. nullptr when the journal records nothing. The entry closes when the pointer is
    // released.
    std::unique_ptr<JournalEntry> Begin(const std::string& command, const std::vector<std::string>& files);

    // Every entry, oldest first; without withFiles their Files are left empty (FileCount tells
    // how many), which reads a few bytes of each entry instead of its whole list.
    std::vector<JournalEntryInfo> Entries(bool withFiles = true) const;
    // One entry as Entries(false) gives it, and its list of files.
    std::optional<JournalEntryInfo> Entry(uint64_t id) const;
    std::vector<std::string> FilesOf(uint64_t id) const;
    // The entry Undo would undo: the newest command or redo that is not undone (an interrupted
    // one included). nullopt when there is none.
    std::optional<JournalEntryInfo> UndoTarget() const;
    // The undo that Redo would undo: the newest undo not undone, when no new command came after it.
    std::optional<JournalEntryInfo> RedoTarget() const;
    // Entries left open by a process that is gone, oldest first, as Entries(false) gives them.
    // Removes the empty entries of commands killed before they began.
    std::vector<JournalEntryInfo> InterruptedEntries() const;
    // The journal's size: when it is past the limits, the entries still open hold it there.
    JournalBounds Bounds() const;

private:
    friend class UndoRun;  // an undo reads entries whole and opens its own
    std::unique_ptr<JournalEntry> BeginEntry(journal::Header header);
    // How much of an entry Read reads.
    enum class ReadDepth {
        Whole,    // the header and every change
        Summary,  // the header and whether it was closed, without its changes
        Brief,    // as Summary, without the header's list of files
    };
    std::optional<journal::ParsedEntry> Read(uint64_t id, bool* running, ReadDepth depth = ReadDepth::Whole) const;

    std::string folder_;
    JournalLimits limits_;
};

} // namespace brindlex
