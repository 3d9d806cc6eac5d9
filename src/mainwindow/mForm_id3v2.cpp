// The ID3v2 commands: "Copy from ID3v2" and "Remove ID3v2 tag" for the shown file, and "Remove
// ID3v2 tags" for every marked file. Both removals first give a file without an ID3v1 tag one
// made from its ID3v2 texts. Tags are cut out by writing the rest of the file anew beside it.
#include "mainwindow/mForm.h"

#include "core/batch/id3v2_transfer.h"
#include "core/commands/remove_id3v2.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/typing_limit_edit.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

using namespace brindlex;

namespace {

const char* const kRemoveAllCaption = QT_TRANSLATE_NOOP("TForm1", "Removing ID3v2 tags.");
const char* const kRemoveAllQuestion = QT_TRANSLATE_NOOP("TForm1",
                                                         "Do you want to remove ID3v2 tags ?\n"
                                                         "\n"
                                                         "ATTENTION !\n"
                                                         "If there's no ID3v1 tag, it'll be created\n"
                                                         "with data from removed ID3v2 tag.");

// A removal that did not happen; no header means the tag is gone already.
bool RemovalFailed(RemoveResult result) {
    return result != rrDone && result != rrNoTagHeader;
}

QString TagText(const std::string& text) {
    return QString::fromUtf8(ToUtf8(text));
}

} // namespace

// Fills the editor's six text fields with the frames' whole texts; the genre stays. Nothing is saved.
void TForm1::butCopyTG2Click() {
    if (!Id3v2Tag || CurrentFile.empty()) return;
    const Id3v2Texts texts = ReadId3v2Texts(*Id3v2Tag);
    edTitleS->setText(TagText(texts.Title));
    edArtistS->setText(TagText(texts.Artist));
    edAlbumS->setText(TagText(texts.Album));
    edCommentS->setText(TagText(texts.Comment));
    edYearS->setText(TagText(texts.Year));
    edTrackS->setText(TagText(texts.Track));
    // Copied from the ID3v2 tag in the code page, not typed: a save writes them to ID3v1 only.
    RememberShownEditorTexts();
}

// The trash button: "Remove ID3v2 tags" for the shown file alone, so a file whose only tag is
// ID3v2 keeps its texts in a new ID3v1 tag. The shown file's details follow the command.
void TForm1::butDelTG2Click() {
    if (!Id3v2Tag || CurrentFile.empty() || RefuseBatchCommand()) return;
    const int row = RowOfPath(CurrentFile);
    if (row == 0) return;
    auto losses = std::make_shared<FileTextLosses>();
    RunBatchCommand(tr("Remove ID3v2 tag"), {{row - 1, Files[row - 1].Name}}, RemoveId3v2Run("Remove ID3v2 tag", losses),
                    [this, losses] { ShowLosses(*losses); });
}

void TForm1::butRemAllTG2Click() {
    if (RefuseBatchCommand()) return;
    if (!messageBoxes().askYesNo(this, tr(kRemoveAllCaption), tr(kRemoveAllQuestion))) return;
    // Texts cut on the way are told once, after the command (also when an error ended it early:
    // the files before that one have their new tags).
    auto losses = std::make_shared<FileTextLosses>();
    RunBatchCommand(tr(kRemoveAllCaption), MarkedFiles(), RemoveId3v2Run("Remove ID3v2 tags", losses),
                    [this, losses] { ShowLosses(*losses); });
}

// A removal that fails ends the command there; the files before it keep theirs.
TForm1::BatchRun TForm1::RemoveId3v2Run(const char* command, std::shared_ptr<FileTextLosses> losses) {
    return [this, command, losses](const std::vector<std::string>& paths,
                                   const CommandProgress& progress) -> std::optional<CommandError> {
        std::optional<CommandError> failure;
        const auto told = [&](size_t i, const Id3v2StripResult& result) {
            const std::string& path = paths[i];
            if (!result.Losses.empty()) losses->emplace_back(path.substr(path.rfind('/') + 1), result.Losses);
            if (result.LoadResult == loRead && RemovalFailed(result.Removal))
                failure = CommandError{path, StripText(result)};
        };
        RemoveId3v2(changeJournal(), command, paths, true, progress, told);
        return failure;
    };
}

// One message for the whole command: each file whose new ID3v1 tag lacks some of its ID3v2 text.
void TForm1::ShowLosses(const FileTextLosses& losses) {
    if (losses.empty()) return;
    QStringList lines;
    for (const auto& [name, cut] : losses) {
        QStringList said;
        for (const TextLoss& loss : cut) said << TextLossWindowText(loss);
        lines << QStringLiteral("%1: %2").arg(QFile::decodeName(QByteArray::fromStdString(name)),
                                               said.join(QStringLiteral(", ")));
    }
    messageBoxes().showList(this, tr("The ID3v1 tags made from ID3v2 tags do not hold every text:"), lines);
}
