// The main window on a folder of 10,000 MP3 files: a folder change (scan, trailer reads, proposed
// names, grid fill, filter, first file shown) and a recompute of the proposed names (a pattern
// or case change). Goal: a folder change under one second.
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
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace brindlex;

namespace {

constexpr int kFileCount = 10000;

// One MPEG-1 Layer III frame header (128 kbit/s, 44.1 kHz) padded to its frame length, then a
// trailer; FillGrid reads only the trailer, the details of the first file read the frame.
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

// The folder of 10,000 files and a window pointed at it.
struct Fixture {
    QTemporaryDir root;
    QString folder;
    RecordingMessageBoxes boxes;
    std::unique_ptr<TForm1> form;

    Fixture() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/config")));
        folder = root.path() + QStringLiteral("/music");
        QDir().mkpath(folder);
        for (int n = 0; n < kFileCount; ++n) {
            QFile file(folder + QStringLiteral("/track %1.mp3").arg(n, 5, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(Mp3WithTrailer(n)) < 0) qFatal("cannot write the files");
        }
        form = std::make_unique<TForm1>(&boxes);
        form->show();
        form->controls().DirList->SelectPath(folder);
        if (rows() != kFileCount) qFatal("the grid holds %d rows", rows());
    }

    int rows() { return TForm1Access(*form).FileRowCount(); }
};

} // namespace

class MainWindowFillBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_ = std::make_unique<Fixture>(); }
    void cleanupTestCase() { fixture_.reset(); }

    void folderChangeTo10000Files() {
        TForm1Access form(*fixture_->form);
        QBENCHMARK { form.DirChange(); }
        QCOMPARE(form.FileRowCount(), kFileCount);
    }

    void recomputeNamesOf10000Files() {
        TForm1Access form(*fixture_->form);
        QBENCHMARK { form.RecomputeNames(); }
        QCOMPARE(fixture_->form->controls().Grid->Cells(2, 1), QStringLiteral("The Band feat. DJ - Song Number 0.mp3"));
    }

private:
    std::unique_ptr<Fixture> fixture_;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindowFillBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "mainwindow_fill_bench.moc"
