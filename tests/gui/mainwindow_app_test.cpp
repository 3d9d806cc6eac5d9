// The program's application object and message boxes: an error that escapes an event handler
// is shown and the program goes on.
#include "core/platform/io_error.h"
#include "gui/support/mainwindow_support.h"
#include "mainwindow/application.h"
#include "mainwindow/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace brindlex;

namespace {

// A button whose click handler raises what the test gives it.
class ThrowingButton : public QPushButton {
public:
    // Called on each press before the normal handling; left empty, the press goes through plainly.
    std::function<void()> raise;
    int clicks = 0;

protected:
    // The click is counted before raising, so a press whose handler throws still counts; a throw
    // skips QPushButton's own press handling.
    void mousePressEvent(QMouseEvent* event) override {
        ++clicks;
        if (raise) raise();
        QPushButton::mousePressEvent(event);
    }
};

// Set by main before any test slot runs; tests read what the application showed through it.
RecordingMessageBoxes* appBoxes = nullptr;

} // namespace

class MainWindowAppTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test slot, so every test sees only the messages its own clicks caused.
    void init() { appBoxes->messages.clear(); }

    // Each error escaping the press handler gives one message and the button keeps working: three
    // throwing clicks give three messages, and the fourth, plain click adds none while clicks
    // reaches 4.
    void ioErrorOfAHandlerIsShownAndTheProgramGoesOn() {
        ThrowingButton button;
        button.show();
        button.raise = [] { RaiseIoError(EACCES); };
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(appBoxes->messages, QStringList{QStringLiteral("File access denied")});

        button.raise = [] { throw EInOutError(ioDiskFull, SystemErrorText(ioDiskFull)); };
        QTest::mouseClick(&button, Qt::LeftButton);
        // An error code with no text of its own is shown as "I/O error" followed by its number.
        button.raise = [] { RaiseIoError(EIO); };
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(appBoxes->messages,
                 (QStringList{"File access denied", "Disk full", QStringLiteral("I/O error %1").arg(EIO)}));

        button.raise = nullptr;
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(button.clicks, 4);
        QCOMPARE(appBoxes->messages.size(), 3);
    }

    void otherExceptionsShowTheirText() {
        ThrowingButton button;
        button.show();
        button.raise = [] { throw std::runtime_error("something broke"); };
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(appBoxes->messages, QStringList{QStringLiteral("something broke")});
    }

    void applicationTitle() { QCOMPARE(QApplication::applicationName(), QStringLiteral("Brindlex")); }

    // The real boxes: a short text still gives a box whose title shows whole; an error has the
    // warning icon and names its file under the system's text.
    void messageBoxesHaveANormalSize() {
        const auto message = QtMessageBoxes::MakeMessageBox(nullptr, QStringLiteral("???"));
        const auto error = QtMessageBoxes::MakeErrorBox(nullptr, QStringLiteral("Disk full"), QStringLiteral("b.mp3"));
        QCOMPARE(message->icon(), QMessageBox::NoIcon);
        QCOMPARE(message->text(), QStringLiteral("???"));
        QCOMPARE(error->icon(), QMessageBox::Warning);
        QCOMPARE(error->text(), QStringLiteral("Disk full"));
        QCOMPARE(error->informativeText(), QStringLiteral("b.mp3"));
        for (QMessageBox* box : {message.get(), error.get()}) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Brindlex"));
            box->show();
            QVERIFY(box->width() >= 360);
            QVERIFY(box->width() > 3 * box->fontMetrics().horizontalAdvance(box->windowTitle()));
            box->hide();
        }
    }
};

// A hand-written main replaces QTEST_MAIN because the tests need a TApplication that reports to
// recording boxes, not a plain QApplication.
int main(int argc, char** argv) {
    RecordingMessageBoxes boxes;
    appBoxes = &boxes;
    // The boxes exist before the application object, so every message it shows lands in
    // boxes.messages.
    TApplication app(argc, argv, &boxes);
    MainWindowAppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mainwindow_app_test.moc"
