// "Name -> ID3" on the names page, on real files: the grid previews the tags each marked file's
// name gives before anything is written, rows that do not match say so; "Write tags" asks once,
// writes on the command thread, and one Undo gives every file back.
#include "controls/StrGrdEx.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <map>

namespace {

const std::string kEnglish = "[Settings]\nLanguage=en\n";

// A trailer's title, artist and track, read here from its bytes (texts end at a zero byte, the
// title's space fill dropped).
QString TrailerText(const std::string& path) {
    const Bytes t = TrailerBytes(path);
    if (t.size() != 128 || t[0] != 'T' || t[1] != 'A' || t[2] != 'G') return QStringLiteral("-");
    const auto text = [&](size_t at) {
        std::string field(t.begin() + at, t.begin() + at + 30);
        field = field.substr(0, field.find('\0'));
        while (!field.empty() && field.back() == ' ') field.pop_back();
        return QString::fromLatin1(field);
    };
    return text(3) + '|' + text(33) + '|' + QString::number(t[126]);
}

// The ID3v2 title and artist as mutagen reads them; "-" without a tag.
QString MutagenTitleArtist(const std::string& path) {
    TempDir scripts;
    WriteText(scripts.file("read.py"),
              "import sys\n"
              "from mutagen.id3 import ID3, ID3NoHeaderError\n"
              "try: t = ID3(sys.argv[1], load_v1=False)\n"
              "except ID3NoHeaderError: print('-'); sys.exit()\n"
              "print(t.get('TIT2', '') and t['TIT2'].text[0], t.get('TPE1', '') and t['TPE1'].text[0], sep='|', end='')\n");
    std::string out;
    if (RunCommand("/usr/bin/python3 '" + scripts.file("read.py") + "' '" + path + "'", &out) != 0) return "?";
    return QString::fromStdString(out);
}

// The pattern typed into the box, as the user types it.
void TypePattern(WindowUnderTest& w, const QString& pattern) {
    QLineEdit* edit = w->cbTagsPattern->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, pattern);
}

QStringList EditMenuTexts(WindowUnderTest& w) {
    emit w->menuEdit->aboutToShow();
    return {w->actUndo->isEnabled() ? w->actUndo->text() : QStringLiteral("-"),
            w->actRedo->isEnabled() ? w->actRedo->text() : QStringLiteral("-")};
}

} // namespace

class MainWindowTagsFromNamesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RealMp3Audio(1, 32, 22050, true); } // the audio is made once, before any window

    // The preview follows the mode, the pattern as it is typed and the underscores' choice; the
    // files stay untouched, and leaving the mode brings the proposed names back.
    void previewShowsWhatEachNameGives() {
        TempDir music;
        WriteMp3(music.file("01. Kult - Arahja.mp3"), MakeTrailer("Old", "Someone", "LP", "1988", "", 9));
        WriteMp3(music.file("02_Niemen_-_Dziwny.mp3"));
        WriteMp3(music.file("Notes.mp3"));
        const Bytes before = ReadBytes(music.file("01. Kult - Arahja.mp3"));
        WindowUnderTest w(kEnglish);
        w.selectFolder(music.path());
        const QStringList proposed = w.column(2);
        QCOMPARE(w.column(1), (QStringList{"01. Kult - Arahja.mp3", "02_Niemen_-_Dziwny.mp3", "Notes.mp3"}));
        // The switch stands beside the tabs while the names page is shown.
        QVERIFY(!w->cbNameToTags->isVisible());
        w->PageControl1->setCurrentIndex(0);
        QVERIFY(w->cbNameToTags->isVisible());
        QVERIFY(!w->btTagsFromNames->isVisible());

        QTest::mouseClick(w->cbNameToTags, Qt::LeftButton, {}, QPoint(6, w->cbNameToTags->height() / 2));
        QVERIFY(w->cbNameToTags->isChecked());
        QVERIFY(!w->btRenameFiles->isVisible());
        QVERIFY(!w->gbCaseFormat->isVisible());
        QVERIFY(!w->rgNames->isEnabled());
        QVERIFY(w->btTagsFromNames->isVisible());
        QVERIFY(w->cbTagsPattern->isVisible());
        QCOMPARE(w->Grid->Cells(2, 0), QStringLiteral("Tags from the name"));
        QCOMPARE(w.column(2), (QStringList{"Artist: 01. Kult; Title: Arahja", "Does not match the pattern",
                                           "Does not match the pattern"}));
        QCOMPARE(w.column(3), (QStringList{"", "!", "!"}));

        TypePattern(w, QStringLiteral("%4. %1 - %2"));
        QCOMPARE(w.column(2), (QStringList{"Artist: Kult; Title: Arahja; Tr.: 1", "Does not match the pattern",
                                           "Does not match the pattern"}));
        TypePattern(w, QStringLiteral("%4 %1 - %2"));
        QTest::mouseClick(w->cbUnderscores, Qt::LeftButton, {}, QPoint(6, w->cbUnderscores->height() / 2));
        QCOMPARE(w.column(2), (QStringList{"Does not match the pattern: the track is not a number",
                                           "Artist: Niemen; Title: Dziwny; Tr.: 2", "Does not match the pattern"}));
        QCOMPARE(w.column(3), (QStringList{"!", "", "!"}));
        QCOMPARE(ReadBytes(music.file("01. Kult - Arahja.mp3")), before);

        w->cbNameToTags->click();
        QCOMPARE(w.column(2), proposed);
        QCOMPARE(w->Grid->Cells(2, 0), QStringLiteral("New name"));
        QVERIFY(w->btRenameFiles->isVisible());
        QVERIFY(w->rgNames->isEnabled());
        QVERIFY(!w->btTagsFromNames->isVisible());
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // One question; the marked files whose names match get the fields the pattern names (both
    // tags where a file has ID3v2), the others stay as they are; one Undo gives all back.
    void writeAsksOnceAndOneUndoGivesTheFilesBack() {
        TempDir music;
        const std::string kult = music.file("07. Kult - Arahja.mp3"), niemen = music.file("01. Niemen - Dziwny.mp3"),
                          notes = music.file("Notes.mp3"), unmarked = music.file("03. Other - Song.mp3");
        WriteMp3(kult, MakeTrailer("Old", "Someone", "LP", "1988", "", 9));
        WriteMp3WithId3v2(niemen, {{"TIT2@1", "Stary"}, {"TALB", "Album"}});
        WriteMp3(notes);
        WriteMp3(unmarked);
        std::map<std::string, Bytes> before;
        for (const std::string& f : {kult, niemen, notes, unmarked}) before[f] = ReadBytes(f);
        WindowUnderTest w(kEnglish);
        w.selectFolder(music.path());
        QCOMPARE(w.column(1), (QStringList{"01. Niemen - Dziwny.mp3", "03. Other - Song.mp3", "07. Kult - Arahja.mp3",
                                           "Notes.mp3"}));
        w.setMarks({1, 3, 4});
        w->PageControl1->setCurrentIndex(0);
        w->cbNameToTags->click();
        TypePattern(w, QStringLiteral("%4. %1 - %2"));

        w.boxes.answer = false;
        QTest::mouseClick(w->btTagsFromNames, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(w.boxes.questions,
                 QStringList{"Name -> ID3|Write the tags read from their names to 2 files?\n"
                             "1 marked file whose name does not match the pattern stays as it is."});
        for (const auto& [file, bytes] : before) QCOMPARE(ReadBytes(file), bytes);

        w.boxes.answer = true;
        QTest::mouseClick(w->btTagsFromNames, Qt::LeftButton);
        QVERIFY(w.waitForWork());
        QCOMPARE(w.boxes.questions.size(), 2);
        QCOMPARE(TrailerText(kult), QStringLiteral("Arahja|Kult|7"));
        QCOMPARE(TrailerBytes(kult)[63], uint8_t('L'));  // the album the pattern does not name stays
        QCOMPARE(TrailerText(niemen), QStringLiteral("Dziwny|Niemen|1"));
        QCOMPARE(MutagenTitleArtist(niemen), QStringLiteral("Dziwny|Niemen"));
        QCOMPARE(ReadBytes(notes), before[notes]);
        QCOMPARE(ReadBytes(unmarked), before[unmarked]);
        // The grid still previews, now from the names that were written.
        QCOMPARE(w.column(2)[0], QStringLiteral("Artist: Niemen; Title: Dziwny; Tr.: 1"));
        QCOMPARE(w->cbTagsPattern->findText(QStringLiteral("%4. %1 - %2")), 0);  // joined the history
        QCOMPARE(EditMenuTexts(w), (QStringList{"&Undo \"Name -> ID3\"", "-"}));
        QVERIFY2(w.boxes.messages.isEmpty(), qPrintable(w.boxes.messages.join('\n')));

        w->actUndo->trigger();
        QVERIFY(w.waitForWork());
        for (const auto& [file, bytes] : before) QCOMPARE(ReadBytes(file), bytes);
        QCOMPARE(EditMenuTexts(w), (QStringList{"-", "&Redo \"Name -> ID3\""}));
    }

    // The pattern history is kept in the settings, apart from the names' pattern history.
    void patternHistoryIsKept() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        std::string settings;
        {
            WindowUnderTest w(kEnglish + "T0=%2 (%1)\n");
            QCOMPARE(Items(w->cbTagsPattern), QStringList{"%2 (%1)"});
            w->cbNameToTags->click();
            TypePattern(w, QStringLiteral("%4 - %2"));
            QTest::keyClick(w->cbTagsPattern->lineEdit(), Qt::Key_Return);
            settings = w.closeAndReadSettings();
        }
        QVERIFY2(settings.find("T0=%2 (%1)\n") != std::string::npos, settings.c_str());
        QVERIFY2(settings.find("T1=%4 - %2\n") != std::string::npos, settings.c_str());
        QVERIFY2(settings.find("F0=") == std::string::npos, settings.c_str());
    }
};

QTEST_MAIN(MainWindowTagsFromNamesTest)
#include "mainwindow_tagsfromnames_test.moc"
