// The batch commands' file work ("Save Tags", "Remove ID3v2 tags", "Remove ID3v2 tag"): it runs
// on the window's command thread, so the window repaints and takes input meanwhile, while the
// progress window follows it from before the first file on. A file over 50 MB shows its own
// percentage. One command runs at a time; a click on another while it runs does nothing. The
// progress window's Cancel (or Escape) stops the command between two files.
#include "mainwindow/mForm.h"

#include "controls/StrGrdEx.h"
#include "controls/fProgress.h"
#include "core/batch/file_details.h"
#include "core/journal/journal.h"
#include "core/journal/journal_entry.h"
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
    std::string FailedFile;        // the file an error ended the command on
    std::string Error;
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

void TForm1::RunBatchCommand(const QString& caption, const char* command, std::vector<BatchFile> files,
                             BatchStep step, std::function<void()> finish) {
    StartBatchCommand(caption, command, std::move(files), std::move(step), nullptr, std::move(finish));
}

void TForm1::RunBatchCommand(const QString& caption, const char* command, std::vector<BatchFile> files,
                             BatchRun run, std::function<void()> finish) {
    StartBatchCommand(caption, command, std::move(files), nullptr, std::move(run), std::move(finish));
}

void TForm1::StartBatchCommand(const QString& caption, const char* command, std::vector<BatchFile> files,
                               BatchStep step, BatchRun run, std::function<void()> finish) {
    const std::string folder = CurrentFolder();
    std::vector<std::string> paths;
    for (const BatchFile& file : files) paths.push_back(JoinPath(folder, file.Name));
    // Written by the command thread, closed on this one once the command ended.
    auto entry = std::make_shared<std::unique_ptr<JournalEntry>>();
    if (!RunReportingErrors([&] { *entry = changeJournal().Begin(command, paths); })) return;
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
        [this, folder, shown, files = std::move(files), paths = std::move(paths), step = std::move(step),
         run = std::move(run), outcome, progress, entry](const BackgroundWork::Job& job) {
            // Each state is painted at once, so none is lost when files go by quickly.
            const auto show = [&](size_t i) {
                outcome->Done = i + 1;
                job.Post([progress, index = files[i].Index, name = FileNameText(files[i].Name)] {
                    progress->Prog->setValue(index);
                    progress->Txt->setText(name);
                    progress->repaint();
                });
            };
            // The names the window proposes are made from the trailer the file has now.
            const auto keep = [&](size_t i) {
                job.Post([this, folder, file = files[i], tag = ReadId3v1Tag(paths[i])] {
                    KeepTag(folder, file.Index, file.Name, tag);
                });
            };
            const auto work = [&] {
                if (run) {
                    std::string failed;
                    try {
                        run(paths, show, entry->get(), failed, outcome->Stop);
                    } catch (const std::exception& error) {
                        outcome->FailedFile = failed;
                        outcome->Error = error.what();
                    }
                    // Every row is read again: a file the command did not get to reads back as it was.
                    for (size_t i = 0; i < paths.size(); ++i) keep(i);
                    return;
                }
                for (size_t i = 0; i < files.size() && !outcome->Stop; ++i) {
                    if (job.Cancelled()) return;
                    show(i);
                    const QString name = FileNameText(files[i].Name);
                    int shownPercent = -1;
                    const CopyProgress percent = [&](int64_t done, int64_t total) {
                        if (total <= kBigFile) return;
                        const int now = static_cast<int>(done * 100 / total);
                        if (now == shownPercent) return;
                        shownPercent = now;
                        job.Post([progress, name, now] {
                            progress->Txt->setText(QStringLiteral("%1 %2%").arg(name).arg(now));
                            progress->repaint();
                        });
                    };
                    try {
                        step(paths[i], files[i].Name, percent, entry->get());
                    } catch (const std::exception& error) {
                        outcome->FailedFile = paths[i];
                        outcome->Error = error.what();
                        return;
                    }
                    keep(i);
                }
            };
            if (job.Cancelled()) return;
            work();
            // The shown file as the command left it, read here so the window never waits for the disk.
            if (!shown.empty())
                outcome->Shown = std::make_unique<FileDetails>(ReadFileDetails(shown, FrameCounting::InMemory));
        },
        [this, progress, outcome, entry, shown, total, finish = std::move(finish)] {
            entry->reset();
            stopBatchCommand_ = nullptr;
            delete progress;
            RecomputeNames();
            if (const int row = RowOfPath(shown); row > 0 && outcome->Shown && CurrentFile == shown)
                ShowFile(row, std::move(*outcome->Shown));
            // What the files before a failure or a stop said comes first, as it happened first.
            if (finish) finish();
            if (!outcome->Error.empty()) {
                ShowCommandError(CoreText(outcome->Error), outcome->FailedFile);
            } else if (outcome->Stop && outcome->Done < total) {
                messageBoxes().showMessage(
                    this, tr("Stopped after %1 of %n file(s).", nullptr, static_cast<int>(total)).arg(outcome->Done));
            }
            emit CommandFinished();
        });
}
