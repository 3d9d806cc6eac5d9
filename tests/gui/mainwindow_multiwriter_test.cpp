// The multi-file editor on real files: the check boxes enabling their edits, "Save Tags" writing
// the checked fields to the marked files (unchecked ones keep the file's values), its question
// before it empties fields, the shown file as Save Tags left it, and a write that fails part way
// through the files.
#include "controls/StrGrdEx.h"
#include "core/tags/genres.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/typing_limit_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace brindlex;

namespace {

// Bit flags, so a set of checked boxes is the OR of its fields; for example, Artist | Album is 6.
// Fill tests each box against `checked & field`.
enum Field { Title = 1, Artist = 2, Album = 4, Comment = 8, Year = 16, Genre = 32, Track = 64 };
// The boxes the editor starts with checked, 2 + 4 + 8 + 16 + 32 = 62. Rows that pass this mask
// make Fill click only the boxes whose state differs from it.
constexpr int kStartBoxes = Artist | Album | Comment | Year | Genre;
// Genre byte 8. Edits picks it by default through GenreToListIndex, so rows that leave Genre
// checked expect 8 in the trailer's last byte.
constexpr uint8_t kJazz = 8;

// The size of the audio WriteMp3 writes. A file with one 128-byte trailer is this size plus 128,
// and a file left without a tag is exactly this size.
size_t AudioSize() {
    return RealMp3Audio(1, 32, 22050, true).size();
}

// An expected trailer: the texts zero-filled, then the title's rest turned into spaces.
Bytes Expected(const std::string& title, const std::string& artist, const std::string& album, const std::string& year,
               const std::string& comment, uint8_t track, uint8_t genre) {
    // Bytes from 3 + min(title length, 30) up to 33 become spaces. For "Old Title" (9 letters),
    // bytes 12 to 32 are spaces. A 35-letter title starts the range at 33, so nothing changes, and
    // an empty title makes all of bytes 3 to 32 spaces.
    Bytes b = MakeTrailer(title, artist, album, year, comment, track, genre);
    std::fill(b.begin() + 3 + std::min<size_t>(title.size(), 30), b.begin() + 33, ' ');
    return b;
}

// A trailer's fields as text, read here byte by byte: title, artist, album, year, comment (each
// without its zero or space fill), track, genre.
QStringList Fields(const Bytes& trailer) {
    // Cuts at the first zero (npos keeps the whole field), then strips trailing spaces. A
    // zero-filled field and a space-filled one therefore read as the same text.
    const auto text = [&](size_t at, size_t length) {
        std::string field(trailer.begin() + at, trailer.begin() + at + length);
        field = field.substr(0, field.find('\0'));
        while (!field.empty() && field.back() == ' ') field.pop_back();
        return QString::fromLatin1(field);
    };
    // Offsets of the trailer: three 30-byte texts at 3, 33 and 63, a 4-byte year at 93, a 28-byte
    // comment at 97, the track at byte 126 and the genre at byte 127.
    return {text(3, 30), text(33, 30), text(63, 30), text(93, 4), text(97, 28), QString::number(trailer[126]),
            QString::number(trailer[127])};
}

// Writes the letters from byte 97 on. Thirty letters fill 97 to 126, covering the track byte as
// well, so `letters` must fit before byte 127 is passed.
Bytes WithComment30(Bytes trailer, const std::string& letters) {
    std::copy(letters.begin(), letters.end(), trailer.begin() + 97);
    return trailer;
}

// The tag a "tagged" file starts with (track 5, genre 17). Rows expect these values back wherever
// the matching box is unchecked.
const Bytes kOldTag = MakeTrailer("Old Title", "Old Artist", "Old Album", "1990", "Old Comment", 5, 17);

// What Fill types into the editor. Rows change single members; the track is empty and the genre is
// the list index of kJazz.
struct Edits {
    QString title = QStringLiteral("New Title"), artist = QStringLiteral("New Artist"),
            album = QStringLiteral("New Album"), comment = QStringLiteral("New Comment"), year = QStringLiteral("2024"),
            track = QString();
    int genreIndex = GenreToListIndex(kJazz);
};

// A click on the box itself (a box without text is wider than its indicator).
void ClickBox(QCheckBox* box) {
    // x = 6 falls on the indicator at mid-height, so the click reaches the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Clicks only the boxes whose state differs from `checked`, so each box goes through its own click
// handling. It then types into every edit, checked or not, so the rows show that unchecked texts
// are not written.
void Fill(WindowUnderTest& w, int checked, const Edits& e) {
    const std::pair<QCheckBox*, int> boxes[] = {{w->cbTitle, Title},     {w->cbArtist, Artist}, {w->cbAlbum, Album},
                                                {w->cbComment, Comment}, {w->cbYear, Year},     {w->cbGenre, Genre},
                                                {w->cbTrack, Track}};
    for (const auto& [box, field] : boxes)
        if (box->isChecked() != bool(checked & field)) ClickBox(box);
    w->edTitle->setText(e.title);
    w->edArtist->setText(e.artist);
    w->edAlbum->setText(e.album);
    w->edComment->setText(e.comment);
    w->edYear->setText(e.year);
    w->edTrack->setText(e.track);
    // An index of -1 leaves no genre chosen; the "no genre chosen" row expects 255 for it.
    w->edGenre->setCurrentIndex(e.genreIndex);
}

} // namespace

// Lets Edits be a QTest column and be read by QFETCH.
Q_DECLARE_METATYPE(Edits)

class MainWindowMultiWriterTest : public QObject {
    Q_OBJECT

private slots:
    // Two clicks on each box must bring it and its edit back to where they started, and the edit's
    // enabled state must follow the box every time.
    void checkBoxEnablesItsEdit() {
        WindowUnderTest w;
        const std::pair<QCheckBox*, QWidget*> pairs[] = {{w->cbTitle, w->edTitle},     {w->cbArtist, w->edArtist},
                                                         {w->cbAlbum, w->edAlbum},     {w->cbComment, w->edComment},
                                                         {w->cbYear, w->edYear},       {w->cbGenre, w->edGenre},
                                                         {w->cbTrack, w->edTrack}};
        for (const auto& [box, edit] : pairs) {
            const bool start = box->isChecked();
            QCOMPARE(edit->isEnabled(), start);
            ClickBox(box);
            QCOMPARE(box->isChecked(), !start);
            QCOMPARE(edit->isEnabled(), !start);
            ClickBox(box);
            QCOMPARE(edit->isEnabled(), start);
        }
        // The opening states: Title and Track unchecked, Artist checked.
        QVERIFY(!w->edTitle->isEnabled());
        QVERIFY(w->edArtist->isEnabled());
        QVERIFY(!w->edTrack->isEnabled());
    }

    void saveTagsWritesCheckedFields_data() {
        // An empty trailer makes WriteMp3 write a file without a tag.
        QTest::addColumn<Bytes>("fileTrailer"); // empty: the file has no tag
        QTest::addColumn<int>("checked");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<Bytes>("written");

        const Edits typed;
        // Only Artist is written. Expected space-fills the title, so the kept "Old Title" comes
        // back padded with spaces after its letters.
        QTest::newRow("tagged, artist only: the rest is kept, the title space-padded")
            << kOldTag << int(Artist) << typed
            << Expected("Old Title", "New Artist", "Old Album", "1990", "Old Comment", 5, 17);
        QTest::newRow("untagged, boxes as at start")
            << Bytes() << kStartBoxes << typed << Expected("", "New Artist", "New Album", "2024", "New Comment", 0, kJazz);
        Edits noGenre;
        noGenre.genreIndex = -1;
        // With no genre chosen in the list, the written genre byte is 255.
        QTest::newRow("untagged, no genre chosen writes 255")
            << Bytes() << kStartBoxes << noGenre << Expected("", "New Artist", "New Album", "2024", "New Comment", 0, 255);
        // On an untagged file, an unchecked comment is written as the 29 spaces MakeTrailer lays
        // out for it.
        QTest::newRow("untagged, comment unchecked: 29 spaces")
            << Bytes() << (kStartBoxes & ~Comment) << typed
            << Expected("", "New Artist", "New Album", "2024", std::string(29, ' '), 0, kJazz);
        // With no box checked, an untagged file still gains a trailer: empty texts, spaces for the
        // comment, track 0 and genre 255.
        QTest::newRow("untagged, nothing checked")
            << Bytes() << 0 << typed << Expected("", "", "", "", std::string(29, ' '), 0, 255);
        // Every box checked, with the track typed empty, gives track 0.
        QTest::newRow("tagged, everything checked")
            << kOldTag << (kStartBoxes | Title | Track) << typed
            << Expected("New Title", "New Artist", "New Album", "2024", "New Comment", 0, kJazz);
        // Typed track text and the byte it writes. "300" gives 300 − 256 = 44, "-1" gives 255, and
        // both "" and "5a" give 0. Only Track is checked, so everything else comes from kOldTag.
        const std::pair<const char*, uint8_t> tracks[] = {{"300", 44}, {"-1", 255}, {"", 0}, {"5a", 0}, {"12", 12}};
        for (const auto& [text, track] : tracks) {
            Edits e;
            e.track = QString::fromLatin1(text);
            QTest::addRow("track '%s'", text) << kOldTag << int(Track) << e
                                               << Expected("Old Title", "Old Artist", "Old Album", "1990", "Old Comment",
                                                           track, 17);
        }
        // The old comment runs over byte 126. With Comment and Track unchecked, bytes 97 to 126
        // must survive, so the expected trailer is built with an empty comment and track 0, and
        // then the letters are copied back over it.
        const std::string letters30 = "abcdefghijklmnopqrstuvwxyzABCD";
        QTest::newRow("30-letter comment, comment and track unchecked: bytes 97-126 kept")
            << WithComment30(kOldTag, letters30) << int(Artist) << typed
            << WithComment30(Expected("Old Title", "New Artist", "Old Album", "1990", "", 0, 17), letters30);
        // Too-long texts are cut to their field: 35, 31 and 40 letters to 30, "2003-05-01" to
        // "2003", and a 30-letter comment to 29. The track stays 5 because Track is unchecked.
        Edits longTexts;
        longTexts.title = QString(35, QLatin1Char('t'));
        longTexts.artist = QString(31, QLatin1Char('a'));
        longTexts.album = QString(40, QLatin1Char('b'));
        longTexts.comment = QString(30, QLatin1Char('c'));
        longTexts.year = QStringLiteral("2003-05-01");
        QTest::newRow("texts longer than the fields are cut")
            << kOldTag << (kStartBoxes | Title) << longTexts
            << Expected(std::string(30, 't'), std::string(30, 'a'), std::string(30, 'b'), "2003", std::string(29, 'c'), 5,
                        kJazz);
        // The é is written as the code page's single byte 0xE9 at offset 36 (the artist starts at
        // 33, plus 3). Expected takes std::string, so it gets '?' there and the byte is set
        // afterwards.
        Edits accented;
        accented.artist = QStringLiteral("Caf\u00e9");
        Bytes cafe = Expected("Old Title", "Caf?", "Old Album", "1990", "Old Comment", 5, 17);
        cafe[36] = 0xE9; // the code page's é
        QTest::newRow("text in the code page") << kOldTag << int(Artist) << accented << cafe;
    }
    // One file, one Save Tags. Besides the exact trailer, the file must hold a single trailer
    // whether or not it had one, and no message may appear.
    void saveTagsWritesCheckedFields() {
        QFETCH(Bytes, fileTrailer);
        QFETCH(int, checked);
        QFETCH(Edits, edits);
        QFETCH(Bytes, written);
        TempDir music;
        const std::string path = music.file("a.mp3");
        WriteMp3(path, fileTrailer);
        WindowUnderTest w;
        w.selectFolder(music.path());
        Fill(w, checked, edits);
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(TrailerBytes(path), written);
        QCOMPARE(ReadBytes(path).size(), AudioSize() + 128);
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // The designed start of the editor (album, comment, year and genre checked and empty) empties
    // those fields of every marked file: Save Tags asks first, naming them. No leaves the files;
    // Yes with "Don't ask again" writes and is remembered. Afterwards the single-file editor and
    // "New name" show the file as Save Tags left it, so Enter there writes nothing old back.
    void saveTagsAsksBeforeClearingAndShowsTheFilesAfterwards() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Song", "Myslovitz", "Milosc", "1999", "fine", 3, 17));
        WriteMp3(music.file("b.mp3"), MakeTrailer("Other", "Someone", "Record", "2001", "good", 4, 17));
        // The whole files are kept, so that answering No can be shown to leave every byte as it
        // was.
        const Bytes a0 = ReadBytes(music.file("a.mp3")), b0 = ReadBytes(music.file("b.mp3"));
        // Language=en makes the question come out in English. The window at 370, without this
        // setting, expects it in Polish.
        WindowUnderTest w("[Settings]\nLanguage=en\n");
        w.selectFolder(music.path());
        QCOMPARE(w.access().CurrentFile(), music.file("a.mp3"));
        QCOMPARE(w->edAlbumS->text(), QStringLiteral("Milosc"));
        w->edArtist->setFocus();
        QTest::keyClicks(w->edArtist, QStringLiteral("Band"));

        // The recording boxes answer No to the next question.
        w.boxes.answer = false;
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        // The question is recorded as "title|text" and names the four fields to be emptied and the
        // number of marked files.
        QCOMPARE(w.boxes.questions,
                 QStringList{QStringLiteral("Save Tags|Clear Album, Comment, Year and Genre on 2 files?")});
        // After No, no command starts and neither file changes.
        QVERIFY(!w.form().CommandRunning());
        QCOMPARE(ReadBytes(music.file("a.mp3")), a0);
        QCOMPARE(ReadBytes(music.file("b.mp3")), b0);

        w.boxes.answer = true;
        w.boxes.answerDontAskAgain = true;
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        // The Yes run asked a second time; later saves must leave this count at 2.
        QCOMPARE(w.boxes.questions.size(), 2);
        // Title and track stay as they were because their boxes are unchecked. Album, year and
        // comment are empty, and the empty genre becomes 255.
        QCOMPARE(Fields(TrailerBytes(music.file("a.mp3"))), (QStringList{"Song", "Band", "", "", "", "3", "255"}));
        QCOMPARE(Fields(TrailerBytes(music.file("b.mp3"))), (QStringList{"Other", "Band", "", "", "", "4", "255"}));
        // The shown file and the proposed names as the files are now.
        QCOMPARE(w->edArtistS->text(), QStringLiteral("Band"));
        QCOMPARE(w->edAlbumS->text(), QString());
        QCOMPARE(w->edCommentS->text(), QString());
        QCOMPARE(w->edYearS->text(), QString());
        // Genre 255 shows as no list entry, index -1.
        QCOMPARE(w->edGenreS->currentIndex(), -1);
        // Column 2 holds the proposed names, rebuilt from the new tags.
        QCOMPARE(w.column(2), (QStringList{"Band - Song.mp3", "Band - Other.mp3"}));

        // Enter in the editor saves what it shows: nothing of the old tag comes back.
        w->edTitleS->setFocus();
        // Enter saves the shown a.mp3 exactly as the editor shows it and moves the editor on to
        // b.mp3.
        QTest::keyClick(w->edTitleS, Qt::Key_Return);
        QCOMPARE(Fields(TrailerBytes(music.file("a.mp3"))), (QStringList{"Song", "Band", "", "", "", "3", "255"}));
        QCOMPARE(w.access().CurrentFile(), music.file("b.mp3"));

        // Not asked again, in this run or the next.
        w->edArtist->setText(QStringLiteral("Band 2"));
        // With "Don't ask again" remembered, this save asks nothing; the answer was also written
        // to the settings (363).
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.boxes.questions.size(), 2);
        QCOMPARE(Fields(TrailerBytes(music.file("b.mp3")))[1], QStringLiteral("Band 2"));
        QCOMPARE(w->edArtistS->text(), QStringLiteral("Band 2"));
        const std::string settings = w.closeAndReadSettings();
        QVERIFY2(settings.find("AskBeforeClearing=0\n") != std::string::npos, settings.c_str());
    }

    // Nothing to empty, nothing to ask: every checked field has a text or a genre.
    void saveTagsWithFilledFieldsAsksNothing() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        // Every checked field has text, a track or the default genre, so nothing would be emptied
        // and no question is asked.
        Fill(w, kStartBoxes | Title | Track, Edits{.track = QStringLiteral("1")});
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(w.boxes.questions.isEmpty());
        // Emptying only Title and Track asks again, this time in the default language and with the
        // singular form for 1 file.
        Fill(w, Title | Track, Edits{.title = QString(), .track = QString()});
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.boxes.questions,
                 QStringList{QString("Save Tags|Wyczyścić Title i Track w 1 pliku?")});
    }

    // Marks rows 1 and 3 only. b.mp3 must keep its trailer byte for byte, while a and c get the
    // new artist.
    void onlyMarkedFilesAreWritten() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("B", "", ""));
        WriteMp3(music.file("c.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.setMarks({1, 3});
        Fill(w, Artist, Edits());
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(TrailerBytes(music.file("a.mp3")), Expected("A", "New Artist", "", "", "", 0, 255));
        QCOMPARE(TrailerBytes(music.file("b.mp3")), MakeTrailer("B", "", ""));
        QCOMPARE(TrailerBytes(music.file("c.mp3")), Expected("", "New Artist", "", "", std::string(29, ' '), 0, 255));
    }

    // A file that cannot be written ends the command there: earlier files keep their new tags,
    // later ones are not touched. The window then works as before.
    void failedWriteEndsTheCommandAtThatFile() {
        TempDir music;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) WriteMp3(music.file(name));
        WindowUnderTest w;
        w.selectFolder(music.path());
        // The rest depends on b.mp3 refusing writes; where that cannot be arranged the test is
        // skipped.
        if (!MakeReadOnly(music.file("b.mp3"))) QSKIP("cannot make a file read-only here");
        Fill(w, Artist, Edits());
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        // One message for the failing file, which is recorded by name.
        QCOMPARE(w.boxes.messages, QStringList{QStringLiteral("File access denied")});
        QCOMPARE(w.boxes.errorFiles, QStringList{QStringLiteral("b.mp3")});
        // a.mp3, written before b, keeps its new tag, while b and c stay bare audio.
        QCOMPARE(TrailerBytes(music.file("a.mp3")), Expected("", "New Artist", "", "", std::string(29, ' '), 0, 255));
        QCOMPARE(ReadBytes(music.file("b.mp3")).size(), AudioSize());
        QCOMPARE(ReadBytes(music.file("c.mp3")).size(), AudioSize());

        // A second run on c alone succeeds with no new message, so the failure left the window
        // usable.
        w.setMarks({3});
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.boxes.messages.size(), 1);
        QCOMPARE(ReadBytes(music.file("c.mp3")).size(), AudioSize() + 128);
    }

    // An empty file shows "???" and the command goes on; a file that vanished ends it.
    void emptyFileIsReportedAndPassedOver() {
        TempDir music;
        WriteBytes(music.file("a.mp3"), Bytes());
        WriteMp3(music.file("b.mp3"));
        WriteMp3(music.file("c.mp3"));
        WriteMp3(music.file("d.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        // c.mp3 is removed after the folder is listed, so the command meets a file that has gone.
        QVERIFY(std::remove(music.file("c.mp3").c_str()) == 0);
        Fill(w, Artist, Edits());
        QTest::mouseClick(w->btWriteTags, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.boxes.messages, (QStringList{QStringLiteral("???"), QStringLiteral("File not found")}));
        QCOMPARE(w.boxes.errorFiles, QStringList{QStringLiteral("c.mp3")});
        QCOMPARE(ReadBytes(music.file("a.mp3")).size(), size_t(0));
        QCOMPARE(ReadBytes(music.file("b.mp3")).size(), AudioSize() + 128);
        QCOMPARE(ReadBytes(music.file("d.mp3")).size(), AudioSize());
    }
};

// Creates the QApplication the window tests need and runs every private slot.
QTEST_MAIN(MainWindowMultiWriterTest)
#include "mainwindow_multiwriter_test.moc"
