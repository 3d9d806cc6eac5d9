// Tag writes in the real window over files whose ID3v2 tags mutagen wrote: Save Tags and the
// editor's save keep the ID3v2 tag in step (read back by mutagen), the editor sends only the boxes
// the user changed, the panel says which tags were written, undo gives the files back byte for
// byte, and the choice "leave" (kept in the settings) writes the ID3v1 tag alone.
#include "core/commands/undo.h"
#include "core/journal/journal.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/typing_limit_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <sstream>

using namespace brindlex;

namespace {

// The text frames mutagen reads from the file's ID3v2 tag: identifier (COMM with its language)
// -> text.
std::map<std::string, std::string> MutagenTexts(const std::string& path) {
    std::string out;
    const int status = RunCommand(
        "/usr/bin/python3 -c \"import sys\nfrom mutagen.id3 import ID3, TextFrame\n"
        "for f in ID3(sys.argv[1], load_v1=False, translate=False).values():\n"
        "    print(f.HashKey + chr(9) + '/'.join(str(x) for x in f.text) if isinstance(f, TextFrame) else f.HashKey)\" " +
            std::string("'") + path + "'",
        &out);
    if (status != 0) return {{"error", out}};
    std::map<std::string, std::string> texts;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        texts[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return texts;
}

const std::string kLongTitle = "Zażółć gęślą jaźń, a title longer than thirty letters";

void WriteTaggedFile(const std::string& path) {
    WriteMp3WithId3v2(path, {{"TIT2@1", kLongTitle}, {"TPE1", "Old Artist"}, {"TALB", "Old Album"}},
                      MakeTrailer("Zazolc gesla jazn, a title lo", "Old Artist", "Old Album"));
}

} // namespace

class MainWindowV2WritesTest : public QObject {
    Q_OBJECT

private slots:
    void saveTagsKeepsId3v2InStepAndUndoes() {
        TempDir music;
        const std::string path = music.file("a.mp3");
        WriteTaggedFile(path);
        const Bytes before = ReadBytes(path);
        WindowUnderTest w("[Settings]\nLanguage=en\n");
        w.selectFolder(music.path());
        QCOMPARE(w->cbV2Writes->currentIndex(), 0);  // update, by default

        for (QCheckBox* box : {w->cbAlbum, w->cbComment, w->cbYear, w->cbGenre})
            if (box->isChecked()) box->click();
        if (!w->cbArtist->isChecked()) w->cbArtist->click();
        w->edArtist->setText(QStringLiteral("Artysta żółty"));
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(w.boxes.messages.isEmpty());

        const std::map<std::string, std::string> texts = MutagenTexts(path);
        QCOMPARE(texts.at("TPE1"), std::string("Artysta żółty"));  // whole, not in the code page
        QCOMPARE(texts.at("TIT2"), kLongTitle);                      // not named, so kept
        QCOMPARE(texts.at("TALB"), std::string("Old Album"));
        QCOMPARE(w->labtg2->text(), QStringLiteral("ID3v1 and ID3v2 tags written"));
        QVERIFY(w->labtg2->isVisible());

        Journal journal;
        const UndoResult undo = UndoEntry(journal, journal.Entries().back().Id);
        QVERIFY(!undo.AnySkipped());
        QCOMPARE(ReadBytes(path), before);
    }

    void editorSendsOnlyTheChangedBoxesAsTyped() {
        TempDir music;
        const std::string a = music.file("a.mp3"), b = music.file("b.mp3");
        WriteTaggedFile(a);
        WriteTaggedFile(b);
        const Bytes before = ReadBytes(a);
        WindowUnderTest w("[Settings]\nLanguage=en\n");
        w.selectFolder(music.path());
        QCOMPARE(w.access().CurrentFile(), a);
        // The box shows the ID3v1 title (cut); unchanged, it must not replace the whole ID3v2 title.
        w->edArtistS->setFocus();
        w->edArtistS->setText(QStringLiteral("Nowy ść"));  // as typed: keyClicks knows ASCII keys only
        QTest::keyClick(w->edArtistS, Qt::Key_Return);
        QVERIFY(w.boxes.messages.isEmpty());

        std::map<std::string, std::string> texts = MutagenTexts(a);
        QCOMPARE(texts.at("TPE1"), std::string("Nowy ść"));
        QCOMPARE(texts.at("TIT2"), kLongTitle);
        QCOMPARE(w.access().CurrentFile(), b);  // Enter moved on
        QCOMPARE(w->labtg2->text(), QStringLiteral("ID3v1 and ID3v2 tags written"));

        // Texts copied from the ID3v2 tag go to ID3v1 only: the ID3v2 tag stays byte for byte.
        const Bytes bBefore = ReadBytes(b);
        QTest::mouseClick(w->butCopyTG2, Qt::LeftButton);
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton);
        const Bytes bAfter = ReadBytes(b);
        QCOMPARE(bAfter.size(), bBefore.size());
        QVERIFY(std::equal(bBefore.begin(), bBefore.end() - 128, bAfter.begin()));
        QVERIFY(TrailerBytes(b) != Bytes(bBefore.end() - 128, bBefore.end()));

        // Undo of the first save: the file byte for byte.
        Journal journal;
        const auto entries = journal.Entries();
        QVERIFY(entries.size() >= 2);
        QVERIFY(!UndoEntry(journal, entries[entries.size() - 2].Id).AnySkipped());
        QCOMPARE(ReadBytes(a), before);
    }

    void leaveWritesTheTrailerAloneAndIsKept() {
        TempDir music;
        const std::string path = music.file("a.mp3");
        WriteTaggedFile(path);
        const Bytes before = ReadBytes(path);
        WindowUnderTest w("[Settings]\nLanguage=en\nID3v2Writes=add\n");
        QCOMPARE(w->cbV2Writes->currentIndex(), 2);
        w->cbV2Writes->setCurrentIndex(1);  // leave
        w.selectFolder(music.path());
        w->edTitleS->setText(QStringLiteral("Only in ID3v1"));
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton);
        const Bytes after = ReadBytes(path);
        QCOMPARE(after.size(), before.size());
        QVERIFY(std::equal(before.begin(), before.end() - 128, after.begin()));
        QCOMPARE(MutagenTexts(path).at("TIT2"), kLongTitle);
        QVERIFY(w.closeAndReadSettings().find("ID3v2Writes=leave\n") != std::string::npos);
    }
};

QTEST_MAIN(MainWindowV2WritesTest)
#include "mainwindow_v2writes_test.moc"
