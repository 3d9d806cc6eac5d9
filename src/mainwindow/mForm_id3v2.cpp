// The ID3v2 commands: "Copy from ID3v2" and "Remove ID3v2 tag" for the shown file, and "Remove
// ID3v2 tags" for every marked file, which first gives a file without an ID3v1 tag one made from
// its ID3v2 texts. Tags are cut out by writing the rest of the file anew beside it.
#include "mainwindow/mForm.h"

#include "core/batch/id3v2_transfer.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/typing_limit_edit.h"

#include <QFile>
#include <QLabel>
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

// One message for the whole command: each file whose new ID3v1 tag lacks some of its ID3v2 text.
QString LossesText(const std::vector<std::pair<std::string, std::vector<TextLoss>>>& files) {
    QString text = TForm1::tr("The ID3v1 tags made from ID3v2 tags do not hold every text:");
    for (const auto& [name, losses] : files) {
        QStringList said;
        for (const TextLoss& loss : losses) said << CoreText(TextLossText(loss));
        text += QStringLiteral("\n%1: %2").arg(QFile::decodeName(QByteArray::fromStdString(name)), said.join(QStringLiteral(", ")));
    }
    return text;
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

// "ID3v2 found" and the two editor buttons go only when the tag is gone from the file.
void TForm1::butDelTG2Click() {
    if (!Id3v2Tag || CurrentFile.empty()) return;
    RunReportingErrors([this] {
        CommandFile = CurrentFile;
        Tid3v2tag& tag = *Id3v2Tag;
        const std::unique_ptr<JournalEntry> entry = changeJournal().Begin("Remove ID3v2 tag", {CurrentFile});
        const RemoveResult result = tag.RemoveTag({}, entry.get());
        if (RemovalFailed(result))
            throw RemovalError(result, tag.LastErrno, RemoveResultText(result, tag.LastErrno, tag.RemovePartlyDone));
        ShowId3v2Found(false);
    });
    UpdateUndoActions();
}

void TForm1::butRemAllTG2Click() {
    if (RefuseBatchCommand()) return;
    if (!messageBoxes().askYesNo(this, tr(kRemoveAllCaption), tr(kRemoveAllQuestion))) return;
    // Texts cut on the way are told once, after the command (also when an error ended it early:
    // the files before that one have their new tags).
    using Losses = std::vector<std::pair<std::string, std::vector<TextLoss>>>;
    auto losses = std::make_shared<Losses>(); // filled on the command thread, read once it ended
    RunBatchCommand(
        tr(kRemoveAllCaption), "Remove ID3v2 tags", MarkedFiles(),
        [losses](const std::string& path, const std::string& name, const CopyProgress& progress, JournalEntry* entry) {
            const Id3v2StripResult result = StripId3v2(path, entry, progress);
            if (!result.Losses.empty()) losses->emplace_back(name, result.Losses);
            if (result.LoadResult == loRead && RemovalFailed(result.Removal))
                throw RemovalError(result.Removal, result.Errno, StripResultText(result));
        },
        [this, losses] {
            if (!losses->empty()) messageBoxes().showMessage(this, LossesText(*losses));
            // The command may have cut the shown file's tag out: the editor's two buttons follow its file.
            if (Id3v2Tag && !CurrentFile.empty() && Id3v2Tag->LoadFromFile(CurrentFile, 0) != loRead) Id3v2Tag.reset();
            ShowId3v2Found(Id3v2Tag && !CurrentFile.empty());
        });
}
