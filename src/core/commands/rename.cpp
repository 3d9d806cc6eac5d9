/*
 * Plans each folder's renames first. A dry run returns the plans as results; otherwise one entry
 * is opened for every file and the plans are carried out folder by folder.
 */
#include "core/commands/rename.h"

#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/platform/file_io.h"

namespace brindlex {

std::vector<RenameFolderResult> RenameFiles(Journal& journal, const std::string& command,
                                            const std::vector<RenameFolder>& folders, bool dryRun) {
    std::vector<RenameFolderResult> results(folders.size());
    std::vector<std::string> files;
    for (size_t n = 0; n < folders.size(); ++n) {
        results[n].Plan = PlanRenames(folders[n].Folder, folders[n].Requests);
        // Every request's current path is journaled, also those whose plan holds an error.
        for (const RenameRequest& r : folders[n].Requests) files.push_back(JoinPath(folders[n].Folder, r.CurrentName));
    }
    if (dryRun) {
        // Each planned name, with its planned error, becomes the result; no entry is opened.
        for (RenameFolderResult& r : results)
            for (const PlannedRename& p : r.Plan) r.Results.push_back({p.NewName, p.Error});
        return results;
    }
    // Opened only after all plans are made.
    const std::unique_ptr<JournalEntry> entry = journal.Begin(command, files);
    for (size_t n = 0; n < folders.size(); ++n)
        results[n].Results = CarryOutRenames(folders[n].Folder, results[n].Plan, entry.get());
    return results;
}

} // namespace brindlex
