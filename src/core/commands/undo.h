// Undo and Redo: undoing one journal entry puts its files back where they are still as its
// command left them; the undo is an entry itself, so Redo is the undo of an undo.
#pragma once

#include "core/journal/journal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindlex {

enum class UndoFileStatus {
    Restored,   // put back as it was before the entry's command
    Unchanged,  // the command never got to change it (an interrupted command): nothing to do
    Skipped,    // left as it is, see UndoSkip
};

// Why an undo left a file as it is.
enum class UndoSkip : uint8_t {
    None,
    ChangedSince,  // another program changed it after the command: it is that program's now
    OldNameTaken,  // a rename back: another file has the old name
    NotInEntry,    // the record names a file the entry's header does not (a damaged or planted entry)
    System,        // the system refused (Errno)
};

struct UndoFileResult {
    std::string Path;          // the file as the entry's command left it
    std::string RestoredPath;  // the file after the undo (the old name when a rename was undone)
    UndoFileStatus Status = UndoFileStatus::Restored;
    UndoSkip Skip = UndoSkip::None;
    int Errno = 0;             // with UndoSkip::System: the errno, or kErrShortRead, kErrNotRegularFile
};

struct UndoResult {
    uint64_t EntryId = 0;      // the entry undone
    uint64_t UndoEntryId = 0;  // the entry that records the undo; 0 for a dry run or when nothing changed
    std::vector<UndoFileResult> Files;  // in the order the undo went through them (the reverse of the command's)
    std::vector<std::string> Leftovers; // new files an interrupted removal left, removed (or, dry, to remove)
    bool AnySkipped() const;
};

// "changed since", "the old name is taken", "not named in the entry" or the system's text.
std::string UndoSkipText(const UndoFileResult& file);

// Undoes entry `id` (for an interrupted one: rolls it back, and removes the temporary files it
// left), each file only when it is still as the command left it; the undo is journaled as a new
// entry. With dryRun nothing is changed or written, and the result tells what would be done.
// Raises ECoreError when there is no such entry, it is still running or already undone, or
// EInOutError when the undo cannot be journaled.
UndoResult UndoEntry(Journal& journal, uint64_t id, bool dryRun = false);

// Undo: the journal's UndoTarget undone; Redo: its RedoTarget. nullopt when there is none.
std::optional<UndoResult> UndoLast(Journal& journal);
std::optional<UndoResult> RedoLast(Journal& journal);

} // namespace brindlex
