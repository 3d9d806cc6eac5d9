// The folder scan and the file grid: row r shows FileNames[r - 1], with its mark in column 0
// ("x" when marked), its present name in column 1 and its proposed name in column 2.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "core/batch/file_list.h"
#include "core/batch/proposed_name.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "mainwindow/typing_limit_edit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

using namespace brindlex;

namespace {

const QString kMark = QStringLiteral("x");
constexpr int kRepaintEvery = 10;

QString FileNameText(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

} // namespace

std::string TForm1::CurrentFolder() const {
    return QFile::encodeName(DirList->SelectedPath()).toStdString();
}

std::string TForm1::FilePath(int row) const {
    return JoinPath(CurrentFolder(), FileNames[row - 1]);
}

bool TForm1::IsMarked(int row) const {
    return Grid->Cells(0, row) == kMark;
}

int TForm1::FileRowCount() const {
    return Grid->RowCount() - 1;
}

// A different folder became current: record it, scan it, fill the grid with every file marked
// and show the first file.
void TForm1::DirChange() {
    if (filling_) { // a folder change while the grid fills: scan again once the fill stops
        rescanPending_ = true;
        return;
    }
    const QString path = DirList->SelectedPath();
    RecordFolderHistory(path);
    FileNames = ListFiles(QFile::encodeName(path).toStdString(), "mp3");
    FillGrid(NamePattern, true);
    ApplyRowFilter();
    ShowDetailsAfterFolderChange();
}

// Reads the current folder again after the files were renamed; the folder history, the filter,
// the current row and the shown file stay.
void TForm1::DirListChange() {
    const int row = Grid->Row();
    FileNames = ListFiles(CurrentFolder(), "mp3");
    FillGrid(NamePattern, true);
    const QSignalBlocker quiet(Grid); // keeping the row is not a new selection
    Grid->setRow(std::min(row, FileRowCount()));
}

void TForm1::WriteGridCaptions() {
    Grid->setCell(0, 0, tr("Sel"));
    Grid->setCell(1, 0, tr("Old name"));
    Grid->setCell(2, 0, tr("New name"));
}

// Rebuilds the grid from FileNames. resetMarks: mark every row and compute every proposed
// name (after a scan); otherwise keep the marks and recompute the names of marked rows only.
// The grid is hidden while it fills; the panel behind it counts the files.
void TForm1::FillGrid(const std::string& pattern, bool resetMarks) {
    const int count = static_cast<int>(FileNames.size());
    if (count == 0) {
        Grid->hide();
        Grid->setRowCount(1);
        return;
    }
    filling_ = true;
    panFiles->setText(tr("Searching for files..."));
    Grid->hide();
    panFiles->repaint();

    const std::string folder = CurrentFolder();
    const NameRules rules{pattern, FromUtf8(edNoChange->text().toStdString()), CaseModes()};
    if (resetMarks) {
        Grid->setRowCount(1); // drops every old cell
        WriteGridCaptions();
    }
    Grid->setRowCount(count + 1);
    for (int row = 1; row <= count; ++row) {
        const std::string& name = FileNames[row - 1];
        Grid->setCell(1, row, FileNameText(name));
        if (resetMarks) Grid->setCell(0, row, kMark);
        panFiles->setText(QString::number(row));
        if (row % kRepaintEvery == 0) {
            panFiles->repaint();
            // Keeps the window alive (painting, the window manager's pings) during a long
            // scan; the user's input waits until the fill is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (rescanPending_) break;
        }
        if (IsMarked(row)) Grid->setCell(2, row, FileNameText(ProposedName(folder, name, rules)));
        Grid->setRowHeights(row, kRowHeight);
    }
    Grid->show();
    // Seen the next time the grid is hidden; its Polish text differs from the start-up caption's.
    panFiles->setText(tr("No mp3 files.", "the file area once a folder had files"));
    filling_ = false;
    if (rescanPending_) {
        rescanPending_ = false;
        QTimer::singleShot(0, this, [this] { DirChange(); });
    }
}

// Shows every marked row; unmarked rows only while "Show Selected Only" is up. A hidden row
// keeps its cells and its mark.
void TForm1::ApplyRowFilter() {
    for (int row = 1; row < Grid->RowCount(); ++row)
        Grid->setRowHeights(row, IsMarked(row) || !ShowSelectedOnly ? kRowHeight : 0);
}

// After a folder change no file is shown until the first row becomes current.
void TForm1::ShowDetailsAfterFolderChange() {
    CurrentFile.clear();
    if (FileRowCount() > 0) {
        Grid->setRow(1);
        return;
    }
    for (QLineEdit* edit : {static_cast<QLineEdit*>(edTitleS), static_cast<QLineEdit*>(edArtistS),
                            static_cast<QLineEdit*>(edAlbumS), static_cast<QLineEdit*>(edCommentS),
                            static_cast<QLineEdit*>(edYearS), static_cast<QLineEdit*>(edTrackS)})
        edit->clear();
    edGenreS->setCurrentIndex(-1);
    // No file is shown, so nothing of the previous folder's file stays on the information panel.
    labFileInfo->clear();
    DescribeShownFile(QString());
    ShowId3v2Found(false);
}
