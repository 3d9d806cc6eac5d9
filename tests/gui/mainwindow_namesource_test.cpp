// Names from ID3v2 tags in the window: the choice of the tag names come from first, which
// recomputes the marked rows' names without reading the folder again and is kept in the
// settings; the column that tells each row's tag; a folder of ID3v2-only files renamed.
#include "controls/StrGrdEx.h"
#include "core/platform/ini_file.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace brindlex;

namespace {

// both.mp3: both tags, their texts differing; none.mp3: no tag; v1.mp3: ID3v1 only; v2.mp3:
// ID3v2 only, UTF-16.
struct FourFiles {
    TempDir music;
    FourFiles() {
        WriteMp3WithId3v2(music.file("both.mp3"), {{"TPE1", "v2 ARTIST"}, {"TIT2", "v2 title"}},
                          MakeTrailer("v1 title", "v1 ARTIST", ""));
        WriteMp3(music.file("none.mp3"));
        WriteMp3(music.file("v1.mp3"), MakeTrailer("y", "x", ""));
        WriteMp3WithId3v2(music.file("v2.mp3"), {{"TPE1@1", "Czesław Niemen"}, {"TIT2@1", "dziwny jest ten ŚWIAT"}});
    }
};

QStringList FilesIn(const TempDir& dir) {
    return QDir(QString::fromStdString(dir.path())).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QAbstractButton* SourceItem(WindowUnderTest& w, int id) { return w->rgNameSourceItems->button(id); }

} // namespace

class MainWindowNameSourceTest : public QObject {
    Q_OBJECT

private slots:
    void choiceRecomputesTheNamesAndTheirTags() {
        FourFiles f;
        WindowUnderTest w;
        w.selectFolder(f.music.path());
        QVERIFY(SourceItem(w, 0)->isChecked());
        QCOMPARE(w.column(2), (QStringList{"V1 Artist - V1 Title.mp3", "none.mp3", "X - Y.mp3",
                                           "Czesław Niemen - Dziwny Jest Ten Świat.mp3"}));
        QCOMPARE(w.column(3), (QStringList{"v1", "", "v1", "v2"}));

        // ID3v2 first, as a screen reader's Toggle chooses it: no new scan.
        QSignalSpy scans(&w.form(), &TForm1::FolderScanned);
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(SourceItem(w, 1));
        QVERIFY(item && item->actionInterface());
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("ID3v2"));
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(SourceItem(w, 1)->isChecked());
        QCOMPARE(w.column(2), (QStringList{"V2 Artist - V2 Title.mp3", "none.mp3", "X - Y.mp3",
                                           "Czesław Niemen - Dziwny Jest Ten Świat.mp3"}));
        QCOMPARE(w.column(3), (QStringList{"v2", "", "v1", "v2"}));
        QCOMPARE(scans.count(), 0);
        QVERIFY(w->Grid->isVisible());

        // The tag of a row reads as the cell of the column "Tag".
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w->Grid)->tableInterface();
        QCOMPARE(table->columnDescription(3), QStringLiteral("Tag"));
        QCOMPARE(table->cellAt(0, 3)->text(QAccessible::Name), QStringLiteral("v2"));

        // Back to ID3v1 first by a click; an unmarked row keeps its name and tag.
        w.setMarks({2, 3, 4});
        QTest::mouseClick(SourceItem(w, 0), Qt::LeftButton, {}, QPoint(8, SourceItem(w, 0)->height() / 2));
        QVERIFY(SourceItem(w, 0)->isChecked());
        QCOMPARE(w.column(2), (QStringList{"V2 Artist - V2 Title.mp3", "none.mp3", "X - Y.mp3",
                                           "Czesław Niemen - Dziwny Jest Ten Świat.mp3"}));
        QCOMPARE(w.column(3), (QStringList{"v2", "", "v1", "v2"}));
    }

    void choiceIsKeptInTheSettings() {
        FourFiles f;
        WindowUnderTest w("[Settings]\nNameSource=v2\nLastDir=" + f.music.path() + "\n");
        QVERIFY(SourceItem(w, 1)->isChecked());
        QCOMPARE(w.column(2).first(), QStringLiteral("V2 Artist - V2 Title.mp3"));
        SourceItem(w, 0)->click();
        IniFile ini;
        ini.Parse(w.closeAndReadSettings());
        QCOMPARE(ini.ReadString("Settings", "NameSource", "<missing>"), std::string("v1"));

        WindowUnderTest unset;
        QVERIFY(SourceItem(unset, 0)->isChecked());
        ini.Parse(unset.closeAndReadSettings());
        QCOMPARE(ini.ReadString("Settings", "NameSource", "<missing>"), std::string("v1"));
    }

    // The shown file's tags are read again: one whose ID3v2 tag went names itself from its ID3v1 tag.
    void aRemovedId3v2TagNoLongerNamesItsFile() {
        FourFiles f;
        WindowUnderTest w("[Settings]\nNameSource=v2\n");
        w.selectFolder(f.music.path());
        QCOMPARE(w.column(3).first(), QStringLiteral("v2"));
        QVERIFY(!w->butDelTG2->isHidden()); // both.mp3, the first row, is shown
        QTest::mouseClick(w->butDelTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(!StartsWithId3v2(f.music.file("both.mp3")));
        QCOMPARE(w.column(2).first(), QStringLiteral("V1 Artist - V1 Title.mp3"));
        QCOMPARE(w.column(3).first(), QStringLiteral("v1"));
    }

    // Files as current taggers leave them: an ID3v2 tag only. Each gets the name of its tag.
    void id3v2OnlyFolderIsRenamed() {
        TempDir music;
        WriteMp3WithId3v2(music.file("1.mp3"), {{"TPE1@1", "Czesław Niemen"}, {"TIT2@1", "Dziwny jest ten świat"}});
        WriteMp3WithId3v2(music.file("2.mp3"), {{"TPE1@1", "Μίκης Θεοδωράκης"}, {"TIT2@1", "ΖΟΡΜΠΑΣ"}});
        WriteMp3WithId3v2(music.file("3.mp3"), {{"TPE1@1", "AC/DC"}, {"TIT2@1", "Live: 1991"}});
        WindowUnderTest w;
        w.selectFolder(music.path());
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        const QStringList renamed{"Acdc - Live 1991.mp3", "Czesław Niemen - Dziwny Jest Ten Świat.mp3",
                                  "Μίκης Θεοδωράκης - Ζορμπας.mp3"};
        QCOMPARE(FilesIn(music), renamed);
        QCOMPARE(w.column(1), renamed);
        QCOMPARE(w.column(2), renamed);
        QCOMPARE(w.column(3), QStringList(3, QStringLiteral("v2")));
    }
};

QTEST_MAIN(MainWindowNameSourceTest)
#include "mainwindow_namesource_test.moc"
