// The ID3v2 commands: "Copy from ID3v2" and "Remove ID3v2 tag" for the shown file, and "Remove
// ID3v2 tags" for every marked file. Both removals first give a file without an ID3v1 tag one
// made from its ID3v2 texts. Tags are cut out by writing the rest of the file anew beside it.
#include "mainwindow/mForm.h"

#include "core/batch/id3v2_transfer.h"
#include "core/journal/journal_entry.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"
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

// The error that ends the command, with the text the command line gives for the same outcome.
// Without an errno the refusal is a hidden name, a short read or a change by another program.
EInOutError RemovalError(RemoveResult result, int err, const std::string& text) {
    const int code = err ? SystemCodeFromErrno(err) : result == rrReadOnly ? ioAccessDenied : ioReadBeyondEnd;
    return EInOutError(code, text, err);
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
}

// The trash button: "Remove ID3v2 tags" for the shown file alone, so a file whose only tag is
// ID3v2 keeps its texts in a new ID3v1 tag. The shown file's details follow the command.
void TForm1::butDelTG2Click() {
    if (!Id3v2Tag || CurrentFile.empty() || RefuseBatchCommand()) return;
    const int row = RowOfPath(CurrentFile);
    if (row == 0) return;
    auto losses = std::make_shared<FileTextLosses>();
    RunBatchCommand(tr("Remove ID3v2 tag"), "Remove ID3v2 tag", {{row - 1, Files[row - 1].Name}}, StripStep(losses),
                    [this, losses] { ShowLosses(*losses); });
}

void TForm1::butRemAllTG2Click() {
    if (RefuseBatchCommand()) return;
    if (!messageBoxes().askYesNo(this, tr(kRemoveAllCaption), tr(kRemoveAllQuestion))) return;
    // Texts cut on the way are told once, after the command (also when an error ended it early:
    // the files before that one have their new tags).
    auto losses = std::make_shared<FileTextLosses>();
    RunBatchCommand(tr(kRemoveAllCaption), "Remove ID3v2 tags", MarkedFiles(), StripStep(losses),
                    [this, losses] { ShowLosses(*losses); });
}

TForm1::BatchStep TForm1::StripStep(std::shared_ptr<FileTextLosses> losses) {
    return [losses](const std::string& path, const std::string& name, const CopyProgress& progress,
                    JournalEntry* entry) {
        const Id3v2StripResult result = StripId3v2(path, entry, progress);
        if (!result.Losses.empty()) losses->emplace_back(name, result.Losses);
        if (result.LoadResult == loRead && RemovalFailed(result.Removal))
            throw RemovalError(result.Removal, result.Errno, StripResultText(result));
    };
}

// One message for the whole command: each file whose new ID3v1 tag lacks some of its ID3v2 text.
void TForm1::ShowLosses(const FileTextLosses& losses) {
    if (losses.empty()) return;
    QStringList lines;
    for (const auto& [name, cut] : losses) {
        QStringList said;
        for (const TextLoss& loss : cut) said << CoreText(TextLossText(loss));
        lines << QStringLiteral("%1: %2").arg(QFile::decodeName(QByteArray::fromStdString(name)),
                                               said.join(QStringLiteral(", ")));
    }
    messageBoxes().showList(this, tr("The ID3v1 tags made from ID3v2 tags do not hold every text:"), lines);
}
