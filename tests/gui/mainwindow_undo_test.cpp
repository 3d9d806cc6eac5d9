// Undo, Redo and History in the window, on real files with the window's own journal (each case
// has its own XDG_STATE_HOME): the files on disk, the file list and the shown file after an undo,
// Ctrl+Z left to a text box only for typing of its own, a History row chosen through its table
// interface, a file changed since a command (skipped and told), and the offer at start to roll
// back a command a crash cut short. The window speaks English here, its texts' source language.
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "core/batch/multi_writer.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/tags/id3v1.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/history_dialog.h"
#include "mainwindow/typing_limit_edit.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace brindlex;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

const std::string kEnglish = "[Settings]\nLanguage=en\n";

// A window over the folder, active (so its shortcuts reach it), with the focus in the grid.
struct UndoWindow {
    explicit UndoWindow(const TempDir& folder) {
        w.selectFolder(folder.path());
        w.form().activateWindow();
        if (!QTest::qWaitForWindowActive(&w.form())) qWarning("the window did not become active");
        w->Grid->setFocus();
    }
    // The keys wait for the command or scan under way (Undo waits its turn, with a beep), and
    // then for the folder to be read again after the undo.
    void ctrlZ(QWidget* to = nullptr) { keyZ(to ? to : w->Grid, Qt::ControlModifier); }
    void ctrlShiftZ() { keyZ(w->Grid, Qt::ControlModifier | Qt::ShiftModifier); }
    void keyZ(QWidget* to, Qt::KeyboardModifiers modifiers) {
        if (!w.waitForCommand() || !w.waitForScan()) QFAIL("the window stayed busy");
        QTest::keyClick(to, Qt::Key_Z, modifiers);
        if (!w.waitForWork()) QFAIL("the folder was not read again");
    }
    WindowUnderTest w{kEnglish};
};

// Save Tags (title "Cut short") over the files in a child process that is killed (SIGKILL) after
// the writes, before its journal entry is closed: the journal under `stateHome` then holds an
// interrupted entry, as a crash leaves it.
void SaveTagsKilledPartWay(const std::string& stateHome, const std::vector<std::string>& files) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        Journal journal(JournalFolder());
        MultiTagFields fields;
        fields.Title = "Cut short";
        const std::unique_ptr<JournalEntry> entry = journal.Begin("Save Tags", files);
        WriteMultiTags(files, fields, entry.get());
        ::kill(::getpid(), SIGKILL);
        ::_exit(1); // not reached
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The Edit menu's texts as the user sees them when the menu opens.
QStringList EditMenuTexts(WindowUnderTest& w) {
    emit w->menuEdit->aboutToShow();
    return {w->actUndo->isEnabled() ? w->actUndo->text() : QStringLiteral("-"),
            w->actRedo->isEnabled() ? w->actRedo->text() : QStringLiteral("-")};
}

} // namespace

class MainWindowUndoTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RealMp3Audio(1, 32, 22050, true); } // the audio is made once, before any window

    // The designed start of the multi-file editor (five checked, empty fields) blanks them in
    // every marked file; Ctrl+Z brings the files and the shown tag back, Ctrl+Shift+Z the change.
    void ctrlZUndoesSaveTagsAndCtrlShiftZRedoesIt() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Song", "Band", "Record", "1999", "fine", 3, 17));
        WriteMp3(music.file("b.mp3"));
        const Bytes a0 = ReadBytes(music.file("a.mp3")), b0 = ReadBytes(music.file("b.mp3"));
        UndoWindow u(music);
        WindowUnderTest& w = u.w;
        QCOMPARE(EditMenuTexts(w), (QStringList{"-", "-"}));

        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(music.file("b.mp3")) != b0, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(music.file("a.mp3")) != a0, 60000);
        const Bytes a1 = ReadBytes(music.file("a.mp3")), b1 = ReadBytes(music.file("b.mp3"));
        QTRY_COMPARE_WITH_TIMEOUT(EditMenuTexts(w), (QStringList{"&Undo \"Save Tags\"", "-"}), 60000);

        w->Grid->setFocus();
        u.ctrlZ();
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b0);
        QCOMPARE(w.access().CurrentFile(), music.file("a.mp3"));
        QCOMPARE(w->edArtistS->text(), QStringLiteral("Band"));
        QCOMPARE(w->edCommentS->text(), QStringLiteral("fine"));
        QCOMPARE(EditMenuTexts(w), (QStringList{"-", "&Redo \"Save Tags\""}));

        u.ctrlShiftZ();
        QCOMPARE(ReadBytes(music.file("a.mp3")), a1);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b1);
        QCOMPARE(w->edArtistS->text(), QString());
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Song"));
        QCOMPARE(EditMenuTexts(w), (QStringList{"&Undo \"Save Tags\"", "-"}));
        QVERIFY2(w.boxes.messages.isEmpty(), qPrintable(w.boxes.messages.join('\n')));
    }

    // Two Save Tags one after the other: Ctrl+Z twice gives the files back as they were before
    // both, byte for byte (the second undo accepts the state the first one left), and
    // Ctrl+Shift+Z twice brings both commands back.
    void ctrlZTwiceUndoesTwoSaveTags() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Song", "Band", "Record", "1999", "fine", 3, 17));
        WriteMp3(music.file("b.mp3"));
        const Bytes a0 = ReadBytes(music.file("a.mp3")), b0 = ReadBytes(music.file("b.mp3"));
        UndoWindow u(music);
        WindowUnderTest& w = u.w;
        const auto saveTags = [&] {
            QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
            QVERIFY(w.waitForCommand());
        };
        saveTags();  // the designed start: five fields checked and empty
        const Bytes a1 = ReadBytes(music.file("a.mp3")), b1 = ReadBytes(music.file("b.mp3"));
        QVERIFY(a1 != a0);
        w->cbTitle->setChecked(true);
        w->edTitle->setText(QStringLiteral("Second"));
        saveTags();
        const Bytes a2 = ReadBytes(music.file("a.mp3")), b2 = ReadBytes(music.file("b.mp3"));
        QVERIFY(a2 != a1);

        u.ctrlZ();
        QCOMPARE(ReadBytes(music.file("a.mp3")), a1);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b1);
        u.ctrlZ();
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b0);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Song"));
        QCOMPARE(EditMenuTexts(w), (QStringList{"-", "&Redo \"Save Tags\""}));

        u.ctrlShiftZ();
        u.ctrlShiftZ();
        QCOMPARE(ReadBytes(music.file("a.mp3")), a2);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b2);
        QVERIFY2(w.boxes.messages.isEmpty(), qPrintable(w.boxes.messages.join('\n')));
    }

    // In a text box with typing to take back, Ctrl+Z is the box's own; once it has none, the
    // window's.
    void ctrlZInATextBoxUndoesTheTypingFirst() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Old", "Band", ""));
        const Bytes before = ReadBytes(music.file("a.mp3"));
        UndoWindow u(music);
        WindowUnderTest& w = u.w;
        w->edTitleS->setFocus();
        QTRY_VERIFY(w->edTitleS->hasFocus());
        w->edTitleS->selectAll();
        QTest::keyClicks(w->edTitleS, QStringLiteral("New"));
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton);
        const Bytes saved = ReadBytes(music.file("a.mp3"));
        QVERIFY(saved != before);

        w->edTitleS->setFocus();
        QTRY_VERIFY(w->edTitleS->hasFocus());
        w->edTitleS->setText(QStringLiteral("Typed")); // as shown: nothing to take back
        QTest::keyClicks(w->edTitleS, QStringLiteral("xy"));
        u.ctrlZ(w->edTitleS);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Typed")); // the typing went back, the file stays
        QCOMPARE(ReadBytes(music.file("a.mp3")), saved);
        QVERIFY(!w->edTitleS->isUndoAvailable());

        u.ctrlZ(w->edTitleS); // nothing typed is left to take back: the save is undone
        QCOMPARE(ReadBytes(music.file("a.mp3")), before);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Old"));
        QVERIFY(w->edTitleS->hasFocus());
    }

    // A toolbar button takes no focus: after "Remove ID3v2 tags" the focus is still in the folder
    // box where a path was typed, and Ctrl+Z there undoes the command, not the typing. Typing
    // taken back later goes back in the box only: the path it brings back opens no folder.
    void ctrlZAfterAToolbarButtonUndoesTheCommand() {
        TempDir music, other;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "Song"}});
        const Bytes a0 = ReadBytes(music.file("a.mp3"));
        UndoWindow u(other);
        WindowUnderTest& w = u.w;
        QLineEdit* path = w->cbCurrentDir->lineEdit();
        w->cbCurrentDir->setFocus();
        QTRY_VERIFY(w->cbCurrentDir->hasFocus());
        path->selectAll();
        QTest::keyClicks(w->cbCurrentDir, Q(music.path()));
        QTest::keyClick(w->cbCurrentDir, Qt::Key_Return);
        QVERIFY(w.waitForScan());
        QCOMPARE(w->DirList->SelectedPath(), Q(music.path()));
        const QStringList history = Items(w->cbCurrentDir);

        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(!StartsWithId3v2(music.file("a.mp3")));
        QCOMPARE(w.form().focusWidget(), static_cast<QWidget*>(w->cbCurrentDir));

        u.ctrlZ(w->cbCurrentDir);
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(path->text(), Q(music.path()));
        QCOMPARE(w->DirList->SelectedPath(), Q(music.path()));
        QCOMPARE(Items(w->cbCurrentDir), history);

        // Typing the other folder's path goes there (it is in the history); taking the typing
        // back shows the music folder's path again but stays in the other folder.
        path->selectAll();
        QTest::keyClicks(w->cbCurrentDir, Q(other.path()));
        QVERIFY(w.waitForScan());
        QCOMPARE(w->DirList->SelectedPath(), Q(other.path()));
        QSignalSpy scans(&w.form(), &TForm1::FolderScanned);
        QTest::keyClick(w->cbCurrentDir, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(path->text(), Q(music.path()));
        QVERIFY(!w.form().Scanning());
        QCOMPARE(scans.count(), 0);
        QCOMPARE(w->DirList->SelectedPath(), Q(other.path()));
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0); // the journal's Redo was not touched either
    }

    // A row of the History list selected through its table interface (as a screen reader selects
    // it) is the entry Undo acts on.
    void historyRowSelectedThroughTheTableIsUndone() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("B", "", ""));
        const Bytes a0 = ReadBytes(music.file("a.mp3"));
        UndoWindow u(music);
        WindowUnderTest& w = u.w;
        w->edTitleS->setText(QStringLiteral("A saved"));
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton); // "Save tag" on a.mp3
        w->edTitleS->setText(QStringLiteral("B saved"));
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton); // "Save tag" on b.mp3
        const Bytes b1 = ReadBytes(music.file("b.mp3"));

        w->actHistory->trigger();
        auto* dialog = w.form().findChild<HistoryDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog->entryList());
        QCOMPARE(list->text(QAccessible::Name), HistoryDialog::tr("Commands"));
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog->fileList())->text(QAccessible::Name),
                 HistoryDialog::tr("Files of the selected command"));
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table);
        table->unselectRow(0);
        QVERIFY(table->selectRow(1)); // the older command, a.mp3's
        QCOMPARE(dialog->fileList()->item(0)->text(), Q(music.file("a.mp3")));
        QTest::mouseClick(dialog->undoButton(), Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b1);
        dialog->close();
    }

    // The names come back, the grid shows them with the marks they had, and the shown file is
    // shown under its old name.
    void undoOfRenameFilesRestoresTheNamesAndTheGrid() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("One", "Band", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("Two", "Band", ""));
        WriteMp3(music.file("c.mp3"), MakeTrailer("One", "Band", "")); // proposes the same name as a.mp3
        const Bytes a0 = ReadBytes(music.file("a.mp3"));
        UndoWindow u(music);
        WindowUnderTest& w = u.w;
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(music.Names(),
                                  (std::vector<std::string>{"Band - One.mp3", "Band - One_001.mp3", "Band - Two.mp3"}),
                                  60000);
        QTRY_COMPARE_WITH_TIMEOUT(w.column(1), (QStringList{"Band - One.mp3", "Band - One_001.mp3", "Band - Two.mp3"}),
                                  60000);
        w.setMarks({1, 2}); // "Band - Two.mp3" (b.mp3) unmarked
        w->Grid->setRow(2);
        w->Grid->setRow(1);
        QCOMPARE(w.access().CurrentFile(), music.file("Band - One.mp3"));

        w->Grid->setFocus();
        u.ctrlZ();
        QCOMPARE(music.Names(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(w.column(1), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
        QCOMPARE(w.marks(), (QStringList{"x", "", "x"}));
        QCOMPARE(w.column(2), (QStringList{"Band - One.mp3", "Band - Two.mp3", "Band - One.mp3"}));
        QCOMPARE(w.access().CurrentFile(), music.file("a.mp3"));
        QCOMPARE(w->Grid->Row(), 1);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("One"));
        QVERIFY2(w.boxes.messages.isEmpty(), qPrintable(w.boxes.messages.join('\n')));
    }

    // Two commands; the History dialog undoes the older one, then shows it undone and its
    // Undo button disabled.
    void historyUndoesAChosenOlderEntry() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("B", "", ""));
        const Bytes a0 = ReadBytes(music.file("a.mp3"));
        UndoWindow u(music);
        WindowUnderTest& w = u.w;
        w->edTitleS->setText(QStringLiteral("A saved"));
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton); // "Save tag" on a.mp3, then b.mp3 is shown
        QCOMPARE(ReadId3v1Tag(music.file("a.mp3")).Title, std::string("A saved"));
        w.setMarks({2});
        w->cbTitle->setChecked(true);
        w->edTitle->setText(QStringLiteral("B saved"));
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton); // "Save Tags" on b.mp3 only
        QVERIFY(w.waitForCommand());
        QTRY_COMPARE_WITH_TIMEOUT(ReadId3v1Tag(music.file("b.mp3")).Title, std::string("B saved"), 60000);
        const Bytes b1 = ReadBytes(music.file("b.mp3"));

        w->actHistory->trigger();
        auto* dialog = w.form().findChild<HistoryDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QTreeWidget* entries = dialog->entryList();
        QCOMPARE(entries->topLevelItemCount(), 2);
        QCOMPARE(entries->topLevelItem(0)->text(HistoryDialog::ColumnCommand), QStringLiteral("Save Tags"));
        QCOMPARE(entries->topLevelItem(1)->text(HistoryDialog::ColumnCommand), QStringLiteral("Save tag"));
        QCOMPARE(entries->topLevelItem(1)->text(HistoryDialog::ColumnFiles), QStringLiteral("1"));
        QCOMPARE(entries->topLevelItem(1)->text(HistoryDialog::ColumnState), QStringLiteral("done"));
        QCOMPARE(entries->currentItem(), entries->topLevelItem(0));
        QCOMPARE(dialog->fileList()->count(), 1);
        QCOMPARE(dialog->fileList()->item(0)->text(), Q(music.file("b.mp3")));

        // By the keyboard: down to the older entry, Alt+U.
        QTRY_VERIFY(entries->hasFocus());
        QTest::keyClick(entries, Qt::Key_Down);
        QCOMPARE(dialog->fileList()->item(0)->text(), Q(music.file("a.mp3")));
        QVERIFY(dialog->undoButton()->isEnabled());
        QTest::keyClick(entries, Qt::Key_U, Qt::AltModifier);
        QTRY_COMPARE(entries->topLevelItemCount(), 3); // a mnemonic clicks its button a moment later
        QVERIFY(w.waitForWork());
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b1);
        QCOMPARE(w.access().CurrentFile(), music.file("b.mp3"));

        QCOMPARE(entries->currentItem()->text(HistoryDialog::ColumnCommand), QStringLiteral("Save tag"));
        QCOMPARE(entries->currentItem()->text(HistoryDialog::ColumnState), QStringLiteral("undone"));
        QVERIFY(!dialog->undoButton()->isEnabled());
        const QString older = entries->currentItem()->text(HistoryDialog::ColumnNumber);
        QCOMPARE(entries->topLevelItem(0)->text(HistoryDialog::ColumnState), QStringLiteral("undo of no. %1").arg(older));
        QCOMPARE(entries->topLevelItem(0)->text(HistoryDialog::ColumnCommand), QStringLiteral("Save tag"));
        QTest::keyClick(entries, Qt::Key_Escape);
        QTRY_VERIFY(!w.form().findChild<HistoryDialog*>());
        QVERIFY2(w.boxes.messages.isEmpty(), qPrintable(w.boxes.messages.join('\n')));
    }

    // A file changed after the command is left as it is and named in one message; the others
    // are restored.
    void fileChangedSinceIsSkippedAndTold() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "Band", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("B", "Band", ""));
        const Bytes a0 = ReadBytes(music.file("a.mp3"));
        UndoWindow u(music);
        WindowUnderTest& w = u.w;
        const Bytes b0 = ReadBytes(music.file("b.mp3"));
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(music.file("a.mp3")) != a0 && ReadBytes(music.file("b.mp3")) != b0, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(w->actUndo->isEnabled(), 60000);

        WriteMp3(music.file("b.mp3"), MakeTrailer("Someone else's", "", "")); // another program's change
        const Bytes changed = ReadBytes(music.file("b.mp3"));
        u.ctrlZ();
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(ReadBytes(music.file("b.mp3")), changed);
        QCOMPARE(w.boxes.messages.size(), 1);
        QVERIFY2(w.boxes.messages[0].startsWith(QStringLiteral("These files were not restored:\nb.mp3: ")),
                 qPrintable(w.boxes.messages[0]));
        QVERIFY(!w.boxes.messages[0].contains(QStringLiteral("a.mp3")));
    }

    // At start the window offers to roll back a command a crash cut short; yes restores the files.
    void rollbackOfferedAtStartRestoresTheFiles() {
        TempDir music, state;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "Band", ""));
        WriteMp3(music.file("b.mp3"));
        const Bytes a0 = ReadBytes(music.file("a.mp3")), b0 = ReadBytes(music.file("b.mp3"));
        SaveTagsKilledPartWay(state.path(), {music.file("a.mp3"), music.file("b.mp3")});
        QCOMPARE(ReadId3v1Tag(music.file("b.mp3")).Title, std::string("Cut short"));

        WindowUnderTest w(kEnglish, true, state.path());
        QTRY_COMPARE_WITH_TIMEOUT(w.boxes.questions.size(), 1, 60000);
        QVERIFY2(w.boxes.questions[0].contains(QStringLiteral("\"Save Tags\" (files: 2)")), qPrintable(w.boxes.questions[0]));
        QVERIFY(w.waitForWork());
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b0);
        QVERIFY2(w.boxes.messages.isEmpty(), qPrintable(w.boxes.messages.join('\n')));
        emit w->menuEdit->aboutToShow();
        QVERIFY(!w->actUndo->isEnabled()); // rolled back: nothing left to undo
        QVERIFY(w->actRedo->isEnabled());
    }

    // No leaves the files as the crash left them; the offer comes again at the next start, and
    // Ctrl+Z rolls back meanwhile.
    void rollbackDeclinedIsOfferedAgain() {
        TempDir music, state;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "Band", ""));
        const Bytes a0 = ReadBytes(music.file("a.mp3"));
        SaveTagsKilledPartWay(state.path(), {music.file("a.mp3")});
        const Bytes cut = ReadBytes(music.file("a.mp3"));
        // The window answers the question while it shows: its answer is set before.
        auto startDeclining = [&](WindowUnderTest& w) {
            w.boxes.answer = false;
            w.form().show();
            QTRY_COMPARE_WITH_TIMEOUT(w.boxes.questions.size(), 1, 60000);
        };
        {
            WindowUnderTest w(kEnglish, false, state.path());
            startDeclining(w);
            QCOMPARE(ReadBytes(music.file("a.mp3")), cut);
        }
        WindowUnderTest w(kEnglish, false, state.path());
        startDeclining(w);
        w.selectFolder(music.path());
        w.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        w->Grid->setFocus();
        QTest::keyClick(w->Grid, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.waitForWork());
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("A"));
    }
};

QTEST_MAIN(MainWindowUndoTest)
#include "mainwindow_undo_test.moc"
