// The multi-file editor: a check box enables the edit of its field, and "Save Tags" writes the
// checked fields to every marked file; unchecked fields keep what each file's tag holds. A
// checked field left empty empties that field in every marked file, so the user is asked first.
#include "mainwindow/mForm.h"

#include "core/batch/trailer_batch.h"
#include "core/commands/write_tags.h"
#include "core/platform/codepage.h"
#include "core/tags/genres.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/typing_limit_edit.h"

#include <QCheckBox>
#include <QComboBox>

using namespace brindlex;

// The edit of a box is the control named like it with "ed" for "cb": cbTitle -> edTitle.
void TForm1::checkChange(QCheckBox* box) {
    const QString editName = QStringLiteral("ed") + box->objectName().mid(2);
    if (auto* edit = findChild<QWidget*>(editName)) edit->setEnabled(box->isChecked());
}

// Marked files in list order; a write that fails ends the command there, files before it keep
// their new trailers.
void TForm1::btWriteTagsClick() {
    if (RefuseBatchCommand()) return;
    auto checked = [](const QCheckBox* box, const QLineEdit* edit) -> std::optional<std::string> {
        if (!box->isChecked()) return std::nullopt;
        return FromUtf8(edit->text().toStdString());
    };
    MultiTagFields fields;
    fields.Title = checked(cbTitle, edTitle);
    fields.Artist = checked(cbArtist, edArtist);
    fields.Album = checked(cbAlbum, edAlbum);
    fields.Comment = checked(cbComment, edComment);
    fields.Year = checked(cbYear, edYear);
    fields.TrackText = checked(cbTrack, edTrack);
    if (cbGenre->isChecked()) fields.Genre = ListIndexToGenre(edGenre->currentIndex());

    std::vector<BatchFile> files = MarkedFiles();
    if (!files.empty() && !ConfirmClearing(files.size())) return;
    // Empty files are passed over; each is told with "???" once the command is done, on this thread.
    auto passedOver = std::make_shared<std::vector<std::pair<std::string, int>>>();
    RunBatchCommand(
        tr("Saving tags."), std::move(files),
        [this, fields, passedOver](const std::vector<std::string>& paths,
                                   const CommandProgress& progress) -> std::optional<CommandError> {
            WriteTagsResult result = WriteTags(changeJournal(), "Save Tags", paths, fields, progress);
            *passedOver = std::move(result.PassedOver);
            if (result.FailedPath.empty()) return std::nullopt;
            return CommandError{result.FailedPath, SystemText(result.FailedErrno)};
        },
        [this, passedOver] {
            for (const auto& file : *passedOver)
                if (file.second == kErrEmptyFile) messageBoxes().showMessage(this, QStringLiteral("???"));
        });
}

// "Clear Album, Comment, Year and Genre on 30 files?" A "Don't ask again" ticked with Yes stops
// the question for good (the settings keep it); ticked with No it counts for nothing.
bool TForm1::ConfirmClearing(size_t fileCount) {
    if (!askBeforeClearing_) return true;
    const struct {
        const QCheckBox* box;
        const QLineEdit* edit;
        const char* name;
    } texts[] = {
        {cbTitle, edTitle, QT_TR_NOOP("Title")},       {cbArtist, edArtist, QT_TR_NOOP("Artist")},
        {cbAlbum, edAlbum, QT_TR_NOOP("Album")},       {cbComment, edComment, QT_TR_NOOP("Comment")},
        {cbYear, edYear, QT_TR_NOOP("Year")},          {cbTrack, edTrack, QT_TR_NOOP("Track")},
    };
    QStringList cleared;
    for (const auto& t : texts)
        if (t.box->isChecked() && t.edit->text().isEmpty()) cleared << tr(t.name);
    if (cbGenre->isChecked() && edGenre->currentIndex() < 0) cleared << tr("Genre");
    if (cleared.isEmpty()) return true;

    const QString last = cleared.takeLast();
    const QString fieldList = cleared.isEmpty() ? last : tr("%1 and %2").arg(cleared.join(QStringLiteral(", ")), last);
    bool dontAskAgain = false;
    const bool yes = messageBoxes().askYesNoOnce(
        this, tr("Save Tags"), tr("Clear %1 on %n file(s)?", nullptr, static_cast<int>(fileCount)).arg(fieldList),
        dontAskAgain);
    if (yes && dontAskAgain) askBeforeClearing_ = false;
    return yes;
}
