// Undo, Redo and History in the Edit menu, and the offer at start to roll back what a crash left
// half done. Every command that changes files has an entry in the change journal; undoing one
// puts its files back where they are still as the command left them, and is an entry itself, so
// Redo is the undo of an undo. After an undo the folder and the shown file are read again.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/batch/file_list.h"
#include "core/journal/journal.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/history_dialog.h"
#include "mainwindow/message_boxes.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include <map>
#include <set>

using namespace brindlex;

namespace {

QString FileNameOf(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.substr(path.rfind('/') + 1)));
}

// A menu item's text shows '&' only doubled.
QString MenuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void TForm1::ConnectUndo() {
    connect(actUndo, &QAction::triggered, this, [this] { actUndoClick(); });
    connect(actRedo, &QAction::triggered, this, [this] { actRedoClick(); });
    connect(actHistory, &QAction::triggered, this, [this] { actHistoryClick(); });
    // Another program (brindlex-cli) may have changed the journal since the last command.
    connect(menuEdit, &QMenu::aboutToShow, this, [this] { UpdateUndoActions(); });
    connect(this, &TForm1::CommandFinished, this, &TForm1::UpdateUndoActions);
}

void TForm1::UpdateUndoActions() {
    const std::optional<JournalEntryInfo> undo = changeJournal().UndoTarget();
    actUndo->setEnabled(undo.has_value());
    actUndo->setText(undo ? tr("&Undo \"%1\"").arg(MenuText(HistoryDialog::CommandText(*undo))) : tr("&Undo"));
    const std::optional<JournalEntryInfo> redo = changeJournal().RedoTarget();
    actRedo->setEnabled(redo.has_value());
    actRedo->setText(redo ? tr("&Redo \"%1\"").arg(MenuText(HistoryDialog::CommandText(*redo))) : tr("&Redo"));
}

// The journal is asked again here: the actions' state may be older than its last change.
void TForm1::actUndoClick() {
    if (const std::optional<JournalEntryInfo> undo = changeJournal().UndoTarget()) UndoEntry(undo->Id);
    UpdateUndoActions();
}

void TForm1::actRedoClick() {
    if (const std::optional<JournalEntryInfo> redo = changeJournal().RedoTarget()) UndoEntry(redo->Id);
    UpdateUndoActions();
}

void TForm1::actHistoryClick() {
    auto* dialog = new HistoryDialog(changeJournal(), [this](uint64_t id) { UndoEntry(id); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

bool TForm1::UndoRedoKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Z) return false;
    const bool undo = modifiers == Qt::ControlModifier;
    if (!undo && modifiers != (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (auto* box = qobject_cast<QComboBox*>(control)) edit = box->lineEdit();
    if (edit && !edit->isReadOnly() && (undo ? edit->isUndoAvailable() : edit->isRedoAvailable())) return false;
    undo ? actUndoClick() : actRedoClick();
    return true;
}

void TForm1::UndoEntry(uint64_t id) {
    if (RefuseBatchCommand()) return; // the files are being read or changed
    UndoResult result;
    const bool done = RunReportingErrors([&] { result = changeJournal().Undo(id); });
    // Also after an error: the undo may have restored some files before it.
    ReadFilesAfterUndo(result);
    if (done && result.AnySkipped()) {
        QString text = tr("These files were not restored:");
        for (const UndoFileResult& file : result.Files)
            if (file.Status == UndoFileStatus::Skipped)
                text += QStringLiteral("\n%1: %2").arg(FileNameOf(file.Path), CoreText(file.Reason));
        messageBoxes().showMessage(this, text);
    }
    UpdateUndoActions();
}

// The rows keep their marks under the names the undo gave back; files new to the folder are
// marked as a scan marks them. The shown file is shown again, read afresh.
void TForm1::ReadFilesAfterUndo(const UndoResult& result) {
    std::map<std::string, std::string> restoredPath;
    for (const UndoFileResult& file : result.Files)
        if (!file.RestoredPath.empty()) restoredPath[file.Path] = file.RestoredPath;
    auto afterUndo = [&](const std::string& path) {
        const auto restored = restoredPath.find(path);
        return restored == restoredPath.end() ? path : restored->second;
    };
    std::set<std::string> unmarked;
    for (int row = 1; row <= FileRowCount(); ++row)
        if (!IsMarked(row)) unmarked.insert(afterUndo(FilePath(row)));
    const std::string shown = CurrentFile.empty() ? std::string() : afterUndo(CurrentFile);

    StartScan([this, unmarked = std::move(unmarked), shown] {
        int shownRow = 0;
        for (int row = 1; row <= FileRowCount(); ++row) {
            const std::string path = FilePath(row);
            if (unmarked.count(path)) Grid->setCell(0, row, QString());
            if (path == shown) shownRow = row;
        }
        ApplyRowFilter();
        if (shownRow == 0) {
            ShowDetailsAfterFolderChange();
            return;
        }
        {
            const QSignalBlocker quiet(Grid); // shown once, below, also when the row stays the same
            Grid->setRow(shownRow);
        }
        GridSelectCell(1, shownRow);
    });
}

void TForm1::OfferRollback() {
    const std::vector<JournalEntryInfo> interrupted = changeJournal().InterruptedEntries();
    if (interrupted.empty()) return;
    QString commands;
    for (const JournalEntryInfo& entry : interrupted)
        commands += tr("\n\"%1\" (files: %2)").arg(HistoryDialog::CommandText(entry)).arg(entry.FileCount);
    if (!messageBoxes().askYesNo(this, tr("Unfinished changes"),
                                 tr("Brindlex was stopped while it changed files:%1\n\n"
                                    "Do you want to roll these changes back?")
                                     .arg(commands)))
        return;
    // The newest first, as undoing one after the other goes back in time.
    for (auto entry = interrupted.rbegin(); entry != interrupted.rend(); ++entry) UndoEntry(entry->Id);
}
