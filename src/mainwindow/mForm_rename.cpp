// "Rename files": every marked file gets the name its row shows in "Nowa nazwa".
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/batch/rename_files.h"

#include <QFile>

using namespace brindlex;

// Renames the marked files in list order, each to its proposed name or, when that name is
// taken, to the first free numbered one; then reads the folder again. A file that cannot be
// renamed keeps its name; nothing is reported.
void TForm1::btRenameFilesClick() {
    std::vector<RenameRequest> requests;
    for (int row = 1; row <= static_cast<int>(FileNames.size()) && row < Grid->RowCount(); ++row) {
        if (!IsMarked(row)) continue;
        const std::string& currentName = FileNames[row - 1];
        const QString proposed = Grid->Cells(2, row);
        // A row that proposes its own name keeps the name's bytes, even ones that are not UTF-8.
        requests.push_back({currentName, proposed == QFile::decodeName(QByteArray::fromStdString(currentName))
                                             ? currentName
                                             : QFile::encodeName(proposed).toStdString()});
    }
    const std::string folder = CurrentFolder();
    CarryOutRenames(folder, PlanRenames(folder, requests));
    DirListChange();
    UpdateUndoActions();
}
