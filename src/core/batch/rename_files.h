// Renaming the marked files of a folder to their proposed names, with numbered suffixes on a clash.
// The names are planned first, so a dry run shows exactly what the rename will do.
#pragma once

#include "core/platform/file_stamp.h"

#include <string>
#include <vector>

namespace brindlex {

class JournalEntry;

// One marked file: its name and the name its row proposes (file names as bytes on disk).
struct RenameRequest {
    std::string CurrentName;
    std::string ProposedName;
};

// The name one file gets: its proposed name's base (all but its last 4 characters) + ".mp3", or
// when that is taken, base + "_001.mp3" ... "_999.mp3", the first that is free.
struct PlannedRename {
    std::string CurrentName;
    std::string ProposedName;
    std::string NewName; // the CurrentName when the file cannot be renamed
    int Error = 0;       // 0; EEXIST when every name is taken; the errno when the file cannot be seen
    FileStamp Before;    // the file as the plan found it
};

struct RenameResult {
    std::string NewName; // the name the file has now (the old one when every attempt failed)
    int Error = 0;       // 0, or the errno of the last failed attempt
};

// The last numbered name tried: "_999.mp3".
inline constexpr int kLastNumberedName = 999;
// The name a proposed name gives at attempt 0 (base + ".mp3") or n (base + "_00n.mp3"); the base
// is all but the proposed name's last 4 characters.
std::string NumberedName(const std::string& proposedName, int attempt);

// Plans the renames in request order as they are carried out one after the other: a name is taken
// when the folder holds another entry under it that no earlier rename moved away, or an earlier
// file of the plan gets it. Renaming a file onto its own name is no clash. Touches no file.
// Entries on disk are found as the file system finds them (on vfat also in another letter case);
// names the plan gives compare by their bytes.
std::vector<PlannedRename> PlanRenames(const std::string& folder, const std::vector<RenameRequest>& requests);

// Carries out a plan in its order, never replacing another file; one result per entry. When the
// folder changed since the plan so that a planned name is taken, that file's numbered names are
// tried again from the start. With a journal the whole plan is recorded (one write, one flush)
// before the first rename; raises EInOutError, renaming nothing, when that fails.
std::vector<RenameResult> CarryOutRenames(const std::string& folder, const std::vector<PlannedRename>& plan,
                                          JournalEntry* journal = nullptr);

// Renames one file to its proposed name or the first free numbered one, trying them on disk.
RenameResult RenameToProposedName(const std::string& folder, const std::string& currentName,
                                  const std::string& proposedName);

} // namespace brindlex
