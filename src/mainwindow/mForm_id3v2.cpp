// The ID3v2 commands: "Copy from ID3v2" and "Remove ID3v2 tag" for the shown file, and "Remove
// ID3v2 tags" for every marked file, which first gives a file without an ID3v1 tag one made from
// its ID3v2 texts. Tags are cut out by writing the rest of the file anew beside it.
#include "mainwindow/mForm.h"

#include "controls/fProgress.h"
#include "core/batch/id3v2_transfer.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/typing_limit_edit.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

const QString kRemoveAllCaption = QStringLiteral("Removing ID3v2 tags.");
const QString kRemoveAllQuestion = QStringLiteral("Do you want to remove ID3v2 tags ?\n"
                                                  "\n"
                                                  "ATTENTION !\n"
                                                  "If there's no ID3v1 tag, it'll be created\n"
                                                  "with data from removed ID3v2 tag.");

// A removal that did not happen. The file is as it was; the engine keeps no errno, so the text is
// the one of the kind of failure.
bool RemovalFailed(uint8_t result) {
    return result != rrDone && result != rrNoTagHeader; // no header: the tag is gone already
}

EInOutError RemovalError(uint8_t result) {
    switch (result) {
    case rrCannotOpen:
        return EInOutError(ioFileNotFound, SystemErrorText(ioFileNotFound));
    case rrReadOnly:
        return EInOutError(ioAccessDenied, SystemErrorText(ioAccessDenied));
    default:
        return IoErrorFromErrno(EIO);
    }
}

QString TagText(const std::string& text) {
    return QString::fromUtf8(ToUtf8(text));
}

} // namespace

// The two editor commands act on the shown file's tag only. The shared tag object may hold another
// file's (when the shown one could not be opened), and then there is nothing to act on.
bool TForm1::HoldsShownFilesTag(const TForm1& form) {
    return !form.CurrentFile.empty() && form.Id3v2Tag.FileName == form.CurrentFile;
}

// Fills the editor's six text fields with the frames' whole texts; the genre stays. Nothing is saved.
void TForm1::butCopyTG2Click() {
    if (!HoldsShownFilesTag(*this)) return;
    const Id3v2Texts texts = ReadId3v2Texts(Id3v2Tag);
    edTitleS->setText(TagText(texts.Title));
    edArtistS->setText(TagText(texts.Artist));
    edAlbumS->setText(TagText(texts.Album));
    edCommentS->setText(TagText(texts.Comment));
    edYearS->setText(TagText(texts.Year));
    edTrackS->setText(TagText(texts.Track));
}

// "ID3v2 found" and the two editor buttons go only when the tag is gone from the file.
void TForm1::butDelTG2Click() {
    if (!HoldsShownFilesTag(*this)) return;
    RunReportingErrors([this] {
        const uint8_t result = Id3v2Tag.RemoveTag();
        if (RemovalFailed(result)) throw RemovalError(result);
        ShowId3v2Found(false);
    });
}

void TForm1::butRemAllTG2Click() {
    if (!messageBoxes().askYesNo(this, kRemoveAllCaption, kRemoveAllQuestion)) return;
    // The list as the command starts: painting the progress window lets queued events run, and
    // none of them may change what the command works through.
    const std::string folder = CurrentFolder();
    const std::vector<std::string> names = FileNames;
    std::vector<bool> marked(names.size());
    for (size_t i = 0; i < names.size(); ++i) marked[i] = IsMarked(static_cast<int>(i) + 1);

    RunReportingErrors([&] {
        // Closed and released when the command ends, also when an error ends it.
        const auto progress = std::make_unique<TfrmProgress>(this);
        // Paints at once, the first time too: the window system shows a new window only once its
        // events are handled. The user's input waits until the command is done.
        auto paintProgress = [&progress] {
            progress->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        progress->Prog->setRange(0, static_cast<int>(names.size()) - 1);
        progress->Prog->setValue(0);
        progress->Txt->setText(kRemoveAllCaption);
        progress->show();
        paintProgress();
        for (size_t i = 0; i < names.size(); ++i) {
            if (!marked[i]) continue;
            progress->Prog->setValue(static_cast<int>(i));
            progress->Txt->setText(QFile::decodeName(QByteArray::fromStdString(names[i])));
            paintProgress();
            const Id3v2StripResult result = StripId3v2(JoinPath(folder, names[i]), Id3v2Tag);
            if (result.LoadResult == loRead && RemovalFailed(result.RemoveResult))
                throw RemovalError(result.RemoveResult);
        }
    });
    // The command loaded other files' tags; the editor's two buttons must act on the shown file's.
    if (!CurrentFile.empty()) ShowId3v2Found(Id3v2Tag.LoadFromFile(CurrentFile, 0) == loRead);
}
