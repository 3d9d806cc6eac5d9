// The real message boxes: a list of thousands of files stays within the screen with its OK button
// in reach, a long message becomes a short text and such a list, and the question with "Don't ask
// again" tells what the user ticked. The tests' recording boxes end a test that asks for a box
// off the GUI thread.
#include "gui/support/recording_message_boxes.h"
#include "mainwindow/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What a removal on 3,000 files whose titles the code page cuts has to say.
QStringList ManyFiles() {
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("%1 - a rather long file name of a song.mp3: TIT2 cut at 'ś'")
                     .arg(i, 4, 10, QLatin1Char('0'));
    return lines;
}

// The box, shown, fits the screen's available area, and so does its OK button; its list holds
// `lines` in a text box that scrolls.
void CheckFitsTheScreen(QMessageBox& box, const QStringList& lines) {
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect screen = box.screen()->availableGeometry();
    QVERIFY2(box.frameGeometry().height() <= screen.height() && box.frameGeometry().width() <= screen.width(),
             qPrintable(QStringLiteral("%1 x %2").arg(box.frameGeometry().width()).arg(box.frameGeometry().height())));
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    QVERIFY(ok && ok->isVisible());
    QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    auto* list = box.findChild<QTextEdit*>();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->toPlainText().split(QLatin1Char('\n')), lines);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
}

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void listOfThousandsFitsTheScreen() {
        const QStringList lines = ManyFiles();
        const auto box = QtMessageBoxes::MakeListBox(nullptr, QStringLiteral("Some texts were cut:"), lines);
        QCOMPARE(box->text(), QStringLiteral("Some texts were cut:"));
        CheckFitsTheScreen(*box, lines);
    }

    // A message of thousands of lines, whoever sends it, shows its first line and the rest as a list.
    void longMessageBecomesAList() {
        const QStringList lines = ManyFiles();
        const auto box = QtMessageBoxes::MakeMessageBox(nullptr, QStringLiteral("These files were not restored:\n") +
                                                                     lines.join(QLatin1Char('\n')));
        QCOMPARE(box->text(), QStringLiteral("These files were not restored:"));
        CheckFitsTheScreen(*box, lines);
        // A few lines stay one text.
        const auto shortBox = QtMessageBoxes::MakeMessageBox(nullptr, QStringLiteral("one\ntwo"));
        QCOMPARE(shortBox->text(), QStringLiteral("one\ntwo"));
        QVERIFY(!shortBox->findChild<QTextEdit*>());
    }

    // The user ticks "Don't ask again" and answers: both come back.
    void questionTellsDontAskAgain_data() {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("yes");
        QTest::newRow("ticked, yes") << true << true;
        QTest::newRow("not ticked, no") << false << false;
    }
    void questionTellsDontAskAgain() {
        QFETCH(bool, tick);
        QFETCH(bool, yes);
        bool seen = false;
        // Run by the question's own event loop, once it is up.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box && box->checkBox());
            seen = true;
            if (tick) QTest::mouseClick(box->checkBox(), Qt::LeftButton);
            QTest::mouseClick(box->button(yes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        });
        QtMessageBoxes boxes;
        bool dontAskAgain = !tick;
        QCOMPARE(boxes.askYesNoOnce(nullptr, QStringLiteral("Save Tags"), QStringLiteral("Clear Album?"), dontAskAgain),
                 yes);
        QVERIFY(seen);
        QCOMPARE(dontAskAgain, tick);
    }

    // The recorder the window tests use aborts a box asked for from a worker thread, so a command
    // that reached a widget off the GUI thread fails its test; on the GUI thread it records.
    void recorderRefusesAWorkerThread() {
        RecordingMessageBoxes boxes;
        boxes.showMessage(nullptr, QStringLiteral("on the GUI thread"));
        QCOMPARE(boxes.messages, QStringList{QStringLiteral("on the GUI thread")});
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::thread worker([&] { boxes.showMessage(nullptr, QStringLiteral("off it")); });
            worker.join();
            ::_exit(0);  // reached only when the recorder let the box through
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGABRT);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "mainwindow_message_boxes_test.moc"
