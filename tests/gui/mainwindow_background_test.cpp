// The window's work off the GUI thread: the folder scan handing its rows over in batches (the
// same grid as the serial listing, a new folder cancelling the old scan), the recompute of the
// proposed names that leaves the grid's rows alone, and the batch commands with their progress
// window, one at a time, stopped between two files on request.
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "controls/fProgress.h"
#include "core/batch/file_list.h"
#include "core/batch/proposed_name.h"
#include "core/platform/codepage.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/typing_limit_edit.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

using namespace brindlex;

namespace {

// One MPEG frame header and, unless `tagged` is false, a trailer: enough for the listing.
Bytes SmallMp3(const std::string& title, const std::string& artist, bool tagged = true) {
    Bytes bytes{0xFF, 0xFB, 0x90, 0x64};
    bytes.resize(417, 0);
    if (tagged) {
        const Bytes trailer = MakeTrailer(title, artist, "album");
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    }
    return bytes;
}

// `count` files named prefix0000.mp3 ... in alternating letter case, every seventh untagged.
void WriteFolder(const TempDir& dir, const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%04d.%s", prefix.c_str(), i, i % 2 ? "MP3" : "mp3");
        WriteBytes(dir.file(name), SmallMp3("song number " + std::to_string(i), i % 3 ? "the band" : "DJ x feat. y",
                                            i % 7 != 0));
    }
}

QStringList Texts(const std::vector<std::string>& names) {
    QStringList texts;
    for (const std::string& name : names) texts << QFile::decodeName(QByteArray::fromStdString(name));
    return texts;
}

// What the serial listing proposes for the folder under the window's present rules.
QStringList SerialProposedNames(WindowUnderTest& w, const std::string& folder) {
    const NameRules rules{w.access().NamePattern(), w->edNoChange->text().toStdString(), w.access().CaseModes()};
    QStringList names;
    for (const std::string& name : ListFiles(folder, "mp3"))
        names << QFile::decodeName(QByteArray::fromStdString(ProposedName(folder, name, rules)));
    return names;
}

// Counts the times a widget is hidden.
class HideCounter : public QObject {
public:
    explicit HideCounter(QWidget* widget) { widget->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++hides;
        return false;
    }
};

// The status lines of the progress window as they are painted.
class StatusRecorder : public QObject {
public:
    StatusRecorder() { qApp->installEventFilter(this); }
    ~StatusRecorder() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* progress = watched->parent() ? qobject_cast<TfrmProgress*>(watched->parent()) : nullptr;
        if (progress && watched == progress->Txt && event->type() == QEvent::Paint) texts << progress->Txt->text();
        return false;
    }
};

// Runs `action` while the window's scan is surely still running: once the first rows are in the
// grid, at the next call the scan thread posted to the window's thread (its next batch, or at the
// latest its end), before that call runs. Waiting for the first rows alone is not enough: the rest
// of a fast scan may be handled in the same pass of the event loop before a wait returns.
class DuringScan : public QObject {
public:
    DuringScan(QAbstractItemModel* grid, std::function<void()> action) : action_(std::move(action)) {
        connect(grid, &QAbstractItemModel::rowsInserted, this, [this] { armed_ = armed_ || !done_; });
        qApp->installEventFilter(this);
    }
    ~DuringScan() override { qApp->removeEventFilter(this); }
    bool done() const { return done_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (armed_ && event->type() == QEvent::MetaCall) {
            armed_ = false;
            done_ = true;
            action_();
        }
        return false;
    }

private:
    std::function<void()> action_;
    bool armed_ = false, done_ = false;
};

TfrmProgress* ShownProgress(WindowUnderTest& w) {
    for (TfrmProgress* progress : w.form().findChildren<TfrmProgress*>())
        if (progress->isVisible()) return progress;
    return nullptr;
}

} // namespace

class MainWindowBackgroundTest : public QObject {
    Q_OBJECT

private slots:
    // More rows than one batch holds, and not a whole number of batches.
    void scanFillsTheGridAsTheSerialListingDoes() {
        TempDir music;
        WriteFolder(music, "Track ", 1234);
        WindowUnderTest w;
        w.selectFolder(music.path());

        QCOMPARE(w.column(1), Texts(ListFiles(music.path(), "mp3")));
        QCOMPARE(w.column(2), SerialProposedNames(w, music.path()));
        QCOMPARE(w.marks(), QStringList(1234, QStringLiteral("x")));
        QVERIFY(w->Grid->isVisible());
        QCOMPARE(w.access().CurrentFile(), music.file("Track 0000.mp3"));
    }

    // The second folder is chosen after the first batch of the first folder's scan is in the
    // grid: from then on only the second folder's rows are added, and only they stay.
    void anotherFolderDuringAScanCancelsIt() {
        TempDir big, small;
        WriteFolder(big, "old ", 3000);
        WriteFolder(small, "new ", 3);
        WindowUnderTest w;
        QSignalSpy finished(&w.form(), &TForm1::FolderScanned);
        bool scanningAtSwitch = false;
        int rowsAtSwitch = -1;
        QStringList addedLater;
        DuringScan switchFolder(w->Grid->model(), [&] {
            scanningAtSwitch = w.form().Scanning();
            rowsAtSwitch = w.access().FileRowCount();
            connect(w->Grid->model(), &QAbstractItemModel::rowsInserted, this,
                    [&](const QModelIndex&, int first, int last) {
                        for (int row = first; row <= last; ++row) addedLater << w->Grid->Cells(1, row + 1);
                    });
            w->DirList->SelectPath(QString::fromStdString(small.path()));
        });
        w->DirList->SelectPath(QString::fromStdString(big.path()));
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
        QVERIFY(switchFolder.done());
        QVERIFY(scanningAtSwitch);
        QVERIFY(rowsAtSwitch > 0 && rowsAtSwitch < 3000);
        const QStringList expected{"new 0000.mp3", "new 0001.MP3", "new 0002.mp3"};
        QCOMPARE(addedLater, expected);
        QCOMPARE(w.column(1), expected);
        QCOMPARE(Texts(w.access().FileNames()), expected);
        QCOMPARE(finished.count(), 1); // the cancelled scan never ends
        QCOMPARE(w.access().CurrentFile(), small.file("new 0000.mp3"));
        // Nothing of the old scan is still on its way.
        QTest::qWait(200);
        QCOMPARE(w.column(1), expected);
    }

    // A case button recomputes the proposed names of the marked rows: no row goes or comes, the
    // grid is not hidden, and only the "Nowa nazwa" column (and the tag each name comes from) changes.
    void recomputeChangesOnlyTheNewNameColumn() {
        TempDir music;
        WriteFolder(music, "t", 300);
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.setMarks({1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233});
        const QStringList unmarkedBefore = w.column(2);
        const QStringList oldNames = w.column(1);
        QAbstractItemModel* model = w->Grid->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        HideCounter gridHides(w->Grid);

        QTest::mouseClick(w->CaseButtons[1], Qt::LeftButton); // ARTIST
        QCOMPARE(resets.count() + removed.count() + inserted.count() + layouts.count(), 0);
        QCOMPARE(gridHides.hides, 0);
        QVERIFY(!changed.isEmpty());
        // The new names and the tags they come from.
        for (const QList<QVariant>& args : changed) {
            QVERIFY(args[0].toModelIndex().column() >= 2);
            QVERIFY(args[1].toModelIndex().column() <= 3);
        }
        QCOMPARE(w.column(1), oldNames);
        const QStringList serial = SerialProposedNames(w, music.path());
        const QStringList now = w.column(2);
        for (int row = 1; row <= 300; ++row)
            QCOMPARE(now[row - 1], w.marks()[row - 1].isEmpty() ? unmarkedBefore[row - 1] : serial[row - 1]);
        QVERIFY(now[1] != unmarkedBefore[1]);
    }

    // The progress window is up when the click returns, before the command thread reached a
    // file; the written tags are the ones the proposed names are then made from.
    void saveTagsWorksOffTheGuiThreadWithProgress() {
        TempDir music;
        WriteFolder(music, "s", 40);
        WindowUnderTest w;
        w.selectFolder(music.path());
        QSignalSpy finished(&w.form(), &TForm1::CommandFinished);
        w->cbArtist->setChecked(true);
        w->edArtist->setText(QStringLiteral("the new band"));

        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.form().CommandRunning());
        TfrmProgress* progress = ShownProgress(w);
        QVERIFY(progress);
        QCOMPARE(progress->Prog->maximum(), 39);
        QVERIFY(finished.wait(60000));
        QVERIFY(!w.form().CommandRunning());
        QVERIFY(!ShownProgress(w));
        QVERIFY(w.boxes.messages.isEmpty());
        for (const std::string& name : ListFiles(music.path(), "mp3")) {
            const Bytes trailer = TrailerBytes(music.file(name));
            QCOMPARE(std::string(trailer.begin() + 33, trailer.begin() + 46), std::string("the new band", 13));
        }
        QTest::mouseClick(w->CaseButtons[2], Qt::LeftButton); // artist in lower case
        QCOMPARE(w.column(2), SerialProposedNames(w, music.path()));
        QVERIFY(w.column(2)[1].startsWith(QStringLiteral("the new band - ")));
    }

    // While a batch command runs another one does not start, and no command starts during a
    // scan: "Remove ID3v2 tags" asks nothing, "Rename files" renames nothing, "Select without
    // ID3v1" (which would unmark the tagged files) changes no mark.
    void oneCommandAtATime() {
        TempDir music, big;
        WriteFolder(music, "r", 30);
        WriteFolder(big, "b", 3000);
        WindowUnderTest w;
        w.selectFolder(music.path());
        w->cbTitle->setChecked(true);
        w->edTitle->setText(QStringLiteral("x"));
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.form().CommandRunning());
        const qsizetype asked = w.boxes.questions.size(); // Save Tags' own, about the empty fields
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QCOMPARE(w.boxes.questions.size(), asked);
        QTest::mouseClick(w->butSelNoTag, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.marks(), QStringList(30, QStringLiteral("x")));
        QVERIFY(w.waitForScan()); // a re-reading of the folder after the save, if any

        bool scanningAtClicks = false, commandStarted = true;
        DuringScan clicks(w->Grid->model(), [&] {
            scanningAtClicks = w.form().Scanning();
            QTest::mouseClick(w->btRenameFiles, Qt::LeftButton);
            QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
            QTest::mouseClick(w->butSelNoTag, Qt::LeftButton);
            commandStarted = w.form().CommandRunning();
        });
        w->DirList->SelectPath(QString::fromStdString(big.path()));
        QTRY_VERIFY_WITH_TIMEOUT(clicks.done(), 60000);
        QVERIFY(scanningAtClicks);
        QVERIFY(!commandStarted);
        QVERIFY(w.waitForScan());
        QCOMPARE(Texts(big.Names()), Texts(ListFiles(big.path(), "mp3"))); // nothing renamed
        QCOMPARE(w.marks(), QStringList(3000, QStringLiteral("x")));
    }

    // The progress window's Cancel, or Escape in the window, stops the command between two
    // files and says how far it came. The command is held at the third file by a lock this test
    // holds on it (a command waits for its file's lock), so the stop comes while that file is
    // under way: it is finished, the ones after it are not touched.
    void cancelStopsBetweenFiles_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelStopsBetweenFiles() {
        QFETCH(bool, escape);
        TempDir music;
        const char* names[] = {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"};
        for (const char* name : names) WriteMp3WithId3v2(music.file(name), {{"TIT2", name}});
        const Bytes d0 = ReadBytes(music.file("d.mp3")), e0 = ReadBytes(music.file("e.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        const int held = ::open(music.file("c.mp3").c_str(), O_RDONLY);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
        StatusRecorder status;
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        TfrmProgress* progress = ShownProgress(w);
        QVERIFY(progress);
        QTRY_VERIFY_WITH_TIMEOUT(status.texts.contains(QStringLiteral("c.mp3")), 60000);
        if (escape)
            QTest::keyClick(w->Grid, Qt::Key_Escape);
        else
            QTest::mouseClick(progress->Cancel, Qt::LeftButton);
        QVERIFY(!progress->Cancel->isEnabled());
        ::close(held);
        QVERIFY(w.waitForCommand());
        for (const char* done : {"a.mp3", "b.mp3", "c.mp3"}) QVERIFY2(!StartsWithId3v2(music.file(done)), done);
        QCOMPARE(ReadBytes(music.file("d.mp3")), d0);
        QCOMPARE(ReadBytes(music.file("e.mp3")), e0);
        QCOMPARE(w.boxes.messages, QStringList{QStringLiteral("Przerwano po 3 z 5 plików.")});
        QVERIFY(!ShownProgress(w));
    }

    // A file over 50 MB shows how far its copy has come; the percentages rise to 100.
    void removalOfABigFileShowsItsPercentage() {
        TempDir music;
        const std::string path = music.file("big.mp3");
        {
            // An ID3v2.3 tag with one title frame, then 60 MiB of audio bytes.
            Bytes head{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
            const Bytes frame{'T', 'I', 'T', '2', 0, 0, 0, 6, 0, 0, 0, 'b', 'i', 'g', '!', '!'};
            head.insert(head.end(), frame.begin(), frame.end());
            head.resize(30, 0);
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(reinterpret_cast<const char*>(head.data()), qint64(head.size())), qint64(head.size()));
            const QByteArray block(1 << 20, char(0x55));
            for (int i = 0; i < 60; ++i) QCOMPARE(file.write(block), qint64(block.size()));
        }
        WindowUnderTest w;
        w.selectFolder(music.path());
        StatusRecorder status;
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());

        QVERIFY(!StartsWithId3v2(path));
        QList<int> percents;
        for (const QString& text : status.texts)
            if (text.startsWith(QStringLiteral("big.mp3 ")) && text.endsWith(u'%')) percents << text.mid(8).chopped(1).toInt();
        QVERIFY2(percents.size() > 10, qPrintable(status.texts.join(u'|')));
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(percents.last(), 100);
    }
};

QTEST_MAIN(MainWindowBackgroundTest)
#include "mainwindow_background_test.moc"
