// "Rename files" and `brindlex-cli rename`: the files of one or more folders renamed to their
// proposed names, planned first so a dry run shows exactly what the rename does.
#pragma once

#include "core/batch/rename_files.h"

#include <string>
#include <vector>

namespace brindlex {

class Journal;

struct RenameFolder {
    std::string Folder;
    std::vector<RenameRequest> Requests;
};

struct RenameFolderResult {
    std::vector<PlannedRename> Plan;
    std::vector<RenameResult> Results;  // one per planned file: the name it has now, or the error
};

// Plans every folder's renames, then opens the journal entry `command` for all their files and
// carries the plans out in order. With dryRun the planned names are the results and nothing is
// renamed or journaled. Raises ECoreError when the journal cannot be written: nothing is renamed.
std::vector<RenameFolderResult> RenameFiles(Journal& journal, const std::string& command,
                                            const std::vector<RenameFolder>& folders, bool dryRun = false);

} // namespace brindlex
