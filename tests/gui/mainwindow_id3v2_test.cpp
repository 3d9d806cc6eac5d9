// The ID3v2 commands in the real window, over ID3v2 tags written by mutagen onto lame audio:
// "Copy from ID3v2", "Remove ID3v2 tag", and "Remove ID3v2 tags" with its question, its progress
// window and its ID3v1 trailers made from the ID3v2 texts; failures part way through.
#include "controls/StrGrdEx.h"
#include "controls/fProgress.h"
#include "core/platform/codepage.h"
#include "core/tags/genres.h"
#include "gui/support/mainwindow_support.h"
#include "gui/support/tag_fixtures.h"
#include "support/small_disk.h"
#include "mainwindow/typing_limit_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

#include <cstdio>

using namespace brindlex;

namespace {

const QString kQuestion = QStringLiteral(
    "Removing ID3v2 tags.|Do you want to remove ID3v2 tags ?\n\nATTENTION !\nIf there's no ID3v1 tag, it'll be "
    "created\nwith data from removed ID3v2 tag.");
const std::string kTitle40 = "A title of forty characters, long enough";

Bytes Audio() {
    return RealMp3Audio(1, 32, 22050, true);
}

Bytes AudioWith(const Bytes& trailer) {
    Bytes bytes = Audio();
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// What the progress window shows each time it is painted: position, maximum and text.
class ProgressRecorder : public QObject {
public:
    ProgressRecorder() { qApp->installEventFilter(this); }
    ~ProgressRecorder() override { qApp->removeEventFilter(this); }

    struct Shown {
        int position, maximum;
        QString text;
        bool operator==(const Shown&) const = default;
    };
    QList<Shown> paints;
    int shows = 0;

    // The states painted after the window's first text, each once.
    QList<Shown> fileStates() const {
        QList<Shown> states;
        for (const Shown& s : paints)
            if (s.text != QStringLiteral("Removing ID3v2 tags.") && (states.isEmpty() || !(states.last() == s)))
                states << s;
        return states;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* progress = qobject_cast<TfrmProgress*>(watched); progress && event->type() == QEvent::Show) ++shows;
        // The text panel is painted with the window, not when only the bar moves.
        auto* progress = watched->parent() ? qobject_cast<TfrmProgress*>(watched->parent()) : nullptr;
        if (progress && watched == progress->Txt && event->type() == QEvent::Paint)
            paints << Shown{progress->Prog->value(), progress->Prog->maximum(), progress->Txt->text()};
        return false;
    }
};

char* toString(const ProgressRecorder::Shown& s) {
    return QTest::toString(QStringLiteral("(%1 of %2, %3)").arg(s.position).arg(s.maximum).arg(s.text));
}

} // namespace

class MainWindowId3v2Test : public QObject {
    Q_OBJECT

private slots:
    void copyFromId3v2FillsTheEditorWhole() {
        TempDir music;
        const std::string path = music.file("a.mp3");
        WriteMp3WithId3v2(path,
                          {{"TIT2", kTitle40}, {"TPE1", "The Artist"}, {"COMM", "a comment"}, {"TYER", "2003-05-01"},
                           {"TRCK", "3/12"}},
                          MakeTrailer("v1 title", "v1 artist", "v1 album", "1999", "v1 comment", 4, 17));
        const Bytes before = ReadBytes(path);
        WindowUnderTest w;
        w.selectFolder(music.path());
        QVERIFY(!w->butCopyTG2->isHidden());
        QCOMPARE(w->edAlbumS->text(), QStringLiteral("v1 album"));

        QTest::mouseClick(w->butCopyTG2, Qt::LeftButton);
        QCOMPARE(w->edTitleS->text(), QString::fromStdString(kTitle40)); // beyond the typing limit
        QCOMPARE(w->edArtistS->text(), QStringLiteral("The Artist"));
        QCOMPARE(w->edAlbumS->text(), QString());   // no TALB frame
        QCOMPARE(w->edCommentS->text(), QStringLiteral("a comment"));
        QCOMPARE(w->edYearS->text(), QStringLiteral("2003-05-01"));
        QCOMPARE(w->edTrackS->text(), QStringLiteral("3/12"));
        QCOMPARE(w->edGenreS->currentIndex(), GenreToListIndex(17));
        QCOMPARE(ReadBytes(path), before);
        QVERIFY(w.boxes.messages.isEmpty());
    }

    void removeId3v2TagOfTheShownFile() {
        TempDir music;
        const Bytes v1 = MakeTrailer("Keep", "", "");
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "Gone"}}, v1);
        WindowUnderTest w;
        w.selectFolder(music.path());
        QVERIFY(!w->labtg2->isHidden());
        QTest::mouseClick(w->butDelTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(ReadBytes(music.file("a.mp3")), AudioWith(v1));
        QVERIFY(w->labtg2->isHidden());
        QVERIFY(w->butCopyTG2->isHidden());
        QVERIFY(w->butDelTG2->isHidden());
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // The trash button on a file whose only tag is ID3v2 first gives it an ID3v1 tag from the
    // ID3v2 texts, as "Remove ID3v2 tags" does; the editor and "New name" then show that tag (the
    // name its ID3v2 tag gave before), and the focus, on the button that went, moves to "Save".
    void trashButtonKeepsTheTextsOfAnId3v2OnlyFile() {
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "Only Title"}, {"TPE1", "Only Artist"}, {"TRCK", "7"}});
        WindowUnderTest w;
        w.selectFolder(music.path());
        QCOMPARE(w->edTitleS->text(), QString());
        QCOMPARE(w.column(2), QStringList{"Only Artist - Only Title.mp3"}); // from the ID3v2 tag
        QCOMPARE(w.column(3), QStringList{"v2"});
        w.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        w->butDelTG2->setFocus();
        QTest::keyClick(w->butDelTG2, Qt::Key_Space);
        QVERIFY(w.waitForCommand());
        QCOMPARE(ReadBytes(music.file("a.mp3")), AudioWith(MakeTrailer("Only Title", "Only Artist", "", "", "", 7, 255)));
        QVERIFY(w->labtg2->isHidden());
        QVERIFY(w->butDelTG2->isHidden());
        QCOMPARE(w->edTitleS->text(), QStringLiteral("Only Title"));
        QCOMPARE(w->edArtistS->text(), QStringLiteral("Only Artist"));
        QCOMPARE(w->edTrackS->text(), QStringLiteral("7"));
        QCOMPARE(w.column(2), QStringList{"Only Artist - Only Title.mp3"});
        QCOMPARE(w.column(3), QStringList{"v1"});
        QCOMPARE(w.form().focusWidget(), static_cast<QWidget*>(w->btSaveTag));
        QVERIFY(w.boxes.messages.isEmpty());
    }

    // A removal that cannot happen says why and leaves "ID3v2 found" up.
    void removeId3v2TagOfAReadOnlyFile() {
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "Stays"}});
        WindowUnderTest w;
        w.selectFolder(music.path());
        if (!MakeReadOnly(music.file("a.mp3"))) QSKIP("cannot make a file read-only here");
        const Bytes before = ReadBytes(music.file("a.mp3"));
        QTest::mouseClick(w->butDelTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.boxes.messages, QStringList{QStringLiteral("File access denied; the file is unchanged")});
        QCOMPARE(w.boxes.errorFiles, QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(ReadBytes(music.file("a.mp3")), before);
        QVERIFY(!w->labtg2->isHidden());
        QVERIFY(!w->butDelTG2->isHidden());
    }

    // Both tags: only the ID3v2 tag goes. ID3v2 only: an ID3v1 trailer from its texts first.
    // Neither: untouched.
    void removeAllTagsOfTheMarkedFiles() {
        TempDir music;
        const Bytes v1 = MakeTrailer("v1 title", "v1 artist", "", "1999", "kept", 2, 17);
        WriteMp3WithId3v2(music.file("1 both.mp3"), {{"TIT2", "v2 title"}, {"TPE1", "v2 artist"}}, v1);
        WriteMp3WithId3v2(music.file("2 v2 only.mp3"), {{"TIT2", kTitle40},
                                                         {"TPE1", "The Artist"},
                                                         {"TALB", "The Album"},
                                                         {"COMM", "copied too"},
                                                         {"TYER", "2003-05-01"},
                                                         {"TRCK", "7"}});
        WriteMp3(music.file("3 v1 only.mp3"), v1);
        WriteMp3(music.file("4 none.mp3"));
        WriteMp3WithId3v2(music.file("5 unmarked.mp3"), {{"TIT2", "left"}});
        const Bytes unmarked = ReadBytes(music.file("5 unmarked.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.setMarks({1, 2, 3, 4});
        ProgressRecorder progress;
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());

        QCOMPARE(w.boxes.questions, QStringList{kQuestion});
        QVERIFY(w.boxes.messages.isEmpty());
        QCOMPARE(ReadBytes(music.file("1 both.mp3")), AudioWith(v1));
        QCOMPARE(ReadBytes(music.file("2 v2 only.mp3")),
                 AudioWith(MakeTrailer(kTitle40.substr(0, 30), "The Artist", "The Album", "2003", "copied too", 7, 255)));
        QCOMPARE(ReadBytes(music.file("3 v1 only.mp3")), AudioWith(v1));
        QCOMPARE(ReadBytes(music.file("4 none.mp3")), Audio());
        QCOMPARE(ReadBytes(music.file("5 unmarked.mp3")), unmarked);

        QCOMPARE(progress.shows, 1);
        using S = ProgressRecorder::Shown;
        QCOMPARE(progress.fileStates(), (QList<S>{{0, 4, "1 both.mp3"}, {1, 4, "2 v2 only.mp3"},
                                                   {2, 4, "3 v1 only.mp3"}, {3, 4, "4 none.mp3"}}));
        QVERIFY(w.form().findChildren<TfrmProgress*>().isEmpty());
    }

    // Texts in UTF-8 and UTF-16 come over in the code page; what it cannot hold is told once, at
    // the end, for every file it concerns.
    void removeAllTagsSaysWhatWasCut() {
        TempDir music;
        WriteMp3WithId3v2(music.file("1 pl.mp3"), {{"TIT2@3", "Zażółć"}, {"TPE1@3", "Кино"}});
        WriteMp3WithId3v2(music.file("2 plain.mp3"), {{"TIT2@1", "Dvořák"}});
        WriteMp3WithId3v2(music.file("3 gr.mp3"), {{"TIT2@1", "ok"}, {"TALB@1", "Ζορμπάς"}, {"TPE1@3", "Νά"}});
        WindowUnderTest w("[Settings]\nCodePage=CP1250\n");
        w.selectFolder(music.path());
        w.setMarks({1, 2, 3});
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());

        QCOMPARE(ReadBytes(music.file("1 pl.mp3")), AudioWith(MakeTrailer("Za\xBF\xF3\xB3\xE6", "", "", "", "", 0, 255)));
        QCOMPARE(ReadBytes(music.file("2 plain.mp3")), AudioWith(MakeTrailer("Dvo\xF8\xE1k", "", "", "", "", 0, 255)));
        QCOMPARE(ReadBytes(music.file("3 gr.mp3")), AudioWith(MakeTrailer("ok", "", "", "", "", 0, 255)));
        QCOMPARE(w.boxes.messages,
                 QStringList{QStringLiteral("The ID3v1 tags made from ID3v2 tags do not hold every text:\n"
                                            "1 pl.mp3: TPE1 cut at '%1'\n"
                                            "3 gr.mp3: TPE1 cut at '%2', TALB cut at '%3'")
                                 .arg(QChar(0x041A), QChar(0x039D), QChar(0x0396))});
        SetCodePage("CP1252");
    }

    void trackFromTrck_data() {
        QTest::addColumn<QString>("trck");
        QTest::addColumn<int>("track");
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("3/12") << "3/12" << 0;
        QTest::newRow("300") << "300" << 44;
        QTest::newRow("empty") << "" << 0;
    }
    void trackFromTrck() {
        QFETCH(QString, trck);
        QFETCH(int, track);
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "t"}, {"TRCK", trck.toStdString()}});
        WindowUnderTest w;
        w.selectFolder(music.path());
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(ReadBytes(music.file("a.mp3")), AudioWith(MakeTrailer("t", "", "", "", "", uint8_t(track), 255)));
    }

    void answeringNoTouchesNothing() {
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "t"}});
        const Bytes before = ReadBytes(music.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.boxes.answer = false;
        ProgressRecorder progress;
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.boxes.questions, QStringList{kQuestion});
        QCOMPARE(progress.shows, 0);
        QCOMPARE(ReadBytes(music.file("a.mp3")), before);
    }

    void noMarkedFileOpensAndClosesTheProgressWindow() {
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "t"}});
        const Bytes before = ReadBytes(music.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.setMarks({});
        ProgressRecorder progress;
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(progress.shows, 1);
        QVERIFY(progress.fileStates().isEmpty());
        QVERIFY(w.form().findChildren<TfrmProgress*>().isEmpty());
        QCOMPARE(ReadBytes(music.file("a.mp3")), before);
    }

    // The bar stands at the file's place in the whole list, so it jumps over unmarked files.
    void progressBarShowsListPositions() {
        TempDir music;
        for (int i = 1; i <= 50; ++i) WriteMp3(music.file(QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')).toStdString()));
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.setMarks({11, 41});
        ProgressRecorder progress;
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        using S = ProgressRecorder::Shown;
        QCOMPARE(progress.fileStates(), (QList<S>{{10, 49, "11.mp3"}, {40, 49, "41.mp3"}}));
    }

    // A full disk is named as such, by both removal commands, with what became of the file.
    void fullDiskSaysDiskFull_data() {
        QTest::addColumn<bool>("all"); // "Remove ID3v2 tags" rather than the shown file's button
        QTest::newRow("Remove ID3v2 tag") << false;
        QTest::newRow("Remove ID3v2 tags") << true;
    }
    void fullDiskSaysDiskFull() {
        QFETCH(bool, all);
        SmallDisk disk;
        if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
        WriteMp3WithId3v2(disk.file("a.mp3"), {{"TIT2", "Stays"}}, MakeTrailer("v1", "", ""));
        const Bytes before = ReadBytes(disk.file("a.mp3"));
        WindowUnderTest w;
        w.selectFolder(disk.path());
        disk.Fill();
        if (all) {
            w.setMarks({1});
            QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
            QVERIFY(w.waitForCommand());
        } else {
            QTest::mouseClick(w->butDelTG2, Qt::LeftButton);
            QVERIFY(w.waitForCommand());
        }
        QCOMPARE(w.boxes.messages, QStringList{QStringLiteral("Disk full; the file is unchanged")});
        QCOMPARE(w.boxes.errorFiles, QStringList{QStringLiteral("a.mp3")});
        QCOMPARE(ReadBytes(disk.file("a.mp3")), before);
        QVERIFY(!w->labtg2->isHidden());
    }

    // A file that cannot be written ends the command there, before its ID3v2 tag is touched; files
    // before it are done, files after it untouched; the progress window is gone.
    void readOnlyFileEndsRemoveAll_data() {
        QTest::addColumn<bool>("withId3v1"); // the read-only file's trailer: none to append, only the removal
        QTest::newRow("trailer to append") << false;
        QTest::newRow("removal only") << true;
    }
    void readOnlyFileEndsRemoveAll() {
        QFETCH(bool, withId3v1);
        TempDir music;
        const Bytes v1 = MakeTrailer("v1", "", "");
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "first"}});
        WriteMp3WithId3v2(music.file("b.mp3"), {{"TIT2", "locked"}}, withId3v1 ? v1 : Bytes());
        WriteMp3WithId3v2(music.file("c.mp3"), {{"TIT2", "later"}});
        const Bytes lockedBefore = ReadBytes(music.file("b.mp3"));
        const Bytes laterBefore = ReadBytes(music.file("c.mp3"));
        WindowUnderTest w;
        w.selectFolder(music.path());
        if (!MakeReadOnly(music.file("b.mp3"))) QSKIP("cannot make a file read-only here");
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QCOMPARE(w.boxes.messages, QStringList{QStringLiteral("File access denied; the file is unchanged")});
        QCOMPARE(w.boxes.errorFiles, QStringList{QStringLiteral("b.mp3")});
        QCOMPARE(ReadBytes(music.file("a.mp3")), AudioWith(MakeTrailer("first", "", "", "", "", 0, 255)));
        QCOMPARE(ReadBytes(music.file("b.mp3")), lockedBefore);
        QCOMPARE(ReadBytes(music.file("c.mp3")), laterBefore);
        QVERIFY(w.form().findChildren<TfrmProgress*>().isEmpty());

        // The window goes on working.
        w->Grid->setRow(3);
        QCOMPARE(w->edTitleS->text(), QString());
        QTest::mouseClick(w->butDelTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(!StartsWithId3v2(music.file("c.mp3")));
    }

    // After "Remove ID3v2 tags" the editor's two buttons act on the shown file, not on the last
    // file the command loaded, and show whether it still has a tag.
    void editorButtonsFollowTheShownFileAfterRemoveAll() {
        TempDir music;
        WriteMp3WithId3v2(music.file("a.mp3"), {{"TIT2", "shown file"}});
        WriteMp3WithId3v2(music.file("b.mp3"), {{"TIT2", "other file"}});
        WindowUnderTest w;
        w.selectFolder(music.path());
        w.setMarks({2});
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(!StartsWithId3v2(music.file("b.mp3")));
        QVERIFY(!w->labtg2->isHidden());
        QTest::mouseClick(w->butCopyTG2, Qt::LeftButton);
        QCOMPARE(w->edTitleS->text(), QStringLiteral("shown file"));

        w.setMarks({1});
        QTest::mouseClick(w->butRemAllTG2, Qt::LeftButton);
        QVERIFY(w.waitForCommand());
        QVERIFY(!StartsWithId3v2(music.file("a.mp3")));
        QVERIFY(w->labtg2->isHidden());
        QVERIFY(w->butCopyTG2->isHidden());
        QVERIFY(w->butDelTG2->isHidden());
    }
};

QTEST_MAIN(MainWindowId3v2Test)
#include "mainwindow_id3v2_test.moc"
