// Where the window is restored: a saved place that lies on a screen is kept exactly, one off
// every screen is pulled back whole onto the nearest screen.
#include "gui/support/mainwindow_support.h"
#include "mainwindow/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class MainWindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placeOnScreens_data() {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        const QList<QRect> one{QRect(0, 0, 1024, 768)};
        // Two screens side by side, the right one lower and with a panel at its top.
        const QList<QRect> two{QRect(0, 0, 1024, 768), QRect(1024, 40, 1280, 984)};
        const QMargins f = kFrameAllowance;
        QTest::newRow("on the screen: kept") << QRect(100, 50, 597, 534) << one << QRect(100, 50, 597, 534);
        QTest::newRow("touching the edges: kept") << QRect(0, 0, 1024, 768) << one << QRect(0, 0, 1024, 768);
        QTest::newRow("above the top") << QRect(100, -10, 597, 534) << one << QRect(100, f.top(), 597, 534);
        QTest::newRow("far right and low")
            << QRect(3000, 2000, 597, 534) << one
            << QRect(1024 - f.right() - 597, 768 - f.bottom() - 534, 597, 534);
        QTest::newRow("far left") << QRect(-5000, 100, 597, 534) << one << QRect(f.left(), 100, 597, 534);
        QTest::newRow("larger than the screen: shrunk")
            << QRect(-4, -4, 1032, 776) << one
            << QRect(f.left(), f.top(), 1024 - f.left() - f.right(), 768 - f.top() - f.bottom());
        QTest::newRow("whole on the second screen: kept")
            << QRect(1100, 100, 597, 534) << two << QRect(1100, 100, 597, 534);
        QTest::newRow("across both: onto the one it covers most")
            << QRect(900, 100, 597, 534) << two << QRect(1024 + f.left(), 100, 597, 534);
        QTest::newRow("under the second's panel") << QRect(1500, 10, 597, 534) << two
                                                  << QRect(1500, 40 + f.top(), 597, 534);
        QTest::newRow("off both, nearest is the second")
            << QRect(5000, 900, 597, 534) << two
            << QRect(1024 + 1280 - f.right() - 597, 40 + 984 - f.bottom() - 534, 597, 534);
        QTest::newRow("no screens: kept") << QRect(5000, 500, 597, 534) << QList<QRect>{}
                                          << QRect(5000, 500, 597, 534);
    }
    void placeOnScreens() {
        QFETCH(QRect, client);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        QCOMPARE(PlaceOnScreens(client, screens), placed);
        // What was placed stays where it is when placed again.
        QCOMPARE(PlaceOnScreens(placed, screens), placed);
    }

    // The window restored from the settings: a place on the screen is its client area's place
    // exactly; one off the screen is pulled back whole, with room for a frame. Hidden, so the
    // platform cannot move it afterwards.
    void restoredWindowIsOnTheScreen_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << "30,40,500,400" << true;
        QTest::newRow("off to the right") << "5000,40,500,400" << false;
        QTest::newRow("above the screen") << "30,-300,500,400" << false;
        QTest::newRow("larger than the screen") << "0,0,5000,4000" << false;
    }
    void restoredWindowIsOnTheScreen() {
        QFETCH(QString, value);
        QFETCH(bool, kept);
        WindowUnderTest w("[Settings]\nWindow=" + value.toStdString() + "\n", false);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect client = w.form().geometry();
        if (kept) {
            const QStringList parts = value.split(QLatin1Char(','));
            QCOMPARE(client, QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()));
        } else {
            QVERIFY2(screen.marginsRemoved(kFrameAllowance).contains(client),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(client.x()).arg(client.y()).arg(client.width()).arg(client.height())));
        }
        QVERIFY(w.boxes.messages.isEmpty());
        // Written back as read: the client area's place and size.
        const QString written = QString::fromStdString(w.closeAndReadSettings());
        QVERIFY2(written.contains(QStringLiteral("Window=%1,%2,%3,%4")
                                      .arg(client.x())
                                      .arg(client.y())
                                      .arg(client.width())
                                      .arg(client.height())),
                 qPrintable(written));
    }
};

QTEST_MAIN(MainWindowPlacementTest)
#include "mainwindow_placement_test.moc"
