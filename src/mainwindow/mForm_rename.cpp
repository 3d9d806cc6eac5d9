// "Rename files": every marked file gets the name its row shows in "Nowa nazwa".
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/batch/rename_files.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/platform/file_io.h"

#include <QFile>

using namespace brindlex;

// Renames the marked files in list order, each to its proposed name or, when that name is
// taken, to the first free numbered one; then reads the folder again, the marks and the shown
// file following the files to their new names. A file that cannot be renamed keeps its name;
// nothing is reported. The plan goes to the journal first: when it
// cannot be written, nothing is renamed and the error is shown.
void TForm1::btRenameFilesClick() {
    if (RefuseBatchCommand()) return;
    std::vector<RenameRequest> requests;
    for (int row = 1; row <= static_cast<int>(Files.size()) && row < Grid->RowCount(); ++row) {
        if (!IsMarked(row)) continue;
        const std::string& currentName = Files[row - 1].Name;
        const QString proposed = Grid->Cells(2, row);
        // A row that proposes its own name keeps the name's bytes, even ones that are not UTF-8.
        requests.push_back({currentName, proposed == QFile::decodeName(QByteArray::fromStdString(currentName))
                                             ? currentName
                                             : QFile::encodeName(proposed).toStdString()});
    }
    const std::string folder = CurrentFolder();
    std::map<std::string, std::string> renamed; // old path -> new path
    RunReportingErrors([&] {
        const std::vector<PlannedRename> plan = PlanRenames(folder, requests);
        std::vector<std::string> files;
        for (const RenameRequest& r : requests) files.push_back(JoinPath(folder, r.CurrentName));
        const std::unique_ptr<JournalEntry> entry = changeJournal().Begin("Rename files", files);
        const std::vector<RenameResult> results = CarryOutRenames(folder, plan, entry.get());
        for (size_t i = 0; i < results.size(); ++i)
            renamed[JoinPath(folder, plan[i].CurrentName)] = JoinPath(folder, results[i].NewName);
    });
    ReadFolderAgain(renamed, false); // every file marked again
    UpdateUndoActions();
}
