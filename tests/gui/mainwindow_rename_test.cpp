// "Rename files" on real folders: numbered names on a clash, the names the grid shows, no
// marked row, names beyond ASCII, and the list read again afterwards.
#include "controls/StrGrdEx.h"
#include "core/platform/codepage.h"
#include "gui/support/mainwindow_support.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <filesystem>

using namespace brindlex;

namespace {

QStringList FilesIn(const TempDir& dir) {
    return QDir(QString::fromStdString(dir.path())).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

class MainWindowRenameTest : public QObject {
    Q_OBJECT

private slots:
    void clashesGetNumberedNames() {
        TempDir music;
        WriteMp3(music.file("1.mp3"), MakeTrailer("same", "band", ""));
        WriteMp3(music.file("2.mp3"), MakeTrailer("same", "band", ""));
        WriteMp3(music.file("3.mp3"), MakeTrailer("same", "band", ""));
        WriteMp3(music.file("4.mp3"), MakeTrailer("other", "band", ""));
        WriteMp3(music.file("Band - Other.mp3")); // already taken, untagged: keeps its name
        WindowUnderTest w;
        w.selectFolder(music.path());
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(FilesIn(music), (QStringList{"Band - Other.mp3", "Band - Other_001.mp3", "Band - Same.mp3",
                                              "Band - Same_001.mp3", "Band - Same_002.mp3"}));
        // The list is read again: every file marked, names proposed afresh.
        QCOMPARE(w.column(1), FilesIn(music));
        QCOMPARE(w.marks(), QStringList(5, QStringLiteral("x")));
        QCOMPARE(w.column(2), (QStringList{"Band - Other.mp3", "Band - Other.mp3", "Band - Same.mp3",
                                           "Band - Same.mp3", "Band - Same.mp3"}));
    }

    // The proposed name column is used as it stands, also a name from an earlier pattern.
    void renamesToTheNameTheRowShows() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("title a", "artist", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("title b", "artist", ""));
        WriteMp3(music.file("song.MP3")); // untagged: only the extension's case changes
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.doubleClickRow(1); // unmark a.mp3; it keeps "Artist - Title A.mp3"
        w->rgNamesItems->button(1)->click(); // "%2"
        w.doubleClickRow(1);
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(FilesIn(music), (QStringList{"Artist - Title A.mp3", "song.mp3", "Title B.mp3"}));
    }

    void noMarkedRowRenamesNothingButRereads() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("t", "x", ""));
        WindowUnderTest w;
        w.selectFolder(music.path());
        QTest::mouseClick(w->butDeSelAll, Qt::LeftButton);
        WriteMp3(music.file("new.mp3")); // appears with the reread
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(FilesIn(music), (QStringList{"a.mp3", "new.mp3"}));
        QCOMPARE(w.column(1), (QStringList{"a.mp3", "new.mp3"}));
        QCOMPARE(w.marks(), (QStringList{"x", "x"}));
    }

    // Tag texts are 8-bit in the code page; the name on disk is UTF-8.
    void namesLeaveTheCodePageAsUtf8() {
        SetCodePage("CP1250");
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("\xB3\xF3\x9F"
                                                  "d\x9F",
                                                  "\xA3\xF3"
                                                  "d\x9F",
                                                  "")); // "łóźdź", "Łódź"
        WindowUnderTest w("[Settings]\nCodePage=CP1250\n");
        w.selectFolder(music.path());
        QCOMPARE(w.column(2), QStringList{QStringLiteral("Łódź - Łóźdź.mp3")});
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(FilesIn(music), QStringList{QStringLiteral("Łódź - Łóźdź.mp3")});
        QVERIFY(QFile::exists(QString::fromUtf8("%1/Łódź - Łóźdź.mp3").arg(QString::fromStdString(music.path()))));
        SetCodePage("CP1252");
    }

    // A file whose name is not valid UTF-8 and that proposes its own name keeps its bytes.
    void undecodableNameKeepsItsBytes() {
        TempDir music;
        const std::string odd = "caf\xE9.mp3";
        WriteMp3(music.file(odd));
        WindowUnderTest w;
        w.selectFolder(music.path());
        QCOMPARE(w.access().FileNames(), std::vector<std::string>{odd});
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(w.access().FileNames(), std::vector<std::string>{odd});
        QVERIFY(std::filesystem::exists(music.file(odd)));
    }

    // The current row stays where it was after the reread.
    void currentRowStays() {
        TempDir music;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) WriteMp3(music.file(name));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w->Grid->setRow(3);
        QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(w->Grid->Row(), 3);
    }
};

QTEST_MAIN(MainWindowRenameTest)
#include "mainwindow_rename_test.moc"
