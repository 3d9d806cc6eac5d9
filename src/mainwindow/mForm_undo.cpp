// Undo, Redo and History in the Edit menu, and the offer at start to roll back what a crash left
// half done. Every command that changes files has an entry in the change journal; undoing one
// puts its files back where they are still as the command left them, and is an entry itself, so
// Redo is the undo of an undo. After an undo the folder and the shown file are read again.
#include "mainwindow/mForm.h"

#include "core/commands/undo.h"
#include "core/journal/journal.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/history_dialog.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/path_edit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>

#include <map>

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
    TrackTyping();
}

void TForm1::UpdateUndoActions() {
    // A command ran (or the menu shows what Undo does): typing before it is no longer the last
    // thing Ctrl+Z takes back.
    typedBox_ = nullptr;
    const std::optional<JournalEntryInfo> undo = changeJournal().UndoTarget();
    actUndo->setEnabled(undo.has_value());
    actUndo->setText(undo ? tr("&Undo \"%1\"").arg(MenuText(HistoryDialog::CommandText(*undo))) : tr("&Undo"));
    const std::optional<JournalEntryInfo> redo = changeJournal().RedoTarget();
    actRedo->setEnabled(redo.has_value());
    actRedo->setText(redo ? tr("&Redo \"%1\"").arg(MenuText(HistoryDialog::CommandText(*redo))) : tr("&Redo"));
}

// The journal is asked again here: the actions' state may be older than its last change.
// The target is taken when the undo runs: an undo queued behind a command undoes that command.
void TForm1::actUndoClick() {
    RunUndo([](Journal& journal) {
        std::optional<UndoResult> done = UndoLast(journal);
        return done ? std::vector<UndoResult>{std::move(*done)} : std::vector<UndoResult>{};
    });
}

void TForm1::actRedoClick() {
    RunUndo([](Journal& journal) {
        std::optional<UndoResult> done = RedoLast(journal);
        return done ? std::vector<UndoResult>{std::move(*done)} : std::vector<UndoResult>{};
    });
}

void TForm1::actHistoryClick() {
    auto* dialog = new HistoryDialog(
        changeJournal(),
        [this](uint64_t id, std::function<void()> done) {
            RunUndo([id](Journal& journal) { return std::vector<UndoResult>{brindlex::UndoEntry(journal, id)}; },
                    std::move(done));
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Typing in a box makes it the typed box until the focus leaves it or a command runs.
void TForm1::TrackTyping() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { typedBox_ = edit; });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!typedBox_ || now == typedBox_) return;
        // An editable box has the focus itself and hands it to its edit.
        auto* box = qobject_cast<QComboBox*>(now);
        if (!box || box->lineEdit() != typedBox_) typedBox_ = nullptr;
    });
}

bool TForm1::UndoRedoKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Z) return false;
    const bool undo = modifiers == Qt::ControlModifier;
    if (!undo && modifiers != (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (auto* box = qobject_cast<QComboBox*>(control)) edit = box->lineEdit();
    if (edit && edit == typedBox_ && (undo ? edit->isUndoAvailable() : edit->isRedoAvailable())) {
        if (auto* path = qobject_cast<PathEdit*>(edit))
            path->TakeBack(!undo); // a path taken back is no folder change
        else
            undo ? edit->undo() : edit->redo();
        typedBox_ = edit; // taking typing back is typing too
        return true;
    }
    undo ? actUndoClick() : actRedoClick();
    return true;
}

void TForm1::RunUndo(std::function<std::vector<UndoResult>(Journal&)> undo, std::function<void()> after) {
    if (Scanning()) { // the files are being read
        QApplication::beep();
        return;
    }
    auto results = std::make_shared<std::vector<UndoResult>>();
    RunCommand([this, undo = std::move(undo), results] { *results = undo(changeJournal()); },
               [this, results, after = std::move(after)] {
                   // The rows keep their marks under the names the undo gave back; the shown file
                   // is shown again, read afresh.
                   std::map<std::string, std::string> restored;
                   QStringList skipped;
                   for (const UndoResult& result : *results)
                       for (const UndoFileResult& file : result.Files) {
                           if (!file.RestoredPath.empty()) restored[file.Path] = file.RestoredPath;
                           if (file.Status == UndoFileStatus::Skipped)
                               skipped << QStringLiteral("%1: %2").arg(FileNameOf(file.Path), UndoSkipWindowText(file));
                       }
                   ReadFolderAgain(restored);
                   if (!skipped.isEmpty()) messageBoxes().showList(this, tr("These files were not restored:"), skipped);
                   if (after) after();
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
    std::vector<uint64_t> ids;
    for (auto entry = interrupted.rbegin(); entry != interrupted.rend(); ++entry) ids.push_back(entry->Id);
    RunUndo([ids](Journal& journal) {
        std::vector<UndoResult> done;
        for (const uint64_t id : ids) done.push_back(brindlex::UndoEntry(journal, id));
        return done;
    });
}
