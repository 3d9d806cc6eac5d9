// The main window on folders of 10,000 and 100,000 MP3 files: a folder change until every row is
// shown (scan on the window's thread, trailer reads, proposed names, grid fill, filter, first file
// shown) and a recompute of the proposed names (a pattern or case change). Goals: 10,000 files
// shown in under 0.3 s, 100,000 in under 3 s with the process under 200 MB, a recompute of
// 10,000 names under 0.1 s. The peak resident size of the process is printed at the end.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; a Qt Test benchmark (QBENCHMARK: pass
// -iterations N or -median N).
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "gui/support/form_access.h"
#include "gui/support/recording_message_boxes.h"
#include "mainwindow/mForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace brindlex;

namespace {

constexpr int kDistinctFiles = 1000;

// One MPEG-1 Layer III frame header (128 kbit/s, 44.1 kHz) padded to its frame length, then a
// trailer; the scan reads only the trailer, the details of the first file read the frame.
QByteArray Mp3WithTrailer(int n) {
    QByteArray bytes(417, '\0');
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFB);
    bytes[2] = char(0x90);
    bytes[3] = char(0x64);
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    const QByteArray title = "song number " + QByteArray::number(n);
    tag.replace(3, title.size(), title);
    const QByteArray artist = "THE BAND feat. dj";
    tag.replace(33, artist.size(), artist);
    tag.replace(63, 5, "album");
    tag[126] = char(n % 256);
    tag[127] = char(17);
    return bytes + tag;
}

// A folder of `count` files: 1,000 distinct ones, the rest hard links to them (a file's own
// name, the tag of its source), made quickly.
QString MakeFolder(const QString& root, int count) {
    const QString sources = root + QStringLiteral("/sources");
    QDir().mkpath(sources);
    for (int n = 0; n < kDistinctFiles; ++n) {
        QFile file(sources + QStringLiteral("/%1.mp3").arg(n));
        if (file.exists()) continue;
        if (!file.open(QIODevice::WriteOnly) || file.write(Mp3WithTrailer(n)) < 0) qFatal("cannot write the files");
    }
    const QString folder = root + QStringLiteral("/music%1").arg(count);
    QDir().mkpath(folder);
    for (int n = 0; n < count; ++n) {
        const QByteArray from = QFile::encodeName(sources + QStringLiteral("/%1.mp3").arg(n % kDistinctFiles));
        const QByteArray to = QFile::encodeName(folder + QStringLiteral("/track %1.mp3").arg(n, 6, 10, QLatin1Char('0')));
        if (::link(from.constData(), to.constData()) != 0) qFatal("cannot link the files");
    }
    return folder;
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class MainWindowFillBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.path() + QStringLiteral("/config")));
        folder10k_ = MakeFolder(root_.path(), 10000);
        folder100k_ = MakeFolder(root_.path(), 100000);
        form_ = std::make_unique<TForm1>(&boxes_);
        form_->show();
    }

    void cleanupTestCase() {
        form_.reset();
        qInfo("peak resident size: %.1f MB", PeakResidentKiB() / 1024.0);
    }

    void folderChangeTo10000Files() { BenchFolderChange(folder10k_, 10000); }
    void recomputeNamesOf10000Files() { BenchRecompute(); }
    void folderChangeTo100000Files() { BenchFolderChange(folder100k_, 100000); }
    void recomputeNamesOf100000Files() { BenchRecompute(); }

private:
    // From another folder to `folder`, until its scan has shown every row; three runs, the
    // median is the result.
    void BenchFolderChange(const QString& folder, int count) {
        QSignalSpy scanned(form_.get(), &TForm1::FolderScanned);
        QList<qint64> times;
        for (int run = 0; run < 3; ++run) {
            QVERIFY(form_->controls().DirList->SelectPath(root_.path()));
            QVERIFY(scanned.wait(120000));
            QElapsedTimer clock;
            clock.start();
            QVERIFY(form_->controls().DirList->SelectPath(folder));
            QVERIFY(scanned.wait(120000));
            times << clock.elapsed();
        }
        QCOMPARE(TForm1Access(*form_).FileRowCount(), count);
        qInfo("%d files shown in %lld, %lld, %lld ms; peak resident size so far: %.1f MB", count, times[0], times[1],
              times[2], PeakResidentKiB() / 1024.0);
        std::sort(times.begin(), times.end());
        QTest::setBenchmarkResult(static_cast<qreal>(times[1]), QTest::WalltimeMilliseconds);
    }

    void BenchRecompute() {
        TForm1Access form(*form_);
        QBENCHMARK { form.RecomputeNames(); }
        QCOMPARE(form_->controls().Grid->Cells(2, 1), QStringLiteral("The Band feat. DJ - Song Number 0.mp3"));
    }

    QTemporaryDir root_;
    QString folder10k_, folder100k_;
    RecordingMessageBoxes boxes_;
    std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindowFillBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "mainwindow_fill_bench.moc"
