// The progress and start-up windows: sizes, parts, texts, placement, the progress window's Cancel
// and the start-up picture.
#include "controls/fProgress.h"
#include "controls/fReading.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QtTest>

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void progressWindowLayout();
    void progressWindowCancelAsksOnce();
    void progressWindowFollowsItsCaller();
    void progressWindowCentresOnItsOwner();
    void startupWindowIsItsPicture();
    void startupPictureIsDrawnOnYellow();
};

// A bar and a status line as designed, with a Cancel button below them; a frame of its own.
void WindowsTest::progressWindowLayout() {
    TfrmProgress progress;
    QCOMPARE(progress.windowTitle(), QString("Progress"));
    QVERIFY(!progress.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(progress.width(), 289);
    QVERIFY(progress.height() > 50);
    QVERIFY(QRect(0, 50, 289, progress.height() - 50).contains(progress.Cancel->geometry()));
    QCOMPARE(progress.Cancel->text(), QString("Cancel"));
    QCOMPARE(progress.Prog->geometry(), QRect(0, 0, 289, 25));
    QCOMPARE(progress.Prog->minimum(), 0);
    QCOMPARE(progress.Prog->maximum(), 100);
    QCOMPARE(progress.Prog->value(), 50);
    QCOMPARE(progress.Txt->geometry(), QRect(0, 25, 289, 25));
    QCOMPARE(progress.Txt->text(), QString());
    QCOMPARE(progress.Txt->frameShadow(), QFrame::Sunken);
}

// Cancel, Escape and the frame's close button ask the caller to stop, once; the window stays up
// until its caller closes it.
void WindowsTest::progressWindowCancelAsksOnce() {
    for (int way = 0; way < 3; ++way) {
        TfrmProgress progress;
        progress.show();
        QVERIFY(QTest::qWaitForWindowExposed(&progress));
        QSignalSpy asked(&progress, &TfrmProgress::CancelRequested);
        if (way == 0) QTest::mouseClick(progress.Cancel, Qt::LeftButton);
        if (way == 1) QTest::keyClick(&progress, Qt::Key_Escape);
        if (way == 2) QVERIFY(!progress.close());
        QCOMPARE(asked.count(), 1);
        QVERIFY(progress.isVisible());
        QVERIFY(!progress.Cancel->isEnabled());
        QTest::mouseClick(progress.Cancel, Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
    }
}

void WindowsTest::progressWindowFollowsItsCaller() {
    QWidget owner;
    auto* progress = new TfrmProgress(&owner);
    // As a batch command drives it: a folder of one file gives the range 0 to 0.
    progress->Prog->setMaximum(0);
    progress->Prog->setValue(0);
    progress->Txt->setText("Removing ID3v2 tags.");
    progress->show();
    progress->repaint();
    QCOMPARE(progress->Prog->maximum(), 0);
    QCOMPARE(progress->Prog->value(), 0);
    QCOMPARE(progress->Txt->text(), QString("Removing ID3v2 tags."));
    progress->Txt->setText("b.mp3");
    QCOMPARE(progress->Txt->text(), QString("b.mp3"));
    progress->close();
    delete progress;
    QVERIFY(owner.findChildren<TfrmProgress*>().isEmpty());
}

void WindowsTest::progressWindowCentresOnItsOwner() {
    QWidget owner;
    owner.setGeometry(100, 120, 600, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TfrmProgress progress(&owner);
    progress.show();
    QVERIFY(progress.isWindow());
    const QPoint centre = progress.frameGeometry().center();
    QVERIFY((centre - owner.frameGeometry().center()).manhattanLength() <= 2);
}

void WindowsTest::startupWindowIsItsPicture() {
    TfrmReading reading;
    QCOMPARE(reading.windowTitle(), QString("Reading"));
    QVERIFY(reading.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(reading.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(reading.palette().color(QPalette::Window), QColor(Qt::yellow));
    // Whatever size it was given before, the window is exactly its picture.
    QCOMPARE(TfrmReading::StartupPicture().size(), QSize(401, 133));
    QCOMPARE(reading.size(), QSize(401, 133));
    QCOMPARE(reading.Panel1->geometry(), QRect(0, 0, 401, 133));
    QCOMPARE(reading.Image1->geometry(), QRect(0, 0, 401, 133));
    reading.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY((reading.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
}

void WindowsTest::startupPictureIsDrawnOnYellow() {
    TfrmReading reading;
    const QImage shown = reading.grab().toImage();
    QCOMPARE(shown.size(), QSize(401, 133));
    int yellow = 0;
    int other = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == qRgb(255, 255, 0)) {
                ++yellow;
            } else {
                ++other;
            }
        }
    }
    // Mostly yellow ground, with a name and a motif on it.
    QVERIFY(yellow > shown.width() * shown.height() / 2);
    QVERIFY(other > 2000);
    QCOMPARE(shown.pixel(200, 5), qRgb(255, 255, 0));
}

QTEST_MAIN(WindowsTest)
#include "controls_windows_test.moc"
