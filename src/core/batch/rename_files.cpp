#include "core/batch/rename_files.h"

#include "core/journal/journal_entry.h"
#include "core/platform/file_io.h"
#include "core/platform/safe_rename.h"
#include "core/platform/text_compare.h"

#include <cerrno>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace brindlex {

namespace {

using FileId = std::pair<dev_t, ino_t>;

// The folder as the renames planned so far leave it.
class PlannedFolder {
public:
    explicit PlannedFolder(std::string folder) : folder_(std::move(folder)) {}

    // What renaming the file `self` (named currentName) to `name` would give: 0 when the name is
    // free, EEXIST when it is taken, else the error the rename would meet.
    int probe(const std::string& name, const std::string& currentName, const FileId& self) const {
        if (name.find('/') != std::string::npos) return EINVAL; // renaming never leaves the folder
        if (name == currentName) return 0;
        if (claimed_.count(name)) return EEXIST;
        struct stat st {};
        if (::lstat(JoinPath(folder_, name).c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        const FileId found{st.st_dev, st.st_ino};
        // The file itself under another letter case, on a file system that ignores case.
        if (found == self) return CompareTextNoCase(name, currentName) == 0 ? 0 : EEXIST;
        return movedAway_.count(found) ? 0 : EEXIST;
    }

    void rename(const std::string& from, const std::string& to, const FileId& self) {
        claimed_.insert(to);
        if (to != from) movedAway_.insert(self);
    }

private:
    std::string folder_;
    std::set<std::string> claimed_; // names the planned renames give
    std::set<FileId> movedAway_;    // entries the planned renames take from their names
};

} // namespace

std::vector<PlannedRename> PlanRenames(const std::string& folder, const std::vector<RenameRequest>& requests) {
    std::vector<PlannedRename> plan;
    plan.reserve(requests.size());
    PlannedFolder state(folder);
    for (const RenameRequest& request : requests) {
        PlannedRename entry{request.CurrentName, request.ProposedName, request.CurrentName, 0, {}};
        struct stat st {};
        if (::lstat(JoinPath(folder, request.CurrentName).c_str(), &st) != 0) {
            entry.Error = errno;
            plan.push_back(std::move(entry));
            continue;
        }
        entry.Before = StampOf(st);
        const FileId self{st.st_dev, st.st_ino};
        // Only a taken name is worth another try, as in RenameToProposedName.
        std::string candidate;
        for (int attempt = 0; attempt <= kLastNumberedName; ++attempt) {
            candidate = NumberedName(request.ProposedName, attempt);
            entry.Error = state.probe(candidate, request.CurrentName, self);
            if (entry.Error != EEXIST) break;
        }
        if (entry.Error == 0) {
            entry.NewName = candidate;
            state.rename(request.CurrentName, candidate, self);
        }
        plan.push_back(std::move(entry));
    }
    return plan;
}

std::vector<RenameResult> CarryOutRenames(const std::string& folder, const std::vector<PlannedRename>& plan,
                                          JournalEntry* journal) {
    // The journal's records number the renames that are tried, in plan order.
    size_t record = 0;
    if (journal) {
        std::vector<JournalEntry::Rename> records;
        records.reserve(plan.size());
        for (const PlannedRename& entry : plan)
            if (!entry.Error && entry.NewName != entry.CurrentName)
                records.push_back({folder, entry.CurrentName, entry.NewName, entry.ProposedName, entry.Before});
        record = journal->RecordRenames(records);
    }
    std::vector<RenameResult> results;
    results.reserve(plan.size());
    for (const PlannedRename& entry : plan) {
        if (entry.Error) {
            results.push_back({entry.CurrentName, entry.Error});
            continue;
        }
        const int err = RenameNoReplace(folder, entry.CurrentName, entry.NewName);
        if (err == EEXIST)
            results.push_back(RenameToProposedName(folder, entry.CurrentName, entry.ProposedName));
        else
            results.push_back({err ? entry.CurrentName : entry.NewName, err});
        if (entry.NewName == entry.CurrentName) continue;
        // Only a name other than the planned one needs saying.
        if (journal && !results.back().Error)
            journal->RenameDone(record, results.back().NewName == entry.NewName ? "" : results.back().NewName);
        ++record;
    }
    return results;
}

std::string NumberedName(const std::string& proposedName, int attempt) {
    const std::string base = proposedName.size() > 4 ? proposedName.substr(0, proposedName.size() - 4) : "";
    if (attempt == 0) return base + ".mp3";
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%3.3d.mp3", attempt);
    return base + suffix;
}

RenameResult RenameToProposedName(const std::string& folder, const std::string& currentName,
                                  const std::string& proposedName) {
    std::string target = NumberedName(proposedName, 0);
    int err = RenameNoReplace(folder, currentName, target);
    // Only a taken name is worth another try: any other failure (no access, a name the file
    // system refuses, a vanished source) fails the same way for every numbered name.
    for (int n = 1; err == EEXIST && n <= kLastNumberedName; ++n) {
        target = NumberedName(proposedName, n);
        err = RenameNoReplace(folder, currentName, target);
    }
    if (err) return {currentName, err};
    return {target, 0};
}

} // namespace brindlex
