// The folder scan and the file grid: row r shows Files[r - 1], with its mark in column 0 ("x"
// when marked), its present name in column 1 and its proposed name in column 2.
//
// The scan runs on the window's scan thread and hands the rows over in batches; the grid stays
// hidden behind the panel, whose caption counts the rows, until the last batch is in. The rest
// of the window works meanwhile. A new scan cancels the running one: none of its rows appear.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"
#include "controls/fReading.h"
#include "core/batch/file_details.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "mainwindow/background_work.h"
#include "mainwindow/name_cells.h"
#include "mainwindow/typing_limit_edit.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

using namespace brindlex;

namespace {

const QString kMark = QStringLiteral("x");
// Rows per batch: enough that the GUI thread spends little per row, few enough that the
// counter moves often and input is handled between batches.
constexpr std::size_t kScanBatch = 100;

} // namespace

std::string TForm1::CurrentFolder() const {
    return QFile::encodeName(DirList->SelectedPath()).toStdString();
}

std::string TForm1::FilePath(int row) const {
    return JoinPath(CurrentFolder(), Files[row - 1].Name);
}

bool TForm1::IsMarked(int row) const {
    return Grid->Cells(0, row) == kMark;
}

int TForm1::FileRowCount() const {
    return Grid->RowCount() - 1;
}

NameRules TForm1::CurrentNameRules() const {
    return {NamePattern, edNoChange->text().toStdString(), CaseModes(), NamesFrom};
}

// A different folder became current: record it, scan it, fill the grid with every file marked
// and show the first file.
void TForm1::DirChange() {
    fileToShow_.clear();
    RecordFolderHistory(DirList->SelectedPath());
    StartScan([this](FileDetails*) {
        ApplyRowFilter();
        ShowDetailsAfterFolderChange();
        ShowRequestedFile();
    });
}

// After a command that renamed files (or undid one), on F5 and after a code page change. Files
// new to the folder come marked, as a scan marks them; the filter and the folder history stay.
void TForm1::ReadFolderAgain(const std::map<std::string, std::string>& moved, bool keepMarks) {
    const auto now = [&moved](const std::string& path) {
        const auto found = moved.find(path);
        return found == moved.end() ? path : found->second;
    };
    std::set<std::string> unmarked;
    for (int row = 1; keepMarks && row <= FileRowCount(); ++row)
        if (!IsMarked(row)) unmarked.insert(now(FilePath(row)));
    const std::string shown = CurrentFile.empty() ? std::string() : now(CurrentFile);

    StartScan(
        [this, unmarked = std::move(unmarked), shown](FileDetails* details) {
            int shownRow = 0;
            for (int row = 1; row <= FileRowCount(); ++row) {
                const std::string path = FilePath(row);
                if (unmarked.count(path)) Grid->setCell(0, row, QString());
                if (path == shown) shownRow = row;
            }
            ApplyRowFilter();
            if (shownRow == 0 || !details) {
                ShowDetailsAfterFolderChange();
                return;
            }
            {
                const QSignalBlocker quiet(Grid); // the file is shown below, from what the scan read
                Grid->setRow(shownRow);
            }
            ShowFile(shownRow, std::move(*details));
        },
        shown);
}

int TForm1::RowOfPath(const std::string& path) const {
    const std::string folder = CurrentFolder();
    for (size_t i = 0; i < Files.size(); ++i)
        if (JoinPath(folder, Files[i].Name) == path) return static_cast<int>(i) + 1;
    return 0;
}

void TForm1::WriteGridCaptions() {
    Grid->setCell(0, 0, tr("Sel"));
    Grid->setCell(1, 0, tr("Old name"));
    Grid->setCell(2, 0, NameToTags() ? tr("Tags from the name") : tr("New name"));
    Grid->setCell(3, 0, tr("Tag", "the column of the tag each new name comes from"));
}

void TForm1::StartScan(std::function<void(FileDetails*)> done, const std::string& shownPath) {
    scans_->CancelAll();
    Files.clear();
    Grid->setRowCount(1); // drops every old cell
    Grid->hide();
    panFiles->setText(tr("Searching for files..."));
    panFiles->repaint(); // seen at once, however soon the first batch comes
    scanRules_ = CurrentNameRules();

    const std::string folder = CurrentFolder();
    // Filled on the scan thread, read once the scan has ended.
    auto shown = std::make_shared<std::unique_ptr<FileDetails>>();
    scans_->Start(
        [this, folder, shownPath, shown](const BackgroundWork::Job& job) {
            ScanOptions options;
            options.ReadInListingOrder = true; // rows and the counter come as the files are read
            options.AllId3v2Texts = true;      // the names' source can change without reading again
            const bool complete = ScanFolder(folder, "mp3", kScanBatch,
                                             [this, &job](std::vector<ScannedFile>&& batch) {
                                                 auto rows = std::make_shared<std::vector<ScannedFile>>(std::move(batch));
                                                 job.Post([this, rows] { AddScannedRows(std::move(*rows)); });
                                             },
                                             job.Cancelled(), options);
            if (complete && !shownPath.empty())
                *shown = std::make_unique<FileDetails>(ReadFileDetails(shownPath, FrameCounting::InMemory));
        },
        [this, shown, done = std::move(done)] {
            FinishScan();
            done(shown->get());
            emit FolderScanned();
        });
}

// One batch of the running scan: its rows join the hidden grid, marked, with their proposed
// names under the rules the scan started with or the last recompute set.
void TForm1::AddScannedRows(std::vector<ScannedFile>&& rows) {
    const NameProposer proposer(scanRules_);
    const bool toTags = NameToTags();
    const NameTagsRequest request = TagsFromNamesRequest();
    QList<QStringList> cells;
    cells.reserve(static_cast<qsizetype>(rows.size()));
    for (const ScannedFile& file : rows) {
        if (toTags) {
            cells.append(QStringList{kMark, FileNameText(file.Name)} +
                         TagsPreviewCells(PlanTagsFromName(file.Name, request)));
            continue;
        }
        const NameProposal proposal = proposer.Propose(file.Name, file.Tag, file.Id3v2.get());
        cells.append({kMark, FileNameText(file.Name), FileNameText(proposal.Name), NameTagText(proposal.From)});
    }
    Grid->AppendRows(cells);
    Files.insert(Files.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    panFiles->setText(QString::number(Files.size()));
    panFiles->repaint(); // each count is seen, also when batches come faster than the screen updates
}

// The grid comes back when the folder has files; the start-up window goes with the first scan.
// The panel behind the grid says nothing while the grid covers it, so a screen reader reading
// it as the grid's frame hears no stale caption.
void TForm1::FinishScan() {
    CloseStartupWindow();
    if (Files.empty()) {
        panFiles->setText(emptyCaption_);
        return;
    }
    Grid->show();
    panFiles->clear();
    // An empty folder after this one shows this caption; its Polish text differs from the one
    // an empty folder shows before any folder had files.
    emptyCaption_ = tr("No mp3 files.", "the file area once a folder had files");
}

bool TForm1::Scanning() const {
    return scans_->Busy();
}

// The trailer a file has now (the window wrote or read it) is what its proposed name is made
// from; row `index` of Files is that file unless the folder or the list changed meanwhile (then
// nothing is kept and the result is false).
bool TForm1::KeepTag(const std::string& folder, int index, const std::string& name, const Id3v1Tag& tag) {
    if (index < 0 || index >= static_cast<int>(Files.size()) || Files[index].Name != name || folder != CurrentFolder())
        return false;
    Files[index].Tag = tag;
    Files[index].HasTag = tag.IsTagged();
    return true;
}

// Unmarked rows keep the name they show, as a recompute leaves them.
void TForm1::ShowProposedName(int row) {
    if (row < 1 || row > static_cast<int>(Files.size()) || !IsMarked(row)) return;
    if (NameToTags()) return ShowTagsPreview(row);
    const ScannedFile& file = Files[row - 1];
    const NameProposal proposal = NameProposer(CurrentNameRules()).Propose(file.Name, file.Tag, file.Id3v2.get());
    Grid->setCell(2, row, FileNameText(proposal.Name));
    Grid->setCell(3, row, NameTagText(proposal.From));
}

// Shows every marked row; unmarked rows only while "Show Selected Only" is up. A hidden row
// keeps its cells and its mark.
void TForm1::ApplyRowFilter() {
    for (int row = 1; row < Grid->RowCount(); ++row)
        Grid->setRowHeights(row, IsMarked(row) || !ShowSelectedOnly ? kRowHeight : 0);
}

// After a folder change no file is shown until the first row becomes current.
void TForm1::ShowDetailsAfterFolderChange() {
    CurrentFile.clear();
    if (FileRowCount() > 0) {
        Grid->setRow(1);
        return;
    }
    for (QLineEdit* edit : {static_cast<QLineEdit*>(edTitleS), static_cast<QLineEdit*>(edArtistS),
                            static_cast<QLineEdit*>(edAlbumS), static_cast<QLineEdit*>(edCommentS),
                            static_cast<QLineEdit*>(edYearS), static_cast<QLineEdit*>(edTrackS)})
        edit->clear();
    edGenreS->setCurrentIndex(-1);
    // No file is shown, so nothing of the previous folder's file stays on the information panel.
    frameCounts_->CancelAll();
    labFileInfo->clear();
    DescribeShownFile(QString());
    ShowId3v2Found(false);
}
