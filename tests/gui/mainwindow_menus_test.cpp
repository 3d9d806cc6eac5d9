// The menu bar: where it is, its commands by their shortcuts and by Alt with the underlined
// letters, "Show Selected Only" shared with the toggle button, the hidden folders, the
// shortcuts table and the Info page's addresses.
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "core/version.h"
#include "gui/support/mainwindow_support.h"

#include <QAction>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using namespace brindlex;

namespace {

// TempDir paths come as std::string while the window reports QString, so comparisons convert
// first.
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// The window, active, so its shortcuts reach it.
void Activate(WindowUnderTest& w) {
    // Shortcuts and Alt letters only reach an active window, so tests that press keys on the form
    // call this first. qWaitForWindowActive waits until the form has really become active.
    w.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.form()));
}

} // namespace

class MainWindowMenusTest : public QObject {
    Q_OBJECT

private slots:
    // Four menus above the pages; each command has an underlined letter.
    void menuBarAbovePages() {
        WindowUnderTest w;
        QVERIFY(w->MainMenu->isVisible());
        // The menu bar's bottom edge, in form coordinates, must not lie below the top of the
        // pages, so the bar sits above them without overlap.
        const int menuBottom = w->MainMenu->mapTo(&w.form(), QPoint(0, w->MainMenu->height())).y();
        QVERIFY(menuBottom <= w->PageControl1->mapTo(&w.form(), QPoint(0, 0)).y());
        QStringList titles;
        for (QAction* menu : w->MainMenu->actions()) titles << menu->text();
        // Titles are compared with their ampersands, which mark the underlined letters.
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));

        // Each entry ties a command to the menu that must hold it, to its text with the underlined
        // letter and to its shortcut. An empty QKeySequence means the command has none.
        const struct {
            QAction* action;
            QMenu* menu;
            QString text;
            QKeySequence shortcut;
        } commands[] = {
            {w->actOpenFolder, w->menuFile, "&Open Folder...", QKeySequence("Ctrl+O")},
            {w->actQuit, w->menuFile, "&Quit", QKeySequence("Ctrl+Q")},
            {w->actUndo, w->menuEdit, "&Cofnij", QKeySequence("Ctrl+Z")},
            {w->actRedo, w->menuEdit, "&Ponów", QKeySequence("Ctrl+Shift+Z")},
            {w->actHistory, w->menuEdit, "&Historia...", QKeySequence()},
            {w->actShowSelectedOnly, w->menuView, "Show &Selected Only", QKeySequence()},
            {w->actHiddenFolders, w->menuView, "Show &Hidden Folders", QKeySequence()},
            {w->actRefresh, w->menuView, "&Refresh", QKeySequence("F5")},
            {w->actShortcuts, w->menuHelp, "&Keyboard shortcuts", QKeySequence("F1")},
            {w->actAbout, w->menuHelp, "&About", QKeySequence()},
        };
        for (const auto& c : commands) {
            QCOMPARE(c.action->text(), c.text);
            QCOMPARE(c.action->shortcut(), c.shortcut);
            // contains compares the action object itself, so an action with the same text in a
            // different menu would not pass.
            QVERIFY(c.menu->actions().contains(c.action));
        }
    }

    // The bar's buttons are Tab stops, so the keyboard reaches each of them.
    void barButtonsTakeTheFocusByTab() {
        WindowUnderTest w;
        const QList<QAbstractButton*> buttons = w->Panel2->findChildren<QAbstractButton*>();
        // The bar needs at least six buttons, and every button found is checked, not just six of
        // them.
        QVERIFY(buttons.size() >= 6);
        // StrongFocus and TabFocus both carry the TabFocus bit, while NoFocus and ClickFocus fail
        // here.
        for (QAbstractButton* button : buttons)
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->objectName()));
    }

    void ctrlOOpensTheChosenFolder() {
        TempDir root;
        WriteMp3(root.file("a.mp3"));
        TempDir other;
        WindowUnderTest w;
        // Selecting a folder first gives the folder chooser a start folder to record.
        w.selectFolder(other.path());
        Activate(w);
        w.boxes.folderAnswer = QString(); // cancelled: nothing changes
        QTest::keyClick(&w.form(), Qt::Key_O, Qt::ControlModifier);
        // The chooser opens at the folder already selected, and an empty answer leaves the tree's
        // selection as it was.
        QCOMPARE(w.boxes.folderStarts, QStringList{Text(other.path())});
        QCOMPARE(w->DirList->SelectedPath(), Text(other.path()));

        w.boxes.folderAnswer = Text(root.path());
        QTest::keyClick(&w.form(), Qt::Key_O, Qt::ControlModifier);
        // The second Ctrl+O opens the chooser again, so two starts are recorded.
        QCOMPARE(w.boxes.folderStarts.size(), 2);
        QCOMPARE(w->DirList->SelectedPath(), Text(root.path()));
        // The file list is only read once the scan of the chosen folder has finished.
        QVERIFY(w.waitForScan());
        QCOMPARE(w.access().FileNames(), std::vector<std::string>{"a.mp3"});
        // The chosen path is placed first in cbCurrentDir.
        QCOMPARE(w->cbCurrentDir->itemText(0), Text(root.path()));
        // A successful open shows no message.
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // F1 shows the shortcuts as a table: each key in the first column, its description in the
    // second, so every description starts at the same place however wide its keys are.
    void helpShowsTheShortcutsAndTheVersion() {
        WindowUnderTest w;
        Activate(w);
        QTest::keyClick(&w.form(), Qt::Key_F1);
        QCOMPARE(w.boxes.messages.size(), 1);
        QTextDocument shown;
        // Parsing the message as HTML lets the test check the table's structure instead of its raw
        // text.
        shown.setHtml(w.boxes.messages[0]);
        QTextTable* table = nullptr;
        // The first table among the top-level frames is the one checked, and any later table is
        // ignored.
        for (QTextFrame* frame : shown.rootFrame()->childFrames())
            if (!table) table = qobject_cast<QTextTable*>(frame);
        QVERIFY(table);
        QCOMPARE(table->columns(), 2);
        QStringList keys;
        for (int row = 0; row < table->rows(); ++row) {
            const QString key = table->cellAt(row, 0).firstCursorPosition().block().text();
            // Only rows whose first cell spans a single column add a key. Rows spanning both
            // columns are left out.
            if (table->cellAt(row, 0).columnSpan() == 1) keys << key;
        }
        // "Ctrl+1 .. Ctrl+4" must appear as one key cell, with the range written out.
        for (const char* key : {"Ctrl+O", "Ctrl+Q", "Ctrl+Z", "Ctrl+Shift+Z", "Esc", "F5", "Space", "Ctrl+B", "Enter",
                                "Ctrl+1 .. Ctrl+4"})
            QVERIFY2(keys.contains(QLatin1String(key)), key);
        // Triggering About directly adds a second message, and that message carries the version.
        w->actAbout->trigger();
        QCOMPARE(w.boxes.messages.size(), 2);
        QVERIFY(w.boxes.messages[1].contains(QLatin1String(kBrindlexVersion)));
    }

    // Alt and the underlined letter open a menu; its command runs with its letter.
    void altLettersReachTheCommands() {
        WindowUnderTest w;
        Activate(w);
        // Alt+H opens the Help menu through its "&Help" underline. QTRY_VERIFY waits for the
        // pop-up to appear.
        QTest::keyClick(&w.form(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(w->menuHelp->isVisible());
        // "A" picks "&About" in the open menu, so its message is the first one shown.
        QTest::keyClick(w->menuHelp, Qt::Key_A);
        QTRY_COMPARE(w.boxes.messages.size(), 1);
        QVERIFY(w.boxes.messages[0].contains(QLatin1String(kBrindlexVersion)));
    }

    void showSelectedOnlyIsOneStateWithTheButton() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WriteMp3(music.file("b.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.setMarks({2});
        // Triggering the action checks the button too, and only marked row 2 stays shown.
        w->actShowSelectedOnly->trigger();
        QVERIFY(w->butShowOnlySel->isChecked());
        QCOMPARE(w.shownRows(), QList<int>{2});
        // A click on the button unchecks the action, and both rows show again.
        QTest::mouseClick(w->butShowOnlySel, Qt::LeftButton);
        QVERIFY(!w->actShowSelectedOnly->isChecked());
        QCOMPARE(w.shownRows(), (QList<int>{1, 2}));
    }

    // Hidden folders stay out of the tree until View > Show Hidden Folders, which the settings keep.
    void hiddenFoldersOnlyWhenAsked() {
        TempDir root;
        QVERIFY(QDir().mkpath(Text(root.file("music"))));
        QVERIFY(QDir().mkpath(Text(root.file(".cache"))));
        WindowUnderTest w;
        w.selectFolder(root.file("music"));
        // Lists the child names of the root folder as the tree model holds them. It is called
        // again after the toggle, so it reads the model afresh.
        const auto children = [&] {
            const QModelIndex folder = w->DirList->IndexOf(w->DirList->FindNode(Text(root.path()), true));
            QStringList names;
            for (int r = 0; r < w->DirList->model()->rowCount(folder); ++r)
                names << w->DirList->model()->index(r, 0, folder).data().toString();
            return names;
        };
        // ".cache" is hidden, so only "music" appears.
        QCOMPARE(children(), QStringList{"music"});
        QVERIFY(!w->actHiddenFolders->isChecked());
        Activate(w);
        QTest::keyClick(&w.form(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(w->menuView->isVisible());
        // "H" picks "Show &Hidden Folders" in the open View menu.
        QTest::keyClick(w->menuView, Qt::Key_H);
        QTRY_VERIFY(w->actHiddenFolders->isChecked());
        // Once shown, the hidden folder sorts before "music".
        QCOMPARE(children(), (QStringList{".cache", "music"}));
        // Turning the option on keeps the selected folder.
        QCOMPARE(w->DirList->SelectedPath(), Text(root.file("music")));
        // Closing the window writes the option as HiddenFolders=1 on a line of its own.
        const std::string settings = w.closeAndReadSettings();
        QVERIFY2(settings.find("HiddenFolders=1\n") != std::string::npos, settings.c_str());

        // A window built from those settings starts with the option on, and turning it off saves
        // 0.
        WindowUnderTest again(settings);
        QVERIFY(again->actHiddenFolders->isChecked());
        again->actHiddenFolders->trigger();
        QVERIFY(!again->actHiddenFolders->isChecked());
        QVERIFY(again.closeAndReadSettings().find("HiddenFolders=0\n") != std::string::npos);
    }

    // The Info page gives the addresses, as links.
    void infoPageGivesTheAddresses() {
        WindowUnderTest w;
        for (const auto& [label, address] : {std::pair{w->labInfoContact, kBrindlexIssuesUrl},
                                             std::pair{w->labInfoWeb, kBrindlexSourceUrl}}) {
            // Both addresses must use https.
            QVERIFY(QString::fromLatin1(address).startsWith(QStringLiteral("https://")));
            // The label holds an HTML link whose href is the address itself.
            QVERIFY2(label->text().contains(QStringLiteral("<a href=\"%1\">").arg(QLatin1String(address))),
                     qPrintable(label->text()));
            // openExternalLinks lets the label open the link in the system browser on its own.
            QVERIFY(label->openExternalLinks());
            // The accessible name ends with the address, so a screen reader speaks it.
            QVERIFY(label->accessibleName().endsWith(QLatin1String(address)));
        }
    }

    void ctrlQCloses() {
        WindowUnderTest w;
        Activate(w);
        QTest::keyClick(&w.form(), Qt::Key_Q, Qt::ControlModifier);
        // QTRY_VERIFY waits, since the window need not be hidden yet when keyClick returns.
        QTRY_VERIFY(!w.form().isVisible());
    }
};

QTEST_MAIN(MainWindowMenusTest)
#include "mainwindow_menus_test.moc"
