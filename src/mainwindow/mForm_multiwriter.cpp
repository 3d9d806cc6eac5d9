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
#include <QFile>
#include <QStringList>

#include <algorithm>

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
    // The ID3v1 tag takes a box's text in the code page; the ID3v2 tag takes it whole, as typed.
    auto typed = [](const QCheckBox* box, const QLineEdit* edit) -> std::optional<std::string> {
        if (!box->isChecked()) return std::nullopt;
        return edit->text().toStdString();
    };
    FileTagFields fields;
    fields.V2.Title = typed(cbTitle, edTitle);
    fields.V2.Artist = typed(cbArtist, edArtist);
    fields.V2.Album = typed(cbAlbum, edAlbum);
    fields.V2.Comment = typed(cbComment, edComment);
    fields.V2.Year = typed(cbYear, edYear);
    fields.V2.Track = typed(cbTrack, edTrack);
    MultiTagFields& v1 = fields.V1;
    const auto codePage = [](const std::optional<std::string>& text) {
        return text ? std::optional(FromUtf8(*text)) : std::nullopt;
    };
    v1.Title = codePage(fields.V2.Title);
    v1.Artist = codePage(fields.V2.Artist);
    v1.Album = codePage(fields.V2.Album);
    v1.Comment = codePage(fields.V2.Comment);
    v1.Year = codePage(fields.V2.Year);
    v1.TrackText = fields.V2.Track;
    if (cbGenre->isChecked()) {
        v1.Genre = ListIndexToGenre(edGenre->currentIndex());
        fields.V2.Genre = GenreName(*v1.Genre);
    }

    std::vector<BatchFile> files = MarkedFiles();
    if (!files.empty() && !ConfirmClearing(files.size())) return;
    // Empty files are passed over; each is told with "???" once the command is done, on this thread.
    struct Outcome {
        std::vector<std::string> Paths;
        WriteTagsResult Result;
    };
    auto outcome = std::make_shared<Outcome>();
    RunBatchCommand(
        tr("Saving tags."), std::move(files),
        [this, fields, mode = V2Writes(), outcome](const std::vector<std::string>& paths,
                                                   const CommandProgress& progress) -> std::optional<CommandError> {
            outcome->Paths = paths;
            outcome->Result = WriteTags(changeJournal(), "Save Tags", paths, fields, mode, progress);
            const WriteTagsResult& result = outcome->Result;
            if (result.FailedPath.empty()) return std::nullopt;
            return CommandError{result.FailedPath, SystemText(result.FailedErrno)};
        },
        [this, outcome] {
            const WriteTagsResult& result = outcome->Result;
            for (const auto& file : result.PassedOver)
                if (file.second == kErrEmptyFile) messageBoxes().showMessage(this, QStringLiteral("???"));
            QStringList refused;
            for (size_t i = 0; i < outcome->Paths.size() && i < result.V2.size(); ++i) {
                const std::string& path = outcome->Paths[i];
                if (path == CurrentFile) ShowV2Written(result.V2[i].Written);
                if (result.V2[i].Written == V2Written::Refused)
                    refused << QStringLiteral("%1: %2").arg(QFile::decodeName(QByteArray::fromStdString(path.substr(path.rfind('/') + 1))),
                                                            V2RefusalWindowText(result.V2[i].Refusal));
            }
            if (!refused.isEmpty())
                messageBoxes().showList(this, tr("These files got the ID3v1 tag only; their ID3v2 tags are left as they were:"),
                                        refused);
        });
}

V2WriteMode TForm1::V2Writes() const {
    return static_cast<V2WriteMode>(std::max(0, cbV2Writes->currentIndex()));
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
