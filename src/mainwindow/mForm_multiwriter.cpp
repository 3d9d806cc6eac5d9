// The multi-file editor: a check box enables the edit of its field, and "Save Tags" writes the
// checked fields to every marked file; unchecked fields keep what each file's tag holds.
#include "mainwindow/mForm.h"

#include "core/batch/multi_writer.h"
#include "core/batch/trailer_batch.h"
#include "mainwindow/message_boxes.h"
#include "core/platform/codepage.h"
#include "core/tags/genres.h"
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

    // Empty files are passed over; each is told with "???" once the command is done, on this thread.
    auto passedOver = std::make_shared<std::vector<std::pair<std::string, int>>>();
    RunBatchCommand(
        tr("Saving tags."), "Save Tags", MarkedFiles(),
        // All files in one call: their old trailers are journaled a batch at a time, one flush each.
        [fields, passedOver](const std::vector<std::string>& paths, const std::function<void(size_t)>& reached,
                             JournalEntry* entry, std::string& failedPath) {
            WriteMultiTags(paths, fields, entry, &failedPath, reached, passedOver.get());
        },
        [this, passedOver] {
            for (const auto& file : *passedOver)
                if (file.second == kErrEmptyFile) messageBoxes().showMessage(this, QStringLiteral("???"));
        });
}
