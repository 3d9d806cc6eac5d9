// The selected file's details and the single-file editor, on real files in a real window: what a
// shown row puts into the editor and the file information panel, saving with Enter and "Save",
// the arrow keys, CTRL+B, CTRL+1..4, "Copy tag", and a save that fails.
#include "controls/StrGrdEx.h"
#include "core/tags/genres.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "mainwindow/typing_limit_edit.h"
#include "support/encoded_streams.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace brindlex;

namespace {

// The audio WriteMp3 writes: lame, one second, 32 kbps, 22050 Hz, mono.
const QString kAudioLine = QStringLiteral("MPEG 2.0, Layer III, Single-Channel, 32kbps, 22050Hz, Czas: 0:01");
const QString kUnknownFormat = QStringLiteral("Nieznany format pliku.");

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string TrailerText(const Bytes& trailer, int offset, int width) {
    return std::string(trailer.begin() + offset, trailer.begin() + offset + width);
}

// A shown window over a folder, active, with the multi-file page current.
struct EditorWindow {
    explicit EditorWindow(const TempDir& folder) {
        w.selectFolder(folder.path());
        w.form().activateWindow();
        if (!QTest::qWaitForWindowActive(&w.form())) qWarning("the window did not become active");
    }
    void focus(QWidget* field) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
    }
    WindowUnderTest w;
};

} // namespace

class MainWindowEditorTest : public QObject {
    Q_OBJECT

private slots:
    // The shown file's line gives its true length. The frames of a VBR stream without a header,
    // longer than the bytes read at first, are counted off the GUI thread: its line says so until
    // the count ends; showing another row drops the count.
    void shownFileGetsItsTrueLength() {
        TempDir music;
        const EncodedStream vbr = MakeEncodedStream(music.path(), {"1 vbr", 44100, 2, "lame --quiet -V2 -t {in} {out}"});
        MakeEncodedStream(music.path(), {"2 cbr", 44100, 2, "lame --quiet -b 128 -t {in} {out}"});
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        const auto counted = [&] { return QTest::qWaitFor([&] { return !w.form().CountingFrames(); }, 60000); };
        QVERIFY(counted());
        const QString vbrLine = w->labFileInfo->text();
        // ffprobe's frames and their bytes: every frame's 1152 samples, their average rate.
        const int64_t ms = vbr.frames * 1152 * 1000 / 44100;
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^MPEG 1\\.0, Layer III, Joint-Stereo, ~(\\d+)kbps VBR, 44100Hz, Czas: (.*)$"))
                .match(vbrLine);
        QVERIFY2(match.hasMatch(), qPrintable(vbrLine));
        QCOMPARE(match.captured(2), QStringLiteral("%1:%2").arg(ms / 60000).arg(ms / 1000 % 60, 2, 10, QLatin1Char('0')));
        const double average = double(vbr.frameBytes) * 8 * 44100 / (double(vbr.frames) * 1152 * 1000);
        QVERIFY2(std::abs(match.captured(1).toInt() - average) <= 1.0, qPrintable(vbrLine));

        const QString cbrLine = QStringLiteral("MPEG 1.0, Layer III, Joint-Stereo, 128kbps, 44100Hz, Czas: 0:03");
        w->Grid->setRow(2);
        QCOMPARE(w->labFileInfo->text(), cbrLine);
        QVERIFY(!w.form().CountingFrames());
        w->Grid->setRow(1);
        QCOMPARE(w->labFileInfo->text(), QStringLiteral("MPEG 1.0, Layer III, Joint-Stereo, VBR, 44100Hz, Czas: ?:??"));
        QVERIFY(w.form().CountingFrames());
        w->Grid->setRow(2);
        QCOMPARE(w->labFileInfo->text(), cbrLine);
        QVERIFY(!w.form().CountingFrames());
        w->Grid->setRow(1);
        QVERIFY(counted());
        QCOMPARE(w->labFileInfo->text(), vbrLine);
    }

    void shownRowFillsEditorAndInfoPanel() {
        TempDir music;
        WriteMp3(music.file("1 tagged.mp3"), MakeTrailer("Song", "Band", "Record", "1999", "fine", 0, 17));
        WriteMp3(music.file("2 untagged.mp3"));
        WriteBytes(music.file("3 not audio.mp3"), Bytes(4000, 0x11));
        WriteMp3(music.file("4 id3v2.mp3"));
        AddId3v2Tag(music.file("4 id3v2.mp3"), {{"TIT2", "Two"}});
        WriteBytes(music.file("5 id3v2 no audio.mp3"), Bytes(4000, 0));
        AddId3v2Tag(music.file("5 id3v2 no audio.mp3"), {{"TIT2", "None"}});
        EditorWindow e(music);
        WindowUnderTest& w = e.w;

        // Row 1 is shown after the folder change.
        QCOMPARE(w.access().CurrentFile(), music.file("1 tagged.mp3"));
        QCOMPARE(w->labFileInfo->text(), kAudioLine);
        QVERIFY(w->labtg2->isHidden());
        QVERIFY(w->butCopyTG2->isHidden());
        QVERIFY(w->butDelTG2->isHidden());
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Song"));
        QCOMPARE(w->edArtistS->text(), QStringLiteral("Band"));
        QCOMPARE(w->edAlbumS->text(), QStringLiteral("Record"));
        QCOMPARE(w->edCommentS->text(), QStringLiteral("fine"));
        QCOMPARE(w->edYearS->text(), QStringLiteral("1999"));
        QCOMPARE(w->edTrackS->text(), QString()); // track 0
        QCOMPARE(w->edGenreS->currentText(), QStringLiteral("Rock"));

        w->Grid->setRow(2); // an untagged file empties the editor
        QCOMPARE(w.access().CurrentFile(), music.file("2 untagged.mp3"));
        QCOMPARE(w->labFileInfo->text(), kAudioLine);
        for (QLineEdit* edit : {static_cast<QLineEdit*>(w->edTitleS), static_cast<QLineEdit*>(w->edArtistS),
                                static_cast<QLineEdit*>(w->edAlbumS), static_cast<QLineEdit*>(w->edCommentS),
                                static_cast<QLineEdit*>(w->edYearS), static_cast<QLineEdit*>(w->edTrackS)})
            QCOMPARE(edit->text(), QString());
        QCOMPARE(w->edGenreS->currentIndex(), -1);

        w->Grid->setRow(3);
        QCOMPARE(w->labFileInfo->text(), kUnknownFormat);
        QVERIFY(w->labtg2->isHidden());

        // The scan starts behind the ID3v2 tag, so the audio is found.
        w->Grid->setRow(4);
        QCOMPARE(w->labFileInfo->text(), kAudioLine);
        QVERIFY(!w->labtg2->isHidden());
        QCOMPARE(w->labtg2->text(), QStringLiteral("ID3v2 found"));
        QVERIFY(!w->butCopyTG2->isHidden());
        QVERIFY(!w->butDelTG2->isHidden());

        w->Grid->setRow(5);
        QCOMPARE(w->labFileInfo->text(), kUnknownFormat);
        QVERIFY(!w->labtg2->isHidden());

        w->Grid->setRow(2);
        QVERIFY(w->labtg2->isHidden());
        QVERIFY(w->butCopyTG2->isHidden());
        QVERIFY(w.boxes.messages.isEmpty());
    }

    void rowClickedWithTheMouseIsShown() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("First", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("Second", "", ""));
        EditorWindow e(music);
        TStringGridEx* grid = e.w->Grid;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        QCOMPARE(e.w.access().CurrentFile(), music.file("b.mp3"));
        QCOMPARE(e.w->edTitleS->text(), QStringLiteral("Second"));
    }

    // A row selected through the table interface (an accessibility tool) is shown, and "Save"
    // writes to it.
    void rowSelectedThroughTheTableIsShownAndSaved() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("First", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("Second", "", ""));
        WriteMp3(music.file("c.mp3"), MakeTrailer("Third", "", ""));
        EditorWindow e(music);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(e.w->Grid);
        QVERIFY(table && table->tableInterface());
        QVERIFY(table->tableInterface()->selectRow(2));
        QCOMPARE(e.w->Grid->Row(), 3);
        QCOMPARE(e.w.access().CurrentFile(), music.file("c.mp3"));
        QCOMPARE(e.w->edTitleS->text(), QStringLiteral("Third"));
        e.w->edTitleS->setText(QStringLiteral("Changed"));
        QTest::mouseClick(e.w->btSaveTag, Qt::LeftButton);
        QCOMPARE(TrailerText(TrailerBytes(music.file("c.mp3")), 3, 7), std::string("Changed"));
        QCOMPARE(TrailerText(TrailerBytes(music.file("a.mp3")), 3, 5), std::string("First"));
    }

    // A text longer than the field shows its start.
    void longTextsShowTheirStart() {
        TempDir music;
        const std::string title(30, 'W');
        const std::string comment(28, 'M');
        WriteMp3(music.file("a.mp3"), MakeTrailer("Short", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer(title, "Band", "", "", comment));
        EditorWindow e(music);
        e.w->Grid->setRow(2);
        for (QLineEdit* edit : {static_cast<QLineEdit*>(e.w->edTitleS), static_cast<QLineEdit*>(e.w->edCommentS)}) {
            QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width()); // it is long
            QCOMPARE(edit->cursorPosition(), 0);
            // Not scrolled to the end: the caret before the first character is at the left.
            QVERIFY(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < edit->width() / 4);
        }
    }

    void folderChangeClearsTheShownFile() {
        TempDir music, empty;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "Tagged"}}, MakeTrailer("Song", "", ""));
        EditorWindow e(music);
        QCOMPARE(e.w.access().CurrentFile(), music.file("a.mp3"));
        QVERIFY(!e.w->labtg2->isHidden());
        e.w.selectFolder(empty.path());
        QCOMPARE(e.w.access().CurrentFile(), std::string());
        QCOMPARE(e.w->edTitleS->text(), QString());
        // Nothing of the previous folder's file stays on the information panel.
        QCOMPARE(e.w->labFileInfo->text(), QString());
        QVERIFY(e.w->labtg2->isHidden());
        QVERIFY(e.w->butDelTG2->isHidden());
        QTest::mouseClick(e.w->btSaveTag, Qt::LeftButton); // nothing to save to
        QVERIFY(e.w.boxes.messages.isEmpty());
        QCOMPARE(TrailerText(TrailerBytes(music.file("a.mp3")), 3, 4), std::string("Song"));
    }

    // Enter saves the file, shows the next one and leaves the focus in the field with its whole
    // text selected, ready for the next title.
    void enterSavesAndMovesOnWithFocusAndSelection() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Old", "Band", "", "2001", "", 3, 9));
        WriteMp3(music.file("b.mp3"), MakeTrailer("Next one", "", ""));
        WriteMp3(music.file("c.mp3"));
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        e.focus(w->edTitleS);
        w->edTitleS->selectAll();
        QTest::keyClicks(w->edTitleS, QStringLiteral("New title"));
        QTest::keyClick(w->edTitleS, Qt::Key_Return);

        const Bytes saved = TrailerBytes(music.file("a.mp3"));
        QCOMPARE(TrailerText(saved, 0, 3), std::string("TAG"));
        QCOMPARE(TrailerText(saved, 3, 30), std::string("New title") + std::string(21, '\0'));
        QCOMPARE(TrailerText(saved, 33, 4), std::string("Band"));
        QCOMPARE(TrailerText(saved, 93, 4), std::string("2001"));
        QCOMPARE(int(saved[126]), 3);
        QCOMPARE(int(saved[127]), 9);
        QCOMPARE(ReadBytes(music.file("a.mp3")).size(), RealMp3Audio(1, 32, 22050, true).size() + 128);

        QCOMPARE(w->Grid->Row(), 2);
        QCOMPARE(w.access().CurrentFile(), music.file("b.mp3"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->edTitleS));
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Next one"));
        QCOMPARE(w->edTitleS->selectedText(), QStringLiteral("Next one"));

        // The genre box saves with Enter too; the last row stays current.
        w->Grid->setRow(3);
        e.focus(w->edGenreS);
        QTest::keyClick(w->edGenreS, Qt::Key_Return);
        QCOMPARE(w->Grid->Row(), 3);
        QCOMPARE(w.access().CurrentFile(), music.file("c.mp3"));
        const Bytes last = TrailerBytes(music.file("c.mp3"));
        QCOMPARE(TrailerText(last, 0, 3), std::string("TAG"));
        QCOMPARE(int(last[127]), 255); // no genre chosen
        QCOMPARE(int(last[126]), 0);
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // "Save" with the mouse: the field that had the focus gets it back, showing the next file.
    void saveButtonReturnsFocusToTheLastField() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "Artist A", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("B", "Artist B", ""));
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        e.focus(w->edArtistS);
        w->edArtistS->setText(QStringLiteral("Changed"));
        w->btSaveTag->setFocus(); // what the mouse press on the button does
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton);
        QCOMPARE(TrailerText(TrailerBytes(music.file("a.mp3")), 33, 7), std::string("Changed"));
        QCOMPARE(w->Grid->Row(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->edArtistS));
        QCOMPARE(w->edArtistS->selectedText(), QStringLiteral("Artist B"));
        QCOMPARE(w.access().LastEditField(), static_cast<QWidget*>(w->edArtistS));

        // A typed character forgets the field: "Save" then leaves the focus where it is.
        e.focus(w->edArtistS);
        QTest::keyClick(w->edArtistS, Qt::Key_X);
        QCOMPARE(w.access().LastEditField(), static_cast<QWidget*>(nullptr));
    }

    // The arrows are queued for the grid: the grid moves after the field's handler, the focus stays.
    void arrowKeysInAnEditMoveTheGrid() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("A", "", "", "2000"));
        WriteMp3(music.file("b.mp3"), MakeTrailer("B", "", "", "2001"));
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        e.focus(w->edYearS);
        QTest::keyClick(w->edYearS, Qt::Key_Down);
        QCOMPARE(w->Grid->Row(), 1); // not yet: the grid takes the key later
        QTRY_COMPARE(w->Grid->Row(), 2);
        QCOMPARE(w.access().CurrentFile(), music.file("b.mp3"));
        QCOMPARE(w->edYearS->text(), QStringLiteral("2001"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->edYearS));

        e.focus(w->edTitleS);
        QTest::keyClick(w->edTitleS, Qt::Key_Up);
        QTRY_COMPARE(w->Grid->Row(), 1);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("A"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->edTitleS));
    }

    void ctrlBPastesTheFileNameText_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("track number") << "07. My Song.mp3" << "My Song";
        QTest::newRow("digits of the name") << "2 Pac - Live.MP3" << "Pac - Live";
        QTest::newRow("digits after the name") << "take 5.mp3" << "take 5";
    }
    void ctrlBPastesTheFileNameText() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        TempDir music;
        WriteMp3(music.file(file.toStdString()));
        EditorWindow e(music);
        TypingLimitEdit* title = e.w->edTitleS;
        e.focus(title);
        title->setText(QStringLiteral("Artist - Song"));
        title->selectAll();
        QTest::keyClick(title, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(title->text(), text);
        QCOMPARE(title->selectedText(), text);
        QCOMPARE(title->cursorPosition(), 0);
    }

    void ctrlBReplacesOnlyTheSelectionOrInsertsAtTheCaret() {
        TempDir music;
        WriteMp3(music.file("01 Song.mp3"));
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        e.focus(w->edCommentS);
        w->edCommentS->setText(QStringLiteral("live at home"));
        w->edCommentS->setSelection(5, 2); // "at"
        QTest::keyClick(w->edCommentS, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w->edCommentS->text(), QStringLiteral("live Song home"));
        QCOMPARE(w->edCommentS->selectionStart(), 5);
        QCOMPARE(w->edCommentS->selectedText(), QStringLiteral("Song"));

        w->edAlbumS->setText(QStringLiteral("xy"));
        w->edAlbumS->setCursorPosition(1);
        QTest::keyClick(w->edAlbumS, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w->edAlbumS->text(), QStringLiteral("xSongy"));

        // The year and track boxes take no file name, also not past their typing limits.
        w->edYearS->setText(QStringLiteral("19"));
        QTest::keyClick(w->edYearS, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w->edYearS->text(), QStringLiteral("19"));
        QTest::keyClick(w->edTrackS, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w->edTrackS->text(), QString());
    }

    void ctrlDigitChangesTheLetterCase_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("CTRL+1 each word") << int(Qt::Key_1) << "The Beatles";
        QTest::newRow("CTRL+2 upper") << int(Qt::Key_2) << "THE BEATLES";
        QTest::newRow("CTRL+3 lower") << int(Qt::Key_3) << "the beatles";
        QTest::newRow("CTRL+4 first word") << int(Qt::Key_4) << "The beatles";
    }
    void ctrlDigitChangesTheLetterCase() {
        QFETCH(int, key);
        QFETCH(QString, text);
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        EditorWindow e(music);
        TypingLimitEdit* artist = e.w->edArtistS;
        e.focus(artist);
        artist->setText(QStringLiteral("The BEATLES"));
        QTest::keyClick(artist, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(artist->text(), text);
    }

    void digitWithoutCtrlIsTyped() {
        TempDir music;
        WriteMp3(music.file("a.mp3"));
        EditorWindow e(music);
        TypingLimitEdit* artist = e.w->edArtistS;
        e.focus(artist);
        artist->setText(QStringLiteral("The BEATLES"));
        QTest::keyClick(artist, Qt::Key_3);
        QCOMPARE(artist->text(), QStringLiteral("The BEATLES3"));
    }

    // A tag text longer than what may be typed is shown and saved whole; typing cannot lengthen it.
    void fullWidthTextsAreShownAndSavedWhole() {
        const std::string title(30, 'T');
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer(title, "", "", "", std::string(29, 'k'), 0, 255));
        WriteMp3(music.file("b.mp3"));
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        QCOMPARE(w->edTitleS->text(), Q(title));
        QCOMPARE(w->edCommentS->text(), Q(std::string(29, 'k')));
        e.focus(w->edTitleS);
        w->edTitleS->end(false);
        QTest::keyClick(w->edTitleS, Qt::Key_X);
        QCOMPARE(w->edTitleS->text(), Q(title));
        QTest::keyClick(w->edTitleS, Qt::Key_Return);

        const Bytes saved = TrailerBytes(music.file("a.mp3"));
        QCOMPARE(TrailerText(saved, 3, 30), title);
        QCOMPARE(TrailerText(saved, 97, 29), std::string(29, 'k')); // byte 125 holds the last 'k'
        QCOMPARE(int(saved[127]), 255);

        // Typing stops at the limit.
        w->edTitleS->clear();
        QTest::keyClicks(w->edTitleS, Q(std::string(35, 'a')));
        QCOMPARE(w->edTitleS->text().size(), 29);
    }

    // "Copy tag" fills the checked fields of the multi-file editor, texts whole; the others stay.
    void copyTagFillsTheCheckedMultiFields() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer(std::string(30, 't'), "Artist", "Album", "1987", "Comment", 12, 0));
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        w->edAlbum->setText(QStringLiteral("kept"));
        w->cbTitle->setChecked(true);
        w->cbAlbum->setChecked(false);
        w->cbTrack->setChecked(true);
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QCOMPARE(w->edTitle->text(), Q(std::string(30, 't')));
        QCOMPARE(w->edArtist->text(), QStringLiteral("Artist"));
        QCOMPARE(w->edAlbum->text(), QStringLiteral("kept"));
        QCOMPARE(w->edComment->text(), QStringLiteral("Comment"));
        QCOMPARE(w->edYear->text(), QStringLiteral("1987"));
        QCOMPARE(w->edTrack->text(), QStringLiteral("12"));
        QCOMPARE(w->edGenre->currentIndex(), GenreToListIndex(0));
    }

    // A file that cannot be written: the system's text, the row stays, the window goes on working.
    void failedSaveShowsTheErrorAndStaysOnTheRow() {
        TempDir music;
        WriteMp3(music.file("a.mp3"), MakeTrailer("Locked", "", ""));
        WriteMp3(music.file("b.mp3"), MakeTrailer("Open", "", ""));
        EditorWindow e(music);
        WindowUnderTest& w = e.w;
        if (!MakeReadOnly(music.file("a.mp3"))) QSKIP("cannot make a file read-only here");
        const Bytes before = ReadBytes(music.file("a.mp3"));
        e.focus(w->edTitleS);
        w->edTitleS->setText(QStringLiteral("Changed"));
        QTest::keyClick(w->edTitleS, Qt::Key_Return);
        QCOMPARE(w.boxes.messages, QStringList{QStringLiteral("File access denied")});
        QCOMPARE(ReadBytes(music.file("a.mp3")), before);
        QCOMPARE(w->Grid->Row(), 1);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Changed"));

        // A file gone since it was shown.
        w->Grid->setRow(2);
        QVERIFY(std::remove(music.file("b.mp3").c_str()) == 0);
        QTest::mouseClick(w->btSaveTag, Qt::LeftButton);
        QCOMPARE(w.boxes.messages.size(), 2);
        QCOMPARE(w.boxes.messages.last(), QStringLiteral("File not found"));
        QCOMPARE(w.boxes.errorFiles, (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
        QCOMPARE(w->Grid->Row(), 2);
    }
};

QTEST_MAIN(MainWindowEditorTest)
#include "mainwindow_editor_test.moc"
