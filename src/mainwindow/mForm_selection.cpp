// The commands that set the marks of the file rows, and "Show Selected Only". None of them
// recomputes a proposed name.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/tags/id3v1.h"

#include <QPushButton>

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
void TForm1::butSelNoTagClick() {
    for (int row = 1; row < Grid->RowCount(); ++row)
        Grid->setCell(0, row, ReadId3v1Tag(FilePath(row)).IsTagged() ? QString() : kMark);
    ApplyRowFilter();
}

void TForm1::butShowOnlySelClick() {
    ShowSelectedOnly = !ShowSelectedOnly;
    butShowOnlySel->setChecked(ShowSelectedOnly);
    ApplyRowFilter();
}

// Double-click toggles the mark of the current row; an unmarked row vanishes at once while
// only marked rows are shown.
void TForm1::GridClick() {
    const int row = Grid->Row();
    if (row < 1) return;
    if (IsMarked(row)) {
        Grid->setCell(0, row, QString());
        if (ShowSelectedOnly) Grid->setRowHeights(row, 0);
    } else {
        Grid->setCell(0, row, kMark);
    }
}
