// "Rename files": every marked file gets the name its row shows in "Nowa nazwa".
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/commands/rename.h"
#include "core/platform/file_io.h"

#include <QFile>

#include <map>
#include <memory>

using namespace brindlex;

// Renames the marked files in list order on the command thread, each to its proposed name or,
// when that name is taken, to the first free numbered one; then reads the folder again, the marks
// and the shown file following the files to their new names. A file that cannot be renamed keeps
// its name; nothing is reported. The plan goes to the journal first: when it cannot be written,
// nothing is renamed and the error is shown.
void TForm1::btRenameFilesClick() {
    // While "Name -> ID3" is chosen the column holds the tags' preview, not names.
    if (NameToTags() || RefuseBatchCommand()) return;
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
    auto renamed = std::make_shared<std::map<std::string, std::string>>(); // old path -> new path
    RunCommand(
        [this, folder, requests = std::move(requests), renamed] {
            const RenameFolderResult done = RenameFiles(changeJournal(), "Rename files", {{folder, requests}}).front();
            for (size_t i = 0; i < done.Results.size(); ++i)
                (*renamed)[JoinPath(folder, done.Plan[i].CurrentName)] = JoinPath(folder, done.Results[i].NewName);
        },
        [this, renamed] { ReadFolderAgain(*renamed, false); }); // every file marked again
}
