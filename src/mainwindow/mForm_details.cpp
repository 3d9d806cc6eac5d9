// Showing the selected file: its information line, whether it has an ID3v2 tag, and its ID3v1 tag
// in the single-file editor. Every shown row reads the file afresh; after a command the file is
// read on the command's thread and shown from what was read there. The frames of a stream
// without a length header are counted off the GUI thread.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/batch/file_details.h"
#include "core/id3v2/name_frames.h"
#include "core/platform/codepage.h"
#include "core/tags/genres.h"
#include "mainwindow/background_work.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/typing_limit_edit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace brindlex;

namespace {

QString TagText(const std::string& text) {
    return QString::fromUtf8(ToUtf8(text));
}

} // namespace

void TForm1::GridSelectCell(int, int row) {
    if (row < 1 || row > static_cast<int>(Files.size()) || Grid->Cells(1, row).isEmpty()) return;
    ShowFile(row, ReadFileDetails(FilePath(row), FrameCounting::InMemory));
}

void TForm1::ShowFile(int row, FileDetails&& details) {
    // A stream whose frames must be counted through the file gets its line when the count ends.
    frameCounts_->CancelAll();
    CurrentFile = FilePath(row);
    DescribeShownFile(Grid->Cells(1, row));
    // A file changed since it was read gets the name its tags now propose.
    bool changed = !(Files[row - 1].Tag == details.Id3v1);
    if (KeepTag(CurrentFolder(), row - 1, Files[row - 1].Name, details.Id3v1)) {
        Id3v2NameTexts texts;
        const bool named = (details.Id3v2Result & kLoadOutcomeMask) == loRead && NameTextsOfLoadedTag(*details.Id3v2, texts);
        std::shared_ptr<const Id3v2NameTexts>& kept = Files[row - 1].Id3v2;
        if (named != bool(kept) || (named && !(*kept == texts))) {
            kept = named ? std::make_shared<const Id3v2NameTexts>(std::move(texts)) : nullptr;
            changed = true;
        }
        if (changed) ShowProposedName(row);
    }
    // The window keeps the shown file's tag only, and only a readable one.
    Id3v2Tag = details.HasId3v2() ? std::move(details.Id3v2) : nullptr;
    ShowId3v2Found(details.HasId3v2());
    labFileInfo->setText(InfoLineText(details.MpegResult, details.Mpeg));
    if (details.MpegResult == 0 && details.Mpeg.DurationMs < 0) CountShownFileFrames();

    // Texts read from the file are shown whole, also where they are longer than what may be typed.
    const Id3v1Tag& tag = details.Id3v1;
    const bool tagged = tag.IsTagged();
    edTitleS->setText(tagged ? TagText(tag.Title) : QString());
    edArtistS->setText(tagged ? TagText(tag.Artist) : QString());
    edAlbumS->setText(tagged ? TagText(tag.Album) : QString());
    edCommentS->setText(tagged ? TagText(tag.Comment) : QString());
    edYearS->setText(tagged ? TagText(tag.Year) : QString());
    edTrackS->setText(tagged && tag.Track > 0 ? QString::number(tag.Track) : QString());
    edGenreS->setCurrentIndex(tagged ? GenreToListIndex(tag.Genre) : -1);
    // setText leaves the caret at the end; a text longer than its field shows its start.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(edTitleS), static_cast<QLineEdit*>(edArtistS),
                            static_cast<QLineEdit*>(edAlbumS), static_cast<QLineEdit*>(edCommentS),
                            static_cast<QLineEdit*>(edYearS), static_cast<QLineEdit*>(edTrackS)})
        edit->setCursorPosition(0);
    RememberShownEditorTexts();
}

// The editor's group and fields are described by the file they show, so a screen reader tells
// which file came up (after Enter moved to the next one, the focused field's description changes).
void TForm1::DescribeShownFile(const QString& name) {
    const QString description = name.isEmpty() ? QString() : tr("Shown file: %1").arg(name);
    for (QWidget* widget : std::initializer_list<QWidget*>{GroupBox3, edTitleS, edArtistS, edAlbumS, edCommentS,
                                                           edYearS, edTrackS, edGenreS})
        if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
}

void TForm1::CountShownFileFrames() {
    auto counted = std::make_shared<FileDetails>();
    frameCounts_->Start(
        [path = CurrentFile, counted](const BackgroundWork::Job& job) {
            *counted = ReadFileDetails(path, FrameCounting::All, &job.Cancelled());
        },
        [this, counted] { labFileInfo->setText(InfoLineText(counted->MpegResult, counted->Mpeg)); });
}

bool TForm1::CountingFrames() const {
    return frameCounts_->Busy();
}

void TForm1::ShowId3v2Found(bool found) {
    // The focus does not go down the chain of controls with a button that goes.
    if (!found && (focusWidget() == butCopyTG2 || focusWidget() == butDelTG2)) btSaveTag->setFocus();
    labtg2->setText(tr("ID3v2 found"));
    labtg2->setAccessibleName(labtg2->text());
    labtg2->setVisible(found);
    butCopyTG2->setVisible(found);
    butDelTG2->setVisible(found);
}

void TForm1::ShowV2Written(V2Written written) {
    QString text;
    switch (written) {
    case V2Written::None: return;
    case V2Written::Updated: text = tr("ID3v1 and ID3v2 tags written"); break;
    case V2Written::Added: text = tr("ID3v1 tag and a new ID3v2 tag written"); break;
    case V2Written::Refused: text = tr("ID3v1 tag written, ID3v2 tag left as it was"); break;
    }
    labtg2->setText(text);
    labtg2->setAccessibleName(text);
    labtg2->setVisible(true);
}
