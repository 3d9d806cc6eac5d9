// The main window's start and exit: defaults without a settings file, the settings read at
// start (with their error messages), the histories, the code page, and the file written at exit.
#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "controls/fReading.h"
#include "core/platform/codepage.h"
#include "core/platform/ini_file.h"
#include "gui/support/mainwindow_support.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>

using namespace brindlex;

namespace {

IniFile ParseIni(const std::string& text) {
    IniFile ini;
    ini.Parse(text);
    return ini;
}

std::string Key(const IniFile& ini, const char* key) {
    return ini.ReadString("Settings", key, "<missing>");
}

// Records, for every start-up window shown, whether the grid had been filled by then.
class StartupWindowWatch : public QObject {
public:
    QList<bool> shown;           // one entry per show; true when it came after the scan
    int hiddenAfterScan = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!qobject_cast<TfrmReading*>(watched)) return false;
        auto* form = qobject_cast<TForm1*>(static_cast<QWidget*>(watched)->parentWidget());
        const bool scanned = form && form->controls().Grid && TForm1Access(*form).FileRowCount() > 0;
        if (event->type() == QEvent::Show) shown << scanned;
        if (event->type() == QEvent::Hide && scanned) ++hiddenAfterScan;
        return false;
    }
};

} // namespace

class MainWindowSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void noSettingsFileGivesDefaultsAndIsWrittenAtExit() {
        WindowUnderTest w;
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Brindlex 1.01"));
        QCOMPARE(w.form().size(), QSize(597, 534));
        QCOMPARE(w.access().ActivePage(), 1);
        QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("Multi ID3 Editor"));
        QCOMPARE(w->cbCurrentDir->count(), 0);
        QCOMPARE(w->cbNameFormat->count(), 0);
        QVERIFY(!w->cbNameFormat->isEnabled());
        QCOMPARE(w->edNoChange->text(), QStringLiteral("vs. DJ feat. of"));
        QCOMPARE(w.access().NamePattern(), std::string("%1 - %2"));
        QCOMPARE(w->DirList->SelectedPath(), QString());
        QVERIFY(w->Grid->isHidden());
        QCOMPARE(w->panFiles->text(), QStringLiteral("Wybierz folder w drzewie po lewej.")); // where to start
        QCOMPARE(w->labInfoVer->text(), QStringLiteral("1.01"));
        QVERIFY(w.boxes.messages.isEmpty());

        w.form().setGeometry(QRect(QPoint(30, 40), w.form().size())); // the client area's place
        const IniFile ini = ParseIni(w.closeAndReadSettings());
        QCOMPARE(Key(ini, "Window"), std::string("30,40,597,534"));
        QCOMPARE(Key(ini, "LastDir"), std::string(""));
        QCOMPARE(Key(ini, "NoChange"), std::string("vs. DJ feat. of"));
        QCOMPARE(Key(ini, "ActiveTab"), std::string("1"));
        QVERIFY(!ini.HasKey("Settings", "D0"));
        QVERIFY(!ini.HasKey("Settings", "F0"));
        // Keys of choices the user never made are not written: the defaults may change with them.
        for (const char* key : {"CodePage", "AskBeforeClearing", "HiddenFolders"})
            QVERIFY2(!ini.HasKey("Settings", key), key);
    }

    void windowValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("error");
        QTest::newRow("four numbers") << "10,20,700,500" << QRect(10, 20, 700, 500) << false;
        QTest::newRow("three pieces keep what was set") << "10,20,800" << QRect(10, 20, 597, 534) << true;
        QTest::newRow("bad second piece") << "10,x,800,600" << QRect(10, -1, 597, 534) << true;
        QTest::newRow("bad height") << "10,20,800,y" << QRect(10, 20, 597, 534) << true;
        QTest::newRow("more pieces") << "10,20,700,500,7" << QRect(10, 20, 700, 500) << false;
        QTest::newRow("spaces are not numbers") << " 10,20,800,600" << QRect(-1, -1, 597, 534) << true;
        QTest::newRow("empty") << "" << QRect(-1, -1, 597, 534) << true;
        QTest::newRow("not set") << "-" << QRect(-1, -1, 597, 534) << false;
    }
    // (-1 in the expected position: the centred default, which depends on the screen. The window
    // stays hidden: a platform may move a shown window back onto the screen. Places off the
    // screen are pulled back: mainwindow_placement_test.)
    void windowValue() {
        QFETCH(QString, value);
        QFETCH(QRect, geometry);
        QFETCH(bool, error);
        WindowUnderTest w("[Settings]\nWindow=" + value.toStdString() + "\n", false);
        // The numbers place the client area; the frame goes around it.
        if (geometry.x() != -1) QCOMPARE(w.form().geometry().x(), geometry.x());
        if (geometry.y() != -1) QCOMPARE(w.form().geometry().y(), geometry.y());
        QCOMPARE(w.form().size(), geometry.size());
        QCOMPARE(w.boxes.messages,
                 error ? QStringList{QStringLiteral("IniError: Setting window position")} : QStringList{});
    }

    void activeTab_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("error");
        QTest::newRow("first page") << "0" << 0 << false;
        QTest::newRow("info page") << "2" << 2 << false;
        QTest::newRow("not a number") << "x" << 1 << true;
        QTest::newRow("beyond the pages") << "5" << -1 << false;
        QTest::newRow("minus one") << "-1" << -1 << false;
    }
    void activeTab() {
        QFETCH(QString, value);
        QFETCH(int, page);
        QFETCH(bool, error);
        WindowUnderTest w("[Settings]\nActiveTab=" + value.toStdString() + "\n");
        QCOMPARE(w.access().ActivePage(), page);
        if (page < 0) QVERIFY(!w->PageControl1->isTabVisible(w->PageControl1->currentIndex()));
        QCOMPARE(w.boxes.messages, error ? QStringList{QStringLiteral("IniError: Tab control")} : QStringList{});
        QCOMPARE(Key(ParseIni(w.closeAndReadSettings()), "ActiveTab"), std::to_string(page));
    }

    void historiesSkipUnsetKeysAndKeepEmptyValues() {
        WindowUnderTest w("[Settings]\nD0=/a\nD1=/b\nD2=/c\nD3=-\nD4=/e\nD5=\nD6=/g\nD7=/h\nD8=/i\nD9=/j\n"
                          "F0=%2\nF2=%1 - %3\nF10=ignored\n");
        QCOMPARE(Items(w->cbCurrentDir), (QStringList{"/a", "/b", "/c", "/e", "", "/g", "/h", "/i", "/j"}));
        QCOMPARE(Items(w->cbNameFormat), (QStringList{"%2", "%1 - %3"}));
        QCOMPARE(w->cbNameFormat->currentText(), QString()); // the pattern box starts empty
        QCOMPARE(w.access().NamePattern(), std::string("%1 - %2"));

        // Written back without the gap; D9 was not among the nine written and keeps its value.
        const IniFile ini = ParseIni(w.closeAndReadSettings());
        QCOMPARE(Key(ini, "D3"), std::string("/e"));
        QCOMPARE(Key(ini, "D4"), std::string(""));
        QCOMPARE(Key(ini, "D8"), std::string("/j"));
        QCOMPARE(Key(ini, "D9"), std::string("/j"));
        QCOMPARE(Key(ini, "F1"), std::string("%1 - %3"));
        QCOMPARE(Key(ini, "F2"), std::string("%1 - %3"));
        QCOMPARE(Key(ini, "F10"), std::string("ignored"));
    }

    void unknownKeysAndSectionsSurviveTheExit() {
        WindowUnderTest w("# mine\n[Other]\nA=1,2\n[Settings]\nCodePage=CP1252\nNoChange=of The\n");
        QCOMPARE(w->edNoChange->text(), QStringLiteral("of The"));
        const std::string text = w.closeAndReadSettings();
        const IniFile ini = ParseIni(text);
        QCOMPARE(ini.ReadString("Other", "A", ""), std::string("1,2"));
        QCOMPARE(Key(ini, "CodePage"), std::string("CP1252"));
        QCOMPARE(Key(ini, "NoChange"), std::string("of The"));
        QVERIFY(text.find("# mine") != std::string::npos);
    }

    // The last folder is scanned before the protected words are restored: its names use the
    // words the box holds by default; the restored words count from the next recompute on.
    void lastFolderIsScannedWithTheDefaultProtectedWords() {
        TempDir music;
        WriteMp3(music.file("one.mp3"), MakeTrailer("song", "dj x", ""));
        WindowUnderTest w("[Settings]\nLastDir=" + music.path() + "\nNoChange=Dj\n");
        QCOMPARE(w->DirList->SelectedPath(), QString::fromStdString(music.path()));
        QCOMPARE(w->cbCurrentDir->itemText(0), QString::fromStdString(music.path()));
        QCOMPARE(w.column(2), QStringList{"DJ X - Song.mp3"});
        QCOMPARE(w->edNoChange->text(), QStringLiteral("Dj"));
        // A click on the chosen name format recomputes the names.
        w.form().resize(1100, 600);
        w->PageControl1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QAbstractButton* chosen = w->rgNamesItems->checkedButton();
        QTest::mouseClick(chosen, Qt::LeftButton, {}, QPoint(8, chosen->height() / 2));
        QCOMPARE(w.column(2), QStringList{"Dj X - Song.mp3"});
        QCOMPARE(Key(ParseIni(w.closeAndReadSettings()), "LastDir"), music.path());
    }

    // The start-up window shows while the last folder is read and is gone afterwards.
    void startupWindowCoversTheStart() {
        TempDir music;
        WriteMp3(music.file("one.mp3"));
        StartupWindowWatch watch;
        qApp->installEventFilter(&watch);
        WindowUnderTest w("[Settings]\nLastDir=" + music.path() + "\n");
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.shown, QList<bool>{false});
        QCOMPARE(watch.hiddenAfterScan, 1);
        QVERIFY(w.form().findChildren<TfrmReading*>().isEmpty());
    }

    // A missing last folder selects its deepest existing ancestor, without a message.
    void missingLastFolderSelectsItsParent() {
        TempDir music;
        WindowUnderTest w("[Settings]\nLastDir=" + music.file("gone") + "\n");
        QCOMPARE(w->DirList->SelectedPath(), QString::fromStdString(music.path()));
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // Tag texts are 8-bit in the code page the settings name; widgets and file names get UTF-8.
    void codePageFromTheSettingsConvertsTagTexts() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("\xEF\xF0\xE8\xE2\xE5\xF2", "\xC0\xC1", "")); // "привет", "АБ"
        WindowUnderTest w("[Settings]\nCodePage=CP1251\n");
        QCOMPARE(CurrentCodePage(), std::string("CP1251"));
        w.selectFolder(music.path());
        QCOMPARE(w.column(2), QStringList{QStringLiteral("Аб - Привет.mp3")});
        SetCodePage("CP1252");
    }

    // The default: the Polish window's CP1250 (the tests' window is Polish), whatever the locale.
    void unknownCodePageFallsBackToTheDefault() {
        WindowUnderTest w("[Settings]\nCodePage=NO-SUCH-PAGE\n");
        QCOMPARE(CurrentCodePage(), std::string("CP1250"));
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // A settings file that cannot be written: one message naming it, and the window still goes.
    void unwritableSettingsFileIsReported() {
        TempDir blocker;
        WriteText(blocker.file("file"), "not a folder");
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        RecordingMessageBoxes boxes;
        {
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(blocker.file("file")));
            TForm1 form(&boxes);
        }
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(boxes.messages,
                 QStringList{QStringLiteral("Unable to write to %1/brindlex/brindlex.ini")
                                 .arg(QString::fromStdString(blocker.file("file")))});
    }

    // A relative XDG_CONFIG_HOME is ignored: the window reads and writes ~/.config, where the
    // command-line program looks for the same settings.
    void relativeXdgConfigHomeUsesTheHomeFolder() {
        TempDir home;
        std::filesystem::create_directories(home.file(".config/brindlex"));
        WriteText(home.file(".config/brindlex/brindlex.ini"), "[Settings]\nCodePage=CP1251\n");
        const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QByteArray::fromStdString(home.path()));
        qputenv("XDG_CONFIG_HOME", "relative/config");
        RecordingMessageBoxes boxes;
        {
            TForm1 form(&boxes);
            QCOMPARE(CurrentCodePage(), std::string("CP1251"));
            form.controls().edNoChange->setText(QStringLiteral("mine"));
        }
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        SetCodePage("CP1252");
        QVERIFY(boxes.messages.isEmpty());
        IniFile written(home.file(".config/brindlex/brindlex.ini"));
        QCOMPARE(written.Load(), 0);
        QCOMPARE(Key(written, "NoChange"), std::string("mine"));
        QCOMPARE(Key(written, "CodePage"), std::string("CP1251"));
    }
};

QTEST_MAIN(MainWindowSettingsTest)
#include "mainwindow_settings_test.moc"
