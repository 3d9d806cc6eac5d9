// The folder scan and the file grid, the folder history with its box, the grid's column widths
// and F5, on real folders of real MP3 files.
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "gui/support/mainwindow_support.h"
#include "mainwindow/path_edit.h"
#include "mainwindow/typing_limit_edit.h"

#include <QComboBox>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace brindlex;

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Records the panel's caption each time the panel is painted.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList captions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint) captions << label_->text();
        return false;
    }

private:
    QLabel* label_;
};

} // namespace

class MainWindowFileListTest : public QObject {
    Q_OBJECT

private slots:
    void scanListsMp3EntriesSortedAndMarked() {
        TempDir music;
        WriteMp3(music.file("b.mp3"), MakeTrailer("a song", "the band", ""));
        WriteMp3(music.file("A.MP3")); // no tag
        WriteText(music.file("c.txt"), "not music");
        QVERIFY(QDir().mkpath(Text(music.file("x.mp3")))); // a folder whose name matches
        WindowUnderTest w;
        w.selectFolder(music.path());
        QCOMPARE(w.column(1), (QStringList{"A.MP3", "b.mp3", "x.mp3"}));
        QCOMPARE(w.marks(), (QStringList{"x", "x", "x"}));
        QCOMPARE(w.column(2), (QStringList{"A.MP3", "The Band - A Song.mp3", "x.mp3"}));
        QCOMPARE(w->Grid->Cells(1, 0), QStringLiteral("Stara nazwa"));
        QVERIFY(w->Grid->isVisible());
        QCOMPARE(w.shownRows(), (QList<int>{1, 2, 3}));
        QCOMPARE(w->Grid->Row(), 1); // the first file is the current one
    }

    // A FIFO, a socket and a link to a device named *.mp3 are listed like files without a tag;
    // reading them blocks nothing (a FIFO opened for reading would wait for a writer forever).
    void oddEntriesAreListedWithoutBlocking() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("a song", "the band", ""));
        QCOMPARE(::mkfifo(music.file("fifo.mp3").c_str(), 0644), 0);
        QCOMPARE(::symlink("/dev/zero", music.file("zero.mp3").c_str()), 0);
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(sock >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = music.file("socket.mp3");
        QVERIFY(socketPath.size() < sizeof address.sun_path);
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        QCOMPARE(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        WindowUnderTest w;
        w.selectFolder(music.path());
        ::close(sock);
        QCOMPARE(w.column(1), (QStringList{"a.mp3", "fifo.mp3", "socket.mp3", "zero.mp3"}));
        QCOMPARE(w.column(2), (QStringList{"The Band - A Song.mp3", "fifo.mp3", "socket.mp3", "zero.mp3"}));
    }

    void folderWithoutMp3FilesHidesTheGrid() {
        TempDir music, empty;
        WriteMp3(music.file("a.mp3"));
        WindowUnderTest w;
        w->edTitleS->setText(QStringLiteral("left over"));
        w->edGenreS->setCurrentIndex(3);
        w.selectFolder(empty.path());
        QVERIFY(w->Grid->isHidden());
        QCOMPARE(w->Grid->RowCount(), 1);
        QCOMPARE(w->panFiles->text(), QStringLiteral("No mp3 files.")); // no fill with files yet
        QCOMPARE(w->edTitleS->text(), QString());
        QCOMPARE(w->edGenreS->currentIndex(), -1);

        w.selectFolder(music.path());
        QVERIFY(w->Grid->isVisible());
        w.selectFolder(empty.path());
        QVERIFY(w->Grid->isHidden());
        QCOMPARE(w->panFiles->text(), QStringLiteral("Brak plików mp3"));
    }

    // The caption counts the rows as the scan hands them over: painted at the start, then with
    // rising counts up to the folder's size.
    void scanCaptionCountsTheFiles() {
        TempDir music;
        constexpr int kFiles = 450;
        for (int i = 1; i <= kFiles; ++i)
            WriteMp3(music.file(QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0')).toStdString()));
        WindowUnderTest w;
        PaintRecorder recorder(w->panFiles);
        w.selectFolder(music.path());
        QCOMPARE(w.access().FileRowCount(), kFiles);
        QCOMPARE(recorder.captions.value(0), QStringLiteral("Szukam plików..."));
        QList<int> counts;
        for (const QString& caption : recorder.captions) {
            bool number = false;
            const int n = caption.toInt(&number);
            if (number && (counts.isEmpty() || counts.last() != n)) counts << n;
        }
        QVERIFY2(counts.size() >= 2, qPrintable(recorder.captions.join(u',')));
        QVERIFY(std::is_sorted(counts.begin(), counts.end()));
        QCOMPARE(counts.last(), kFiles);
    }

    void folderHistoryMovesToTopAndKeepsTen() {
        TempDir root;
        QStringList folders;
        for (int i = 0; i < 11; ++i) {
            folders << Text(root.file("f" + std::to_string(i)));
            QVERIFY(QDir().mkpath(folders.last()));
        }
        WindowUnderTest w;
        w.selectFolder(folders[0].toStdString());
        w.selectFolder(folders[1].toStdString());
        w.selectFolder(folders[0].toStdString());
        QCOMPARE(Items(w->cbCurrentDir), (QStringList{folders[0], folders[1]}));
        QCOMPARE(w->cbCurrentDir->currentText(), folders[0]);

        for (int i = 1; i < 11; ++i) w.selectFolder(folders[i].toStdString());
        QCOMPARE(w->cbCurrentDir->count(), 10);
        QCOMPARE(w->cbCurrentDir->itemText(0), folders[10]);
        QVERIFY(!Items(w->cbCurrentDir).contains(folders[0])); // the oldest one went
    }

    // A node that is no folder (or no selection) is a folder change with an empty path.
    // A long path shows its end after an ellipsis, the whole path as tooltip; a focused box
    // edits the whole text.
    void folderBoxShowsTheEndOfALongPath() {
        TempDir root;
        const std::string deep = root.file(std::string(40, 'a') + "/" + std::string(40, 'b') + "/last folder");
        QVERIFY(QDir().mkpath(Text(deep)));
        WindowUnderTest w;
        w.selectFolder(root.path());
        auto* edit = qobject_cast<PathEdit*>(w->cbCurrentDir->lineEdit());
        QVERIFY(edit);
        QCOMPARE(edit->toolTip(), Text(root.path()));

        w.selectFolder(deep);
        const QString shown = edit->ShownText();
        QVERIFY2(shown.startsWith(QChar(0x2026)) && shown.size() > 12, qPrintable(shown));
        QVERIFY(Text(deep).endsWith(shown.mid(1)));
        QVERIFY(shown.endsWith(QStringLiteral("/last folder")));
        QCOMPARE(edit->toolTip(), Text(deep));

        w.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->ShownText(), Text(deep));
    }

    void emptyPathIsRecordedAndListsNothing() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w->DirList->SelectPath(QString());
        QCOMPARE(w->cbCurrentDir->itemText(0), QString());
        QCOMPARE(w->cbCurrentDir->itemText(1), Text(music.path()));
        QVERIFY(w->Grid->isHidden());
    }

    // Paths are compared exactly: folders that differ in letter case are two entries.
    void foldersDifferingInCaseAreDistinctHistoryEntries() {
        TempDir root;
        QVERIFY(QDir().mkpath(Text(root.file("Music"))));
        QVERIFY(QDir().mkpath(Text(root.file("music"))));
        WindowUnderTest w;
        w.selectFolder(root.file("Music"));
        w.selectFolder(root.file("music"));
        QCOMPARE(Items(w->cbCurrentDir), (QStringList{Text(root.file("music")), Text(root.file("Music"))}));
    }

    // Enter goes to the typed folder, or reads the current one again; the typed text joins the
    // end of the history only when it is not there yet.
    void enterInTheHistoryBoxGoesToTheFolderOrReadsItAgain() {
        TempDir root;
        QVERIFY(QDir().mkpath(Text(root.file("a"))));
        QVERIFY(QDir().mkpath(Text(root.file("b"))));
        WindowUnderTest w;
        w.selectFolder(root.file("a"));
        w.selectFolder(root.file("b"));
        // Keys go to the box, which has the focus and hands them to its edit.
        QLineEdit* edit = w->cbCurrentDir->lineEdit();
        edit->clear();
        QTest::keyClicks(w->cbCurrentDir, Text(root.file("a")));
        QTest::keyClick(w->cbCurrentDir, Qt::Key_Return);
        QVERIFY(w.waitForScan());
        QCOMPARE(w->DirList->SelectedPath(), Text(root.file("a")));
        QCOMPARE(Items(w->cbCurrentDir), (QStringList{Text(root.file("a")), Text(root.file("b"))}));

        // The same path again: the folder is read again (a file made meanwhile is listed).
        WriteMp3(root.file("a/new.mp3"));
        QSignalSpy scans(&w.form(), &TForm1::FolderScanned);
        QTest::keyClick(w->cbCurrentDir, Qt::Key_Return);
        QVERIFY(w.waitForScan());
        QCOMPARE(scans.count(), 1);
        QCOMPARE(w.column(1), QStringList{"new.mp3"});
        QCOMPARE(Items(w->cbCurrentDir), (QStringList{Text(root.file("a")), Text(root.file("b"))}));
        // Another spelling of a path the tree finds joins the history once.
        edit->setText(Text(root.file("a/")));
        QTest::keyClick(w->cbCurrentDir, Qt::Key_Return);
        QVERIFY(w.waitForScan());
        QTest::keyClick(w->cbCurrentDir, Qt::Key_Return);
        QVERIFY(w.waitForScan());
        QCOMPARE(Items(w->cbCurrentDir),
                 (QStringList{Text(root.file("a")), Text(root.file("b")), Text(root.file("a/"))}));

        // A text the tree cannot resolve clears its selection (an empty path becomes current)
        // and is not added.
        edit->setText(QStringLiteral("no/such/place"));
        QTest::keyClick(w->cbCurrentDir, Qt::Key_Return);
        QCOMPARE(w->DirList->SelectedPath(), QString());
        QCOMPARE(Items(w->cbCurrentDir),
                 (QStringList{"", Text(root.file("a")), Text(root.file("b")), Text(root.file("a/"))}));
    }

    // Typing a text equal to a history entry (in any letter case) goes to that folder.
    void typingAHistoryEntrySelectsIt() {
        TempDir root;
        QVERIFY(QDir().mkpath(Text(root.file("one/two"))));
        QVERIFY(QDir().mkpath(Text(root.file("other"))));
        WindowUnderTest w;
        w.selectFolder(root.file("one"));
        w.selectFolder(root.file("other"));
        QLineEdit* edit = w->cbCurrentDir->lineEdit();
        edit->clear();
        QTest::keyClicks(w->cbCurrentDir, Text(root.file("ON"))); // a prefix: nothing happens
        QCOMPARE(w->DirList->SelectedPath(), Text(root.file("other")));
        QTest::keyClicks(w->cbCurrentDir, QStringLiteral("E"));
        QCOMPARE(w->DirList->SelectedPath(), Text(root.file("one")));
        QVERIFY(w->DirList->isExpanded(w->DirList->IndexOf(w->DirList->Selected())));
    }

    // The name columns share what the check and tag columns leave. Those are 20 and 24 px unless
    // their captions need more with the desktop's font, so the grid widths are given beyond them.
    void columnWidthsFollowTheGridWidth_data() {
        QTest::addColumn<int>("widthBeyondCheck");
        QTest::addColumn<int>("nameWidth");
        QTest::newRow("410") << 410 << 195; // 410 / 2.1 = 195.2
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("rounds up") << 980 << 467; // 980 / 2.1 = 466.7
        QTest::newRow("exact") << 105 << 50;
    }
    void columnWidthsFollowTheGridWidth() {
        QFETCH(int, widthBeyondCheck);
        QFETCH(int, nameWidth);
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        const int check = w->Grid->ColWidths(0), tag = w->Grid->ColWidths(3);
        QVERIFY(check >= 20);
        QVERIFY(tag >= 24);
        w->Grid->resize(check + tag + widthBeyondCheck, 100);
        w.access().FormResize();
        QCOMPARE(w->Grid->ColWidths(0), check);
        QCOMPARE(w->Grid->ColWidths(1), nameWidth);
        QCOMPARE(w->Grid->ColWidths(2), nameWidth);
        QCOMPARE(w->Grid->ColWidths(3), tag);

        w.form().resize(900, 600); // the window's own resize recomputes them
        QTRY_COMPARE(w->Grid->ColWidths(1), qRound((w->Grid->width() - check - tag) / 2.1));
    }

    // F5 reads the folder tree again wherever the focus is (a folder made on disk shows at once,
    // without waiting for a change notification), and the current folder's files: a file changed
    // on disk shows its new tag's name, a new file comes marked, a removed one goes; the marks,
    // the shown file and the history stay.
    void f5ReadsTheTreeAndTheFolderAgain() {
        TempDir root;
        QVERIFY(QDir().mkpath(Text(root.file("music"))));
        WriteMp3(root.file("music/a.mp3"), MakeTrailer("Song", "Band", ""));
        WriteMp3(root.file("music/b.mp3"), MakeTrailer("Two", "Band", ""));
        WriteMp3(root.file("music/c.mp3"));
        WindowUnderTest w;
        w.selectFolder(root.file("music"));
        w.setMarks({2, 3}); // a.mp3 unmarked
        w->Grid->setRow(2);
        QCOMPARE(w.column(2), (QStringList{"Band - Song.mp3", "Band - Two.mp3", "c.mp3"}));
        QVERIFY(QDir().mkpath(Text(root.file("new"))));
        WriteMp3(root.file("music/b.mp3"), MakeTrailer("Changed", "Band", ""));
        WriteMp3(root.file("music/d.mp3"));
        QVERIFY(QFile::remove(Text(root.file("music/c.mp3"))));
        w->Grid->setFocus();
        QTest::keyClick(w->Grid, Qt::Key_F5);
        QVERIFY(w.waitForScan());
        QCOMPARE(w.column(1), (QStringList{"a.mp3", "b.mp3", "d.mp3"}));
        QCOMPARE(w.marks(), (QStringList{"", "x", "x"}));
        QCOMPARE(w.column(2).mid(1), (QStringList{"Band - Changed.mp3", "d.mp3"}));
        QCOMPARE(w->Grid->Row(), 2);
        QCOMPARE(w.access().CurrentFile(), root.file("music/b.mp3"));
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Changed"));

        const QModelIndex parent = w->DirList->IndexOf(w->DirList->FindNode(Text(root.path()), true));
        QStringList children;
        for (int r = 0; r < w->DirList->model()->rowCount(parent); ++r)
            children << w->DirList->model()->index(r, 0, parent).data().toString();
        QVERIFY2(children.contains(QStringLiteral("new")), qPrintable(children.join(',')));
        QCOMPARE(w->DirList->SelectedPath(), Text(root.file("music")));
        QCOMPARE(w->cbCurrentDir->count(), 1);

        // View > Refresh does the same.
        WriteMp3(root.file("music/e.mp3"));
        w->actRefresh->trigger();
        QVERIFY(w.waitForScan());
        QCOMPARE(w.column(1), (QStringList{"a.mp3", "b.mp3", "d.mp3", "e.mp3"}));
        QCOMPARE(w.marks(), (QStringList{"", "x", "x", "x"}));

        // Other keys reach the focused control.
        w->edNoChange->setFocus();
        w->edNoChange->clear();
        QTest::keyClicks(w->edNoChange, QStringLiteral("ab"));
        QCOMPARE(w->edNoChange->text(), QStringLiteral("ab"));
    }
};

QTEST_MAIN(MainWindowFileListTest)
#include "mainwindow_filelist_test.moc"
