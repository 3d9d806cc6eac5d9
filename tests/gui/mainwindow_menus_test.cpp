// The menu bar: where it is, its commands by their shortcuts and by Alt with the underlined
// letters, and "Show Selected Only" shared with the toggle button.
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "gui/support/mainwindow_support.h"

#include <QAction>
#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace brindlex;

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// The window, active, so its shortcuts reach it.
void Activate(WindowUnderTest& w) {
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
        const int menuBottom = w->MainMenu->mapTo(&w.form(), QPoint(0, w->MainMenu->height())).y();
        QVERIFY(menuBottom <= w->PageControl1->mapTo(&w.form(), QPoint(0, 0)).y());
        QStringList titles;
        for (QAction* menu : w->MainMenu->actions()) titles << menu->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));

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
            {w->actRefresh, w->menuView, "&Refresh", QKeySequence("F5")},
            {w->actShortcuts, w->menuHelp, "&Keyboard shortcuts", QKeySequence("F1")},
            {w->actAbout, w->menuHelp, "&About", QKeySequence()},
        };
        for (const auto& c : commands) {
            QCOMPARE(c.action->text(), c.text);
            QCOMPARE(c.action->shortcut(), c.shortcut);
            QVERIFY(c.menu->actions().contains(c.action));
        }
    }

    // The bar's buttons are Tab stops, so the keyboard reaches each of them.
    void barButtonsTakeTheFocusByTab() {
        WindowUnderTest w;
        const QList<QAbstractButton*> buttons = w->Panel2->findChildren<QAbstractButton*>();
        QVERIFY(buttons.size() >= 6);
        for (QAbstractButton* button : buttons)
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->objectName()));
    }

    void ctrlOOpensTheChosenFolder() {
        TempDir root;
        WriteMp3(root.file("a.mp3"));
        TempDir other;
        WindowUnderTest w;
        w.selectFolder(other.path());
        Activate(w);
        w.boxes.folderAnswer = QString(); // cancelled: nothing changes
        QTest::keyClick(&w.form(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.boxes.folderStarts, QStringList{Text(other.path())});
        QCOMPARE(w->DirList->SelectedPath(), Text(other.path()));

        w.boxes.folderAnswer = Text(root.path());
        QTest::keyClick(&w.form(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.boxes.folderStarts.size(), 2);
        QCOMPARE(w->DirList->SelectedPath(), Text(root.path()));
        QVERIFY(w.waitForScan());
        QCOMPARE(w.access().FileNames(), std::vector<std::string>{"a.mp3"});
        QCOMPARE(w->cbCurrentDir->itemText(0), Text(root.path()));
        QVERIFY(w.boxes.messages.isEmpty());
    }

    void helpShowsTheShortcutsAndTheVersion() {
        WindowUnderTest w;
        Activate(w);
        QTest::keyClick(&w.form(), Qt::Key_F1);
        QCOMPARE(w.boxes.messages.size(), 1);
        for (const char* key : {"Ctrl+O", "Ctrl+Q", "Ctrl+Z", "Ctrl+Shift+Z", "F5", "Space", "Ctrl+B", "Enter"})
            QVERIFY2(w.boxes.messages[0].contains(QLatin1String(key)), key);
        w->actAbout->trigger();
        QCOMPARE(w.boxes.messages.size(), 2);
        QVERIFY(w.boxes.messages[1].contains(QLatin1String(kBrindlexVersion)));
    }

    // Alt and the underlined letter open a menu; its command runs with its letter.
    void altLettersReachTheCommands() {
        WindowUnderTest w;
        Activate(w);
        QTest::keyClick(&w.form(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(w->menuHelp->isVisible());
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
        w->actShowSelectedOnly->trigger();
        QVERIFY(w->butShowOnlySel->isChecked());
        QCOMPARE(w.shownRows(), QList<int>{2});
        QTest::mouseClick(w->butShowOnlySel, Qt::LeftButton);
        QVERIFY(!w->actShowSelectedOnly->isChecked());
        QCOMPARE(w.shownRows(), (QList<int>{1, 2}));
    }

    void ctrlQCloses() {
        WindowUnderTest w;
        Activate(w);
        QTest::keyClick(&w.form(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!w.form().isVisible());
    }
};

QTEST_MAIN(MainWindowMenusTest)
#include "mainwindow_menus_test.moc"
