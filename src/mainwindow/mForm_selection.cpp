// The commands that set the marks of the file rows, and "Show Selected Only". None of them
// recomputes a proposed name.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/platform/file_io.h"
#include "core/tags/id3v1.h"
#include "mainwindow/background_work.h"

#include <QPushButton>

#include <memory>

using namespace brindlex;

namespace {
const QString kMark = QStringLiteral("x");
}

void TForm1::butSelAllClick() {
    for (int row = 1; row < Grid->RowCount(); ++row) Grid->setCell(0, row, kMark);
    ApplyRowFilter();
}

void TForm1::butDeSelAllClick() {
    for (int row = 1; row < Grid->RowCount(); ++row) Grid->setCell(0, row, QString());
    ApplyRowFilter();
}

void TForm1::butInvSelClick() {
    for (int row = 1; row < Grid->RowCount(); ++row)
        Grid->setCell(0, row, Grid->Cells(0, row).isEmpty() ? kMark : QString());
    ApplyRowFilter();
}

// Marks exactly the files without an ID3v1 tag; a file that cannot be read counts as untagged.
// The files may have changed since the scan, so each is read again, on the command thread as a
// batch command's files are (and not while one runs or a scan fills the grid). The marks change
// when all are read, on the rows that still show the same files, whose proposed names are made
// from the tags read from then on.
void TForm1::butSelNoTagClick() {
    if (Files.empty() || RefuseBatchCommand()) return;
    const std::string folder = CurrentFolder();
    auto files = std::make_shared<std::vector<ScannedFile>>(Files); // the command thread reads their tags anew
    commands_->Start(
        [folder, files](const BackgroundWork::Job& job) {
            for (ScannedFile& file : *files) {
                if (job.Cancelled()) return;
                file.Tag = ReadId3v1Tag(JoinPath(folder, file.Name));
            }
        },
        [this, folder, files] {
            for (std::size_t i = 0; i < files->size(); ++i) {
                const ScannedFile& file = (*files)[i];
                if (KeepTag(folder, static_cast<int>(i), file.Name, file.Tag))
                    Grid->setCell(0, static_cast<int>(i) + 1, file.Tag.IsTagged() ? QString() : kMark);
            }
            ApplyRowFilter();
            emit CommandFinished();
        });
}

// The toggle's state is the filter's state.
void TForm1::butShowOnlySelClick() {
    ShowSelectedOnly = butShowOnlySel->isChecked();
    ApplyRowFilter();
}

// Double-click toggles the mark of the current row.
void TForm1::GridClick() {
    ToggleMark(Grid->Row());
}

void TForm1::GridCheckBoxClick(int row) {
    ToggleMark(row);
}

// Space toggles the mark of every selected row (the current one when none is selected).
void TForm1::GridKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Space || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return;
    for (int row : Grid->SelectedRows()) ToggleMark(row);
    key = 0;
}

// An unmarked row vanishes at once while only marked rows are shown.
void TForm1::ToggleMark(int row) {
    if (row < 1 || row >= Grid->RowCount()) return;
    if (IsMarked(row)) {
        Grid->setCell(0, row, QString());
        if (ShowSelectedOnly) Grid->setRowHeights(row, 0);
    } else {
        Grid->setCell(0, row, kMark);
    }
}
