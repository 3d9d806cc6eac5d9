// The window's language: the locale (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) picks Polish (the
// designed texts) or English, any other language gets English, and the settings key `Language`
// overrides the locale. Every page, the file area, the information line, a message box and Qt's
// standard buttons follow it, and so does the tag code page unless the settings name one. The
// core's texts reach the window through its catalogue: all of them, unchanged in Polish.
#include "controls/StrGrdEx.h"
#include "core/batch/id3v2_transfer.h"
#include "core/batch/trailer_batch.h"
#include "core/commands/undo.h"
#include "core/id3v2/id3v2.h"
#include "core/mpeg/mpeg_info_line.h"
#include "core/platform/codepage.h"
#include "core/platform/io_error.h"
#include "gui/support/mainwindow_support.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/typing_limit_edit.h"
#include "mainwindow/window_language.h"

#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <stdexcept>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace brindlex;

namespace {

// The locale variables as a test sets them; the ones it does not name are unset. Restored after.
using Locale = std::map<QByteArray, QByteArray>;

class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const Locale& values) {
        for (const char* name : kNames) {
            const QByteArray key(name);
            if (qEnvironmentVariableIsSet(name)) saved_[key] = qgetenv(name);
            const auto value = values.find(key);
            if (value != values.end()) qputenv(name, value->second);
            else qunsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (const char* name : kNames) {
            const auto value = saved_.find(QByteArray(name));
            if (value != saved_.end()) qputenv(name, value->second);
            else qunsetenv(name);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<QByteArray, QByteArray> saved_;
};

// Gives every core text's source text in brackets, so a test sees which texts went through the
// catalogue.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "CoreTexts") != 0) return {};
        return QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']');
    }
};

// Every outcome the core reports as a value, each as the window words it and as the core (and
// brindlex-cli) words it in English: the system's errors, the core's exceptions over every
// problem, the removal's and the strip's outcomes, the undo's reasons, the texts an ID3v2 transfer
// loses, the MPEG information line.
struct CoreTextCase {
    QString Window;
    std::string Core;
    bool Designed = true;  // a text of the design, which the Polish catalogue holds unchanged
};

std::vector<CoreTextCase> EveryCoreText() {
    std::vector<CoreTextCase> cases;
    for (int err : {ENOENT, EINVAL, EMFILE, EACCES, kErrShortRead, ENOSPC, EISDIR, kErrNotRegularFile, EIO, 77})
        cases.push_back({SystemText(err), SystemErrorTextFromErrno(err)});
    for (int problem = static_cast<int>(CoreProblem::System); problem <= static_cast<int>(CoreProblem::EntryUndone);
         ++problem) {
        const ECoreError error(static_cast<CoreProblem>(problem), ENOSPC, "/home/u/.local/state/brindlex/journal", 7);
        cases.push_back({CoreErrorText(error), error.what(), problem == static_cast<int>(CoreProblem::System)});
    }
    for (RemoveResult result : {rrCannotOpen, rrReadOnly, rrIoError, rrNoTagHeader, rrChangedMeanwhile, rrNotLoaded,
                                rrLoadFailed})
        for (int err : {0, EACCES})
            for (bool partly : {false, true}) {
                Id3v2StripResult strip;
                strip.Removal = result;
                strip.Errno = err;
                strip.PartlyDone = partly;
                cases.push_back({StripText(strip), StripResultText(strip)});
            }
    for (uint16_t load : {loCannotOpen, loReadError, loIoError}) {
        Id3v2StripResult strip;
        strip.LoadResult = load;
        strip.Errno = EIO;
        cases.push_back({StripText(strip), StripResultText(strip)});
    }
    for (UndoSkip skip : {UndoSkip::ChangedSince, UndoSkip::OldNameTaken, UndoSkip::NotInEntry, UndoSkip::System})
        for (int err : {ENOENT, kErrTooShortForTag}) {
            UndoFileResult file;
            file.Status = UndoFileStatus::Skipped;
            file.Skip = skip;
            file.Errno = err;
            cases.push_back({UndoSkipWindowText(file), UndoSkipText(file), skip == UndoSkip::System && err == ENOENT});
        }
    for (FrameTextResult result : {ftWideChar, ftUnknownEncoding, ftInvalidText, ftEncrypted}) {
        const TextLoss loss{"TIT2", result, U'ś'};
        cases.push_back({TextLossWindowText(loss), TextLossText(loss)});
    }
    MpegFileInfo info;
    info.Version = 1;
    info.Layer = 3;
    info.BitRate = 128;
    info.SampleRate = 44100;
    info.Duration = 185;
    cases.push_back({InfoLineText(0, info), MpegInfoLine(0, info)});
    cases.push_back({InfoLineText(2, info), MpegInfoLine(2, info)});
    info.Vbr = true;  // the average of a varying bit rate, then the line while the frames are counted
    info.AverageBitRate = 245;
    cases.push_back({InfoLineText(0, info), MpegInfoLine(0, info)});
    info.DurationMs = -1;
    cases.push_back({InfoLineText(0, info), MpegInfoLine(0, info)});
    return cases;
}

// A folder with one real MP3 file and one that holds no MPEG audio, each alone in a folder.
struct Music {
    TempDir audio;
    TempDir noise;
    TempDir empty;
    Music() {
        WriteMp3(audio.file("song.mp3"));
        WriteText(noise.file("noise.mp3"), std::string(4000, 'z'));
    }
};

} // namespace

class MainWindowLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void languageNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shipped");
        QTest::newRow("pl") << "pl" << "pl";
        QTest::newRow("pl_PL.UTF-8") << "pl_PL.UTF-8" << "pl";
        QTest::newRow("en_GB@euro") << "en_GB@euro" << "en";
        QTest::newRow("PL") << "PL" << "pl";
        QTest::newRow("de_DE") << "de_DE" << "";
        QTest::newRow("C") << "C" << "";
        QTest::newRow("POSIX") << "POSIX" << "";
        QTest::newRow("empty") << "" << "";
    }
    void languageNames() {
        QFETCH(QString, name);
        QFETCH(QString, shipped);
        QCOMPARE(ShippedLanguage(name), shipped);
    }

    // The environment as gettext reads it, and the settings key above it.
    void languageChoice_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("LANGUAGE=pl") << QByteArray("pl") << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8")
                                     << "" << "pl";
        QTest::newRow("LANGUAGE=de:pl:en") << QByteArray("de:pl:en") << QByteArray() << QByteArray() << QByteArray()
                                           << "" << "pl";
        QTest::newRow("LANGUAGE=de") << QByteArray("de") << QByteArray() << QByteArray() << QByteArray("pl_PL.UTF-8")
                                     << "" << "en";
        QTest::newRow("LC_ALL over LANG") << QByteArray() << QByteArray("pl_PL.UTF-8") << QByteArray()
                                          << QByteArray("en_US.UTF-8") << "" << "pl";
        QTest::newRow("LC_MESSAGES over LANG") << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8")
                                               << QByteArray("pl_PL.UTF-8") << "" << "en";
        QTest::newRow("LANG=pl_PL") << QByteArray() << QByteArray() << QByteArray() << QByteArray("pl_PL.UTF-8") << ""
                                    << "pl";
        QTest::newRow("LANG=fr_FR") << QByteArray() << QByteArray() << QByteArray() << QByteArray("fr_FR.UTF-8") << ""
                                    << "en";
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << "" << "en";
        QTest::newRow("setting -") << QByteArray("pl") << QByteArray() << QByteArray() << QByteArray() << "-" << "pl";
        QTest::newRow("setting en over LANGUAGE=pl")
            << QByteArray("pl") << QByteArray() << QByteArray() << QByteArray() << "en" << "en";
        QTest::newRow("setting pl_PL over LANG=en")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << "pl_PL" << "pl";
        QTest::newRow("setting de over LANGUAGE=pl")
            << QByteArray("pl") << QByteArray() << QByteArray() << QByteArray() << "de" << "en";
    }
    void languageChoice() {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(QString, setting);
        QFETCH(QString, chosen);
        Locale values;
        if (!language.isEmpty()) values["LANGUAGE"] = language;
        if (!lcAll.isEmpty()) values["LC_ALL"] = lcAll;
        if (!lcMessages.isEmpty()) values["LC_MESSAGES"] = lcMessages;
        if (!lang.isEmpty()) values["LANG"] = lang;
        LocaleEnvironment environment(values);
        QCOMPARE(WindowLanguage(setting.toStdString()), chosen);
    }

    // The real window in each language: captions of every page, the file area, the information
    // line, a message box and Qt's standard buttons.
    void windowInItsLanguage_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("polish");
        QTest::newRow("LANGUAGE=en") << QByteArray("en") << "" << false;
        QTest::newRow("LANGUAGE=pl") << QByteArray("pl") << "" << true;
        QTest::newRow("LANGUAGE=de") << QByteArray("de") << "" << false;
        QTest::newRow("Language=en over LANGUAGE=pl") << QByteArray("pl") << "en" << false;
        QTest::newRow("Language=pl over LANGUAGE=en") << QByteArray("en") << "pl" << true;
    }
    void windowInItsLanguage() {
        QFETCH(QByteArray, language);
        QFETCH(QString, setting);
        QFETCH(bool, polish);
        const auto text = [polish](const char* english, const char* designed) {
            return QString::fromUtf8(polish ? designed : english);
        };
        Music music;
        LocaleEnvironment environment(Locale{{"LANGUAGE", language}});
        std::string settings = "[Settings]\nActiveTab=x\n";
        if (!setting.isEmpty()) settings += "Language=" + setting.toStdString() + "\n";
        WindowUnderTest w(settings);

        // "ID3 -> Name"
        QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("ID3 -> Name"));
        QCOMPARE(w->rgNames->title(), QStringLiteral("Name format"));
        QCOMPARE(w->rgNamesItems->button(0)->text(), QStringLiteral("Artist - Title"));
        QCOMPARE(w->labNoChange->text(), text("Don't change these words:", "Don't change this words:"));
        QCOMPARE(w->btRenameFiles->text(), QStringLiteral("Rename files"));
        // "Multi ID3 Editor"
        QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("Multi ID3 Editor"));
        QCOMPARE(w->cbTitle->text(), QStringLiteral("Title"));
        QCOMPARE(w->btWriteTags->text(), QStringLiteral("Save Tags"));
        QCOMPARE(w->GroupBox3->title(), QStringLiteral("ID3"));
        // "Info"
        QCOMPARE(w->PageControl1->tabText(2), QStringLiteral("Info"));
        QCOMPARE(w->labInfoAuthor->text(), QStringLiteral("Written by the Brindlex developers"));
        // The bar, the menus, the file area.
        QCOMPARE(w->butShowOnlySel->text(), QStringLiteral("Show Selected Only"));
        QCOMPARE(w->menuFile->title(), QStringLiteral("&File"));
        QCOMPARE(w->panFiles->text(),
                 text("Choose a folder in the tree on the left.", "Wybierz folder w drzewie po lewej."));
        QCOMPARE(w->Grid->Cells(1, 0), text("Old name", "Stara nazwa"));
        QCOMPARE(w->Grid->Cells(2, 0), text("New name", "Nowa nazwa"));

        // A settings error's message box.
        QCOMPARE(w.boxes.messages, QStringList{QStringLiteral("IniError: Tab control")});

        // The information line of a real MP3 file and of one without MPEG audio; the file area
        // once a folder had files and the next has none.
        w.selectFolder(music.audio.path());
        QTRY_VERIFY(w->Grid->isVisible());
        QCOMPARE(w->Grid->Cells(1, 0), text("Old name", "Stara nazwa"));
        QVERIFY2(w->labFileInfo->text().startsWith(QStringLiteral("MPEG ")), qPrintable(w->labFileInfo->text()));
        QVERIFY2(w->labFileInfo->text().contains(text(", Time: 0:0", ", Czas: 0:0")),
                 qPrintable(w->labFileInfo->text()));
        w.selectFolder(music.noise.path());
        QTRY_COMPARE(w->labFileInfo->text(), text("Unknown file format.", "Nieznany format pliku."));
        w.selectFolder(music.empty.path());
        QTRY_VERIFY(!w->Grid->isVisible());
        QCOMPARE(w->panFiles->text(), text("No mp3 files.", "Brak plików mp3"));

        // Qt's own buttons speak the window's language too.
        const auto question = QtMessageBoxes::MakeQuestionBox(nullptr, QStringLiteral("c"), QStringLiteral("t"));
        QCOMPARE(question->button(QMessageBox::Yes)->text(), text("&Yes", "&Tak"));
        QCOMPARE(question->button(QMessageBox::No)->text(), text("&No", "&Nie"));
        // The folder dialog: its title and its body in one language.
        bool dialogSeen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialogSeen = true;
            QCOMPARE(dialog->windowTitle(), text("Open Folder", "Otwórz folder"));
            QCOMPARE(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
                     text("Cancel", "Anuluj"));
            dialog->reject();
        });
        QCOMPARE(QtMessageBoxes().askFolder(&w.form(), QString()), QString());
        QVERIFY(dialogSeen);

        // The window keeps the key as the user wrote it.
        const std::string written = w.closeAndReadSettings();
        if (!setting.isEmpty())
            QVERIFY2(written.find("Language=" + setting.toStdString() + "\n") != std::string::npos, written.c_str());
    }

    // Tags of the single-byte era are in the code page of their writer's language. Without a
    // CodePage key the Polish window reads them in CP1250 whatever the locale says; View > Tag
    // code page lists the code pages, the one in use checked, and another choice reads the folder
    // again with it and is kept in the settings, where it wins over the window's language.
    void tagCodePageFollowsTheWindowAndTheViewMenu() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Tytu\xB3", "Czes\xB3" "aw Niemen", "")); // CP1250 bytes
        LocaleEnvironment environment(Locale{{"LANGUAGE", "pl"}, {"LANG", "en_US.UTF-8"}});
        WindowUnderTest w("[Settings]\nLanguage=pl\nLastDir=" + music.path() + "\n");
        QCOMPARE(QString::fromStdString(CurrentCodePage()), QStringLiteral("CP1250"));
        QCOMPARE(w->edArtistS->text(), QStringLiteral("Czesław Niemen"));
        QCOMPARE(w.column(2), QStringList{"Czesław Niemen - Tytuł.mp3"});

        // By the keyboard: Alt+V, then C for the code page's menu.
        w.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        QTest::keyClick(&w.form(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(w->menuView->isVisible());
        QTest::keyClick(w->menuView, Qt::Key_C);
        QTRY_VERIFY(w->menuCodePage->isVisible());
        QStringList items, checked;
        for (const QAction* item : w->menuCodePage->actions()) {
            items << item->text();
            if (item->isChecked()) checked << item->text();
        }
        QCOMPARE(items, (QStringList{"CP1250 (Europa Środkowa)", "CP1251 (cyrylica)", "CP1252 (Europa Zachodnia)",
                                     "CP1253 (greka)", "CP1254 (turecki)"}));
        QCOMPARE(checked, QStringList{"CP1250 (Europa Środkowa)"});
        QAction* western = w->menuCodePage->actions().at(2);
        for (int step = 0; step < 5 && w->menuCodePage->activeAction() != western; ++step)
            QTest::keyClick(w->menuCodePage, Qt::Key_Down);
        QCOMPARE(w->menuCodePage->activeAction(), western);
        QTest::keyClick(w->menuCodePage, Qt::Key_Return);
        QTRY_VERIFY(!w->menuCodePage->isVisible());
        QVERIFY(w.waitForScan());
        QCOMPARE(QString::fromStdString(CurrentCodePage()), QStringLiteral("CP1252"));
        QCOMPARE(w->edArtistS->text(), QStringLiteral("Czes³aw Niemen"));
        QCOMPARE(w.column(2), QStringList{"Czes³aw Niemen - Tytu³.mp3"});

        const std::string settings = w.closeAndReadSettings();
        QVERIFY2(settings.find("CodePage=CP1252\n") != std::string::npos, settings.c_str());
        WindowUnderTest again(settings);
        QCOMPARE(QString::fromStdString(CurrentCodePage()), QStringLiteral("CP1252"));
        QCOMPARE(again->edArtistS->text(), QStringLiteral("Czes³aw Niemen"));
    }

    // The window's catalogues go with it: a window in English after one in Polish speaks English.
    void cataloguesGoWithTheWindow() {
        {
            LocaleEnvironment environment(Locale{{"LANGUAGE", "pl"}});
            WindowUnderTest polish;
            QCOMPARE(polish->Grid->Cells(1, 0), QStringLiteral("Stara nazwa"));
        }
        LocaleEnvironment environment(Locale{{"LANGUAGE", "en"}});
        WindowUnderTest english;
        QCOMPARE(english->Grid->Cells(1, 0), QStringLiteral("Old name"));
        QCOMPARE(InfoLineText(1, {}), QStringLiteral("Unknown file format."));
    }

    // Every text of the core has its entry in the window's catalogue, its variable parts in turn.
    void everyCoreTextGoesThroughTheCatalogue() {
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        for (const CoreTextCase& c : EveryCoreText())
            QVERIFY2(c.Window.startsWith(u'[') && c.Window.endsWith(u']'), c.Core.c_str());
        Id3v2StripResult strip;
        strip.Removal = rrIoError;
        strip.Errno = ENOSPC;
        QCOMPARE(StripText(strip), QStringLiteral("[[Disk full]; the file is unchanged]"));
        QCOMPARE(SystemText(EIO), QStringLiteral("[I/O error 5]"));
        QCOMPARE(CoreErrorText(std::runtime_error("something else")), QStringLiteral("something else"));
        QCoreApplication::removeTranslator(&marking);
    }

    // In Polish the window shows every designed core text exactly as the core (and brindlex-cli)
    // gives it; in English only the information line's Polish words change.
    void coreTextsInEachLanguage() {
        {
            WindowCatalogues polish(QStringLiteral("pl"));
            for (const CoreTextCase& c : EveryCoreText())
                if (c.Designed) QCOMPARE(c.Window, QString::fromStdString(c.Core));
        }
        WindowCatalogues english(QStringLiteral("en"));
        for (const CoreTextCase& c : EveryCoreText()) {
            if (c.Core.find("Czas") != std::string::npos || c.Core.find("Nieznany") != std::string::npos) continue;
            QCOMPARE(c.Window, QString::fromStdString(c.Core));
        }
        MpegFileInfo info;
        info.Version = 1;
        info.Layer = 3;
        info.ChannelMode = 1;
        info.BitRate = 128;
        info.SampleRate = 44100;
        info.Duration = 185;
        QCOMPARE(InfoLineText(0, info), QStringLiteral("MPEG 1.0, Layer III, Joint-Stereo, 128kbps, 44100Hz, Time: 3:05"));
        QCOMPARE(InfoLineText(1, info), QStringLiteral("Unknown file format."));
        info.Vbr = true;
        info.AverageBitRate = 245;
        info.Duration = 199;
        QCOMPARE(InfoLineText(0, info), QStringLiteral("MPEG 1.0, Layer III, Joint-Stereo, ~245kbps VBR, 44100Hz, Time: 3:19"));
        info.DurationMs = -1;
        QCOMPARE(InfoLineText(0, info), QStringLiteral("MPEG 1.0, Layer III, Joint-Stereo, VBR, 44100Hz, Time: ?:??"));
    }
};

QTEST_MAIN(MainWindowLanguageTest)
#include "mainwindow_language_test.moc"
