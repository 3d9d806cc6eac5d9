// The batch commands' file work ("Save Tags", "Remove ID3v2 tags", "Remove ID3v2 tag"): it runs
// on the window's command thread, so the window repaints and takes input meanwhile, while the
// progress window follows it from before the first file on. A file over 50 MB shows its own
// percentage. One command runs at a time; a click on another while it runs does nothing. The
// progress window's Cancel (or Escape) stops the command between two files.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "controls/fProgress.h"
#include "core/batch/file_details.h"
#include "core/platform/file_io.h"
#include "core/tags/id3v1.h"
#include "mainwindow/background_work.h"
#include "mainwindow/core_texts.h"
#include "mainwindow/message_boxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <memory>

using namespace brindlex;

namespace {

constexpr int64_t kBigFile = 50 * 1024 * 1024;

QString FileNameText(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// How the command's work went; written on the command thread before its end is posted.
struct BatchOutcome {
    std::atomic<bool> Stop{false}; // set on the GUI thread when the user stops the command
    size_t Done = 0;               // files the command came to (all done unless an error ended it)
    size_t Last = 0;               // the index of the file it came to last
    std::string FailedFile;        // the file an error ended the command on
    QString Error;
    std::unique_ptr<FileDetails> Shown; // the shown file as the command left it
};

} // namespace

bool TForm1::CommandRunning() const {
    return commands_->Busy();
}

// A batch command waits for the scan to end (it works on the rows the grid shows) and for the
// running command; the user hears that the click did nothing.
bool TForm1::RefuseBatchCommand() {
    if (!Scanning() && !CommandRunning()) return false;
    QApplication::beep();
    return true;
}

std::vector<TForm1::BatchFile> TForm1::MarkedFiles() const {
    std::vector<BatchFile> files;
    for (std::size_t i = 0; i < Files.size(); ++i)
        if (IsMarked(static_cast<int>(i) + 1)) files.push_back({static_cast<int>(i), Files[i].Name});
    return files;
}

void TForm1::RunBatchCommand(const QString& caption, std::vector<BatchFile> files, BatchRun run,
                             std::function<void()> finish) {
    const std::string folder = CurrentFolder();
    std::vector<std::string> paths;
    for (const BatchFile& file : files) paths.push_back(JoinPath(folder, file.Name));
    auto* progress = new TfrmProgress(this);
    progress->setWindowTitle(caption);
    progress->Prog->setRange(0, static_cast<int>(Files.size()) - 1);
    progress->Prog->setValue(0);
    progress->Txt->setText(caption);
    auto outcome = std::make_shared<BatchOutcome>();
    stopBatchCommand_ = [progress] { progress->reject(); };
    connect(progress, &TfrmProgress::CancelRequested, this, [outcome] { outcome->Stop = true; });
    progress->show();
    // The window system shows a new window once its events are handled: from then on each
    // repaint below is seen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    progress->repaint();

    const std::string shown = CurrentFile;
    const size_t total = files.size();
    commands_->Start(
        [this, folder, shown, files = std::move(files), paths = std::move(paths), run = std::move(run), outcome,
         progress](const BackgroundWork::Job& job) {
            if (job.Cancelled()) return;
            CommandProgress watch;
            watch.Stop = &outcome->Stop;
            // Each state is painted at once, so none is lost when files go by quickly.
            watch.FileReached = [&](size_t i) {
                // Counted, not taken from the index: a command may reach its files out of order.
                ++outcome->Done;
                outcome->Last = i;
                job.Post([progress, index = files[i].Index, name = FileNameText(files[i].Name)] {
                    progress->Prog->setValue(index);
                    progress->Txt->setText(name);
                    progress->repaint();
                });
            };
            int shownPercent = -1;
            watch.FileCopy = [&](size_t i, int64_t done, int64_t size) {
                if (size <= kBigFile) return;
                const int now = static_cast<int>(done * 100 / size);
                if (now == shownPercent) return;
                shownPercent = now;
                job.Post([progress, name = FileNameText(files[i].Name), now] {
                    progress->Txt->setText(QStringLiteral("%1 %2%").arg(name).arg(now));
                    progress->repaint();
                });
            };
            try {
                if (std::optional<CommandError> error = run(paths, watch)) {
                    outcome->FailedFile = std::move(error->Path);
                    outcome->Error = std::move(error->Text);
                }
            } catch (const std::exception& error) {
                if (outcome->Done > 0) outcome->FailedFile = paths[outcome->Last];
                outcome->Error = CoreErrorText(error);
            }
            // Every row is read again: a file the command did not get to reads back as it was.
            // The names the window proposes are made from the trailer the file has now.
            for (size_t i = 0; i < paths.size(); ++i)
                job.Post([this, folder, file = files[i], tag = ReadId3v1Tag(paths[i])] {
                    KeepTag(folder, file.Index, file.Name, tag);
                });
            // The shown file as the command left it, read here so the window never waits for the disk.
            if (!shown.empty())
                outcome->Shown = std::make_unique<FileDetails>(ReadFileDetails(shown, FrameCounting::InMemory));
        },
        [this, progress, outcome, shown, total, finish = std::move(finish)] {
            stopBatchCommand_ = nullptr;
            delete progress;
            RecomputeNames();
            if (const int row = RowOfPath(shown); row > 0 && outcome->Shown && CurrentFile == shown)
                ShowFile(row, std::move(*outcome->Shown));
            // What the files before a failure or a stop said comes first, as it happened first.
            if (finish) finish();
            if (!outcome->Error.isEmpty()) {
                ShowCommandError(outcome->Error, outcome->FailedFile);
            } else if (outcome->Stop && outcome->Done < total) {
                messageBoxes().showMessage(
                    this, tr("Stopped after %1 of %n file(s).", nullptr, static_cast<int>(total)).arg(outcome->Done));
            }
            emit CommandFinished();
        });
}

void TForm1::RunCommand(std::function<void()> work, std::function<void()> done) {
    auto error = std::make_shared<QString>();
    commands_->Start(
        [work = std::move(work), error](const BackgroundWork::Job&) {
            try {
                work();
            } catch (const std::exception& e) {
                *error = CoreErrorText(e);
            }
        },
        [this, error, done = std::move(done)] {
            if (done) done();
            if (!error->isEmpty()) ShowCommandError(*error, {});
            emit CommandFinished();
        });
}
