// "Name -> ID3": the reverse of renaming. While it is chosen, the "New name" column shows what
// each marked file's name gives by the pattern box beside it (or why it does not match), and
// "Write tags" writes exactly that, once asked, on the command thread: one journal entry, one Undo.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "core/batch/trailer_batch.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>
#include <memory>

using namespace brindlex;

bool TForm1::NameToTags() const {
    return cbNameToTags->isChecked();
}

NameTagsRequest TForm1::TagsFromNamesRequest() const {
    NameTagsRequest request;
    request.Pattern = cbTagsPattern->currentText().toStdString();
    request.Options.UnderscoresAsSpaces = cbUnderscores->isChecked();
    request.V2 = V2Writes();
    return request;
}

// A matching name: "Artist: Kult; Title: Arahja; Tr.: 7", the tag column empty. One that does
// not match says why, and "!" stands in the tag column.
QStringList TForm1::TagsPreviewCells(const NameReading& reading) const {
    switch (reading.Mismatch) {
    case NameMismatch::None: break;
    case NameMismatch::TextNotFound: return {tr("Does not match the pattern"), QStringLiteral("!")};
    case NameMismatch::FieldEmpty:
        return {tr("Does not match the pattern: a field would be empty"), QStringLiteral("!")};
    case NameMismatch::TrackNotNumber:
        return {tr("Does not match the pattern: the track is not a number"), QStringLiteral("!")};
    }
    const NameFields& f = reading.Fields;
    QStringList parts;
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {QT_TR_NOOP("Artist"), &f.Artist}, {QT_TR_NOOP("Title"), &f.Title},
        {QT_TR_NOOP("Album"), &f.Album},   {QT_TR_NOOP("Tr."), &f.Track}};
    for (const auto& [caption, value] : fields)
        if (*value) parts << tr("%1: %2").arg(tr(caption), QString::fromStdString(**value));
    return {parts.join(QStringLiteral("; ")), QString()};
}

void TForm1::ShowTagsPreview(int row) {
    const QStringList cells = TagsPreviewCells(PlanTagsFromName(Files[row - 1].Name, TagsFromNamesRequest()));
    Grid->setCell(2, row, cells[0]);
    Grid->setCell(3, row, cells[1]);
}

// The reverse mode takes the grid's name column and the page's command: renaming waits until it
// is left, and the controls of renaming give way to the reverse ones.
void TForm1::cbNameToTagsClick() {
    const bool toTags = NameToTags();
    for (QWidget* control : std::initializer_list<QWidget*>{cbTagsPattern, cbUnderscores, btTagsFromNames})
        control->setVisible(toTags);
    for (QWidget* control : std::initializer_list<QWidget*>{gbCaseFormat, cbNameFormat, labNoChange, edNoChange, btRenameFiles})
        control->setVisible(!toTags);
    // The names' pattern and tag choice stay in view, greyed, so the page keeps its shape.
    rgNames->setEnabled(!toTags);
    rgNameSource->setEnabled(!toTags);
    WriteGridCaptions();
    RecomputeNames();
}

// Enter: a non-empty pattern joins the end of the history unless it is there already (in any
// letter case); the history keeps the newest ten. The preview follows the text as it is typed.
void TForm1::cbTagsPatternKeyPress() {
    AddToPatternHistory(cbTagsPattern, cbTagsPattern->currentText());
}

// Writes the tags the preview shows to every marked file whose name matches; the others stay as
// they are. The fields the pattern does not name keep each file's values.
void TForm1::btTagsFromNamesClick() {
    if (!NameToTags() || RefuseBatchCommand()) return;
    const NameTagsRequest request = TagsFromNamesRequest();
    if (!PatternNamesField(request.Pattern)) {
        messageBoxes().showMessage(this, tr("The pattern names no field: %1 artist, %2 title, %3 album, %4 track."));
        return;
    }
    cbTagsPatternKeyPress();
    std::vector<BatchFile> files = MarkedFiles();
    int matching = 0;
    for (const BatchFile& file : files) matching += PlanTagsFromName(file.Name, request).Matched() ? 1 : 0;
    if (matching == 0) {
        messageBoxes().showMessage(this, tr("No marked file's name matches the pattern."));
        return;
    }
    QString question = tr("Write the tags read from their names to %n file(s)?", nullptr, matching);
    if (const int others = static_cast<int>(files.size()) - matching; others > 0)
        question += QLatin1Char('\n') +
                    tr("%n marked file(s) whose names do not match the pattern stay as they are.", nullptr, others);
    if (!messageBoxes().askYesNo(this, tr("Name -> ID3"), question)) return;

    // Empty files are passed over; each is told with "???" once the command is done, on this thread.
    auto passedOver = std::make_shared<std::vector<int>>();
    RunBatchCommand(
        tr("Writing tags from names."), std::move(files),
        [this, request, passedOver](const std::vector<std::string>& paths,
                                    const CommandProgress& progress) -> std::optional<CommandError> {
            const std::vector<NameTagsFile> done = TagsFromNames(changeJournal(), "Name -> ID3", paths, request, progress);
            for (size_t i = 0; i < done.size(); ++i) {
                if (done[i].Outcome == NameTagsOutcome::PassedOver) passedOver->push_back(done[i].Error);
                if (done[i].Outcome == NameTagsOutcome::Failed) return CommandError{paths[i], SystemText(done[i].Error)};
            }
            return std::nullopt;
        },
        [this, passedOver] {
            for (const int outcome : *passedOver)
                if (outcome == kErrEmptyFile) messageBoxes().showMessage(this, QStringLiteral("???"));
        });
}
