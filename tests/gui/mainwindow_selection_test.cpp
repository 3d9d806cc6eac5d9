// The selection buttons, "Show Selected Only" and the grid's double-click, on a folder of five
// real MP3 files (rows 2 and 4 untagged).
#include "controls/StrGrdEx.h"
#include "gui/support/mainwindow_support.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <cstdio>
#include <QtTest>

using namespace brindlex;

namespace {

struct FiveFiles {
    TempDir music;
    FiveFiles() {
        for (int i = 1; i <= 5; ++i) {
            const bool tagged = i % 2 == 1;
            WriteMp3(music.file("f" + std::to_string(i) + ".mp3"),
                     tagged ? MakeTrailer("t" + std::to_string(i), "a", "") : Bytes{});
        }
    }
};

const QString x = QStringLiteral("x");

} // namespace

class MainWindowSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void showSelectedOnlyFollowsTheMarks() {
        FiveFiles files;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        w.setMarks({2, 4});
        QTest::mouseClick(w->butShowOnlySel, Qt::LeftButton);
        QVERIFY(w->butShowOnlySel->isChecked());
        QCOMPARE(w.shownRows(), (QList<int>{2, 4}));

        QTest::mouseClick(w->butInvSel, Qt::LeftButton);
        QCOMPARE(w.marks(), (QStringList{x, "", x, "", x}));
        QCOMPARE(w.shownRows(), (QList<int>{1, 3, 5}));

        QTest::mouseClick(w->butDeSelAll, Qt::LeftButton);
        QCOMPARE(w.shownRows(), QList<int>{});
        QVERIFY(w->Grid->RowHeights(0) > 0); // the header stays

        QTest::mouseClick(w->butSelAll, Qt::LeftButton);
        QCOMPARE(w.shownRows(), (QList<int>{1, 2, 3, 4, 5}));

        // Up again: unmarked rows show.
        QTest::mouseClick(w->butDeSelAll, Qt::LeftButton);
        QTest::mouseClick(w->butShowOnlySel, Qt::LeftButton);
        QVERIFY(!w->butShowOnlySel->isChecked());
        QCOMPARE(w.shownRows(), (QList<int>{1, 2, 3, 4, 5}));
    }

    // Any text in a mark cell counts as marked for "Invert Selection", only "x" elsewhere.
    void invertTreatsAnyTextAsMarked() {
        FiveFiles files;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        w->Grid->setCell(0, 1, QStringLiteral("y"));
        w->Grid->setCell(0, 2, QString());
        QTest::mouseClick(w->butInvSel, Qt::LeftButton);
        QCOMPARE(w.marks(), (QStringList{"", x, "", "", ""}));
    }

    void doubleClickTogglesTheMark() {
        FiveFiles files;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        w.doubleClickRow(3);
        QCOMPARE(w->Grid->Row(), 3);
        QCOMPARE(w.marks(), (QStringList{x, x, "", x, x}));
        QCOMPARE(w.shownRows(), (QList<int>{1, 2, 3, 4, 5})); // the filter is up
        w.doubleClickRow(3);
        QCOMPARE(w.marks(), (QStringList{x, x, x, x, x}));

        // With only marked rows shown, unmarking a row makes it vanish at once.
        QTest::mouseClick(w->butShowOnlySel, Qt::LeftButton);
        w.doubleClickRow(2);
        QCOMPARE(w.marks(), (QStringList{x, "", x, x, x}));
        QCOMPARE(w.shownRows(), (QList<int>{1, 3, 4, 5}));
        QTest::mouseClick(w->butSelAll, Qt::LeftButton);
        QCOMPARE(w.shownRows(), (QList<int>{1, 2, 3, 4, 5}));
    }

    // Space toggles the current row, or every selected one; a click inside a row's check box
    // toggles that row. Both follow "Show Selected Only" as the double click does.
    void spaceAndCheckBoxClickToggleMarks() {
        FiveFiles files;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        TStringGridEx* grid = w->Grid;
        grid->setFocus();
        grid->setRow(2);
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(w.marks(), (QStringList{x, "", x, x, x}));
        QCOMPARE(grid->Row(), 2);

        const QPoint row3 = grid->visualRect(grid->model()->index(2, 1)).center();
        const QPoint row4 = grid->visualRect(grid->model()->index(3, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, row4);
        QCOMPARE(grid->SelectedRows(), (QList<int>{3, 4}));
        QCOMPARE(w.marks(), (QStringList{x, "", x, x, x})); // plain clicks on names mark nothing
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(w.marks(), (QStringList{x, "", "", "", x}));
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(w.marks(), (QStringList{x, "", x, x, x}));
        QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier); // not a mark key
        QCOMPARE(w.marks(), (QStringList{x, "", x, x, x}));

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CheckBoxRect(1).center());
        QCOMPARE(w.marks(), (QStringList{"", "", x, x, x}));
        QCOMPARE(grid->Row(), 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CheckBoxRect(2).center());
        QCOMPARE(w.marks(), (QStringList{"", x, x, x, x}));
        // A double click in the box toggles once, as a double click on the name does.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CheckBoxRect(5).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CheckBoxRect(5).center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->CheckBoxRect(5).center());
        QCOMPARE(w.marks(), (QStringList{"", x, x, x, ""}));

        QTest::mouseClick(w->butShowOnlySel, Qt::LeftButton);
        QCOMPARE(w.shownRows(), (QList<int>{2, 3, 4}));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CheckBoxRect(3).center());
        QCOMPARE(w.shownRows(), (QList<int>{2, 4}));
        grid->setFocus();
        grid->setRow(4);
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(w.shownRows(), (QList<int>{2}));
    }

    // Marking a row again shows the name it had when it was last computed.
    void marksDoNotRecomputeNames() {
        FiveFiles files;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        w.doubleClickRow(1);
        w->PageControl1->setCurrentIndex(0);
        w->rgNamesItems->button(1)->click(); // "%2": the names of the marked rows change
        QCOMPARE(w.column(2)[0], QStringLiteral("A - T1.mp3"));
        QCOMPARE(w.column(2)[2], QStringLiteral("T3.mp3"));
        w.doubleClickRow(1);
        QCOMPARE(w.marks()[0], x);
        QCOMPARE(w.column(2)[0], QStringLiteral("A - T1.mp3"));
    }

    void selectWithoutId3v1ReplacesTheMarks() {
        FiveFiles files;
        WriteText(files.music.file("short.mp3"), "abc"); // cannot hold a tag: counts as untagged
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        w.setMarks({1});
        QTest::mouseClick(w->butSelNoTag, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.marks(), (QStringList{"", x, "", x, "", x}));

        // A file that is gone by now counts as untagged too.
        QVERIFY(std::remove(files.music.file("f1.mp3").c_str()) == 0);
        QTest::mouseClick(w->butSelNoTag, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.marks()[0], x);
    }

    void selectWithoutId3v1InATaggedFolderClearsAll() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("a", "b", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("c", "d", ""));
        WindowUnderTest w;
        w.selectFolder(music.path());
        QTest::mouseClick(w->butSelNoTag, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.marks(), (QStringList{"", ""}));
    }

    // The files are read on the command thread as they are when the button is clicked, not as
    // the scan found them; the marks change when all are read, and the proposed names are made
    // from the tags read from then on.
    void selectWithoutId3v1ReadsTheFilesAgainOffTheGuiThread() {
        FiveFiles files;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        WriteMp3(files.music.file("f2.mp3"), MakeTrailer("new", "b", "")); // tagged since the scan
        WriteMp3(files.music.file("f3.mp3"));                              // untagged since the scan
        w.setMarks({1});
        QSignalSpy finished(&w.form(), &TForm1::CommandFinished);

        QTest::mouseClick(w->butSelNoTag, Qt::LeftButton);
        QVERIFY(w.form().CommandRunning());
        QCOMPARE(w.marks(), (QStringList{x, "", "", "", ""}));
        QVERIFY(finished.wait(60000));
        QCOMPARE(w.marks(), (QStringList{"", "", x, x, ""}));

        QTest::mouseClick(w->butSelAll, Qt::LeftButton);
        w->rgNamesItems->button(1)->click(); // "%2"
        QCOMPARE(w.column(2), (QStringList{"T1.mp3", "New.mp3", "f3.mp3", "f4.mp3", "T5.mp3"}));
    }

    // The read's result is for the folder it was started in: a folder chosen meanwhile keeps its
    // marks, although its files have the same names.
    void selectWithoutId3v1LeavesAFolderChosenMeanwhile() {
        FiveFiles files;
        TempDir tagged;
        for (int i = 1; i <= 5; ++i)
            WriteMp3(tagged.file("f" + std::to_string(i) + ".mp3"), MakeTrailer("t", "a", ""));
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        QTest::mouseClick(w->butDeSelAll, Qt::LeftButton);
        QTest::mouseClick(w->butSelNoTag, Qt::LeftButton);
        w.selectFolder(tagged.path());
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.marks(), (QStringList{x, x, x, x, x}));
    }

    // A folder change marks every file afresh; the toggle stays down.
    void folderChangeMarksEverythingWithTheToggleDown() {
        FiveFiles files;
        TempDir other;
        WindowUnderTest w;
        w.selectFolder(files.music.path());
        QTest::mouseClick(w->butDeSelAll, Qt::LeftButton);
        QTest::mouseClick(w->butShowOnlySel, Qt::LeftButton);
        QCOMPARE(w.shownRows(), QList<int>{});
        w.selectFolder(other.path());
        w.selectFolder(files.music.path());
        QVERIFY(w->butShowOnlySel->isChecked());
        QVERIFY(w.access().ShowSelectedOnly());
        QCOMPARE(w.shownRows(), (QList<int>{1, 2, 3, 4, 5}));
    }

    void commandsWithoutFileRowsDoNothing() {
        TempDir empty;
        WindowUnderTest w;
        w.selectFolder(empty.path());
        for (QPushButton* button : {w->butSelAll, w->butDeSelAll, w->butInvSel, w->butSelNoTag}) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(w->Grid->RowCount(), 1);
        }
        w.access().GridClick();
        QCOMPARE(w->Grid->RowCount(), 1);
    }
};

QTEST_MAIN(MainWindowSelectionTest)
#include "mainwindow_selection_test.moc"
