// Each window command that changes files writes one journal entry named with its text, listing
// the files it was to change, before it changes them; undoing the entry gives every file back
// byte for byte.
#include "core/commands/undo.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/journal/journal_records.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/typing_limit_edit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <map>
#include <sys/resource.h>

using namespace brindlex;

namespace {

std::map<std::string, Bytes> Take(const TempDir& dir) {
    std::map<std::string, Bytes> s;
    for (const std::string& name : dir.Names()) s[name] = ReadBytes(dir.file(name));
    return s;
}

// How many times the trailer records of an entry were written: each flush of Save Tags writes one
// run of them (after the done records of the batch before).
int TrailerRuns(const std::string& entryPath) {
    const Bytes bytes = ReadBytes(entryPath);
    int runs = 0;
    char previous = 0;
    for (size_t at = 0; at + 9 <= bytes.size();) {
        const uint32_t length = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
        const char kind = static_cast<char>(bytes[at + 8]);
        if (kind == journal::kTrailer && previous != journal::kTrailer) ++runs;
        previous = kind;
        at += 8 + length;
    }
    return runs;
}

} // namespace

class MainWindowJournalTest : public QObject {
    Q_OBJECT

private slots:
    void eachCommandIsOneEntryAndUndoes_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("rename") << QStringLiteral("Rename files");
        QTest::newRow("save tags") << QStringLiteral("Save Tags");
        QTest::newRow("save tag") << QStringLiteral("Save tag");
        QTest::newRow("remove one") << QStringLiteral("Remove ID3v2 tag");
        QTest::newRow("remove all") << QStringLiteral("Remove ID3v2 tags");
    }

    void eachCommandIsOneEntryAndUndoes() {
        QFETCH(QString, command);
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "First"}}, MakeTrailer("Title A", "Artist", "Album"));
        WriteMp3WithId3v2(music.file("b.mp3"), {{"TIT2", "Second"}});
        const auto before = Take(music);
        WindowUnderTest w;
        w.selectFolder(music.path());
        Journal journal;  // the window's, from this test's XDG_STATE_HOME
        const auto last = journal.Entries();
        const uint64_t previous = last.empty() ? 0 : last.back().Id;

        const std::map<QString, std::function<void()>> click{
            {QStringLiteral("Rename files"), [&] { QTest::mouseClick(w->btRenameFiles, Qt::LeftButton); }},
            {QStringLiteral("Save Tags"), [&] { QTest::mouseClick(w->btWriteTags, Qt::LeftButton); }},
            {QStringLiteral("Save tag"),
             [&] {
                 w->edTitleS->setText(QStringLiteral("Changed"));
                 QTest::mouseClick(w->btSaveTag, Qt::LeftButton);
             }},
            {QStringLiteral("Remove ID3v2 tag"), [&] { QTest::mouseClick(w->butDelTG2, Qt::LeftButton); }},
            {QStringLiteral("Remove ID3v2 tags"), [&] { QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton); }},
        };
        click.at(command)();
        QVERIFY(w.waitForCommand());
        QVERIFY(w.waitForScan());
        QVERIFY(w.boxes.messages.isEmpty());
        QVERIFY(Take(music) != before);

        const auto entries = journal.Entries();
        QCOMPARE(entries.size(), last.size() + 1);  // one entry for the whole command
        const JournalEntryInfo& entry = entries.back();
        QVERIFY(entry.Id > previous);
        QCOMPARE(QString::fromStdString(entry.Command), command);
        QVERIFY(entry.Complete);
        const bool oneFile = command == QStringLiteral("Save tag") || command == QStringLiteral("Remove ID3v2 tag");
        const std::vector<std::string> files =
            oneFile ? std::vector<std::string>{music.file("a.mp3")}
                    : std::vector<std::string>{music.file("a.mp3"), music.file("b.mp3")};
        QCOMPARE(entry.Files, files);

        const UndoResult undo = UndoEntry(journal, entry.Id);
        QVERIFY(!undo.AnySkipped());
        QCOMPARE(Take(music), before);
    }

    // Save Tags records its files' old trailers a batch at a time, as many as it holds open at
    // once, with one flush each: with 256 descriptors a batch is 64 files, so 100 files are two
    // flushes, not one per file. The undo gives every file back over both batches.
    void saveTagsFlushesOncePerBatch() {
        rlimit limit{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
        const rlimit saved = limit;
        limit.rlim_cur = std::min<rlim_t>(256, limit.rlim_max);
        if (limit.rlim_cur != 256) QSKIP("cannot lower the descriptor limit to 256");
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
        struct Restore {
            rlimit limit;
            ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
        } restore{saved};

        TempDir music;
        for (int i = 0; i < 100; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%03d.mp3", i);
            WriteMp3(music.file(name), i % 3 ? MakeTrailer("Title", "Artist", "Album") : Bytes());
        }
        const auto before = Take(music);
        WindowUnderTest w;
        w.selectFolder(music.path());
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(w.waitForScan());
        QVERIFY(w.boxes.messages.isEmpty());
        QVERIFY(Take(music) != before);

        Journal journal;
        const JournalEntryInfo entry = journal.Entries().back();
        QCOMPARE(QString::fromStdString(entry.Command), QStringLiteral("Save Tags"));
        QCOMPARE(entry.Files.size(), size_t(100));
        QCOMPARE(TrailerRuns(EntryPath(journal.Folder(), entry.Id)), 2);
        QVERIFY(!UndoEntry(journal, entry.Id).AnySkipped());
        QCOMPARE(Take(music), before);
    }
};

QTEST_MAIN(MainWindowJournalTest)
#include "mainwindow_journal_test.moc"
