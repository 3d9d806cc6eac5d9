/*
 * Builds a main window isolated in its own XDG config and state folders, optionally seeded with a
 * settings file, and waits on its scan and command flags under one long deadline. The grid helpers
 * start at row 1 because grid row 0 is not a file row. The window writes its settings when
 * destroyed, which closeAndReadSettings relies on by resetting the form before it reads the file.
 */
#include "gui/support/mainwindow_support.h"

#include "controls/FolderTree.h"
#include "controls/StrGrdEx.h"

#include <QComboBox>
#include <QFile>
#include <QtTest>

#include <filesystem>

using namespace brindlex;

void WriteMp3(const std::string& path, const Bytes& trailer) {
    Bytes bytes = RealMp3Audio(1, 32, 22050, true);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    WriteBytes(path, bytes);
}

WindowUnderTest::WindowUnderTest(const std::optional<std::string>& settings, bool show, const std::string& stateHome) {
    // Set before TForm1 is constructed, so whatever the form reads as it starts sees these
    // temporary folders.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.path()));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(stateHome.empty() ? state_.path() : stateHome));
    if (settings) {
        // The settings file sits in a brindlex subfolder, which must exist before WriteText can
        // create the file.
        std::filesystem::create_directories(config_.file("brindlex"));
        WriteText(settingsPath(), *settings);
    }
    form_ = std::make_unique<TForm1>(&boxes);
    // A failed wait only warns; the test goes on with whatever state the scan left.
    if (!waitForScan()) qWarning("the scan of the last folder did not end");
    if (!show) return;
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) qWarning("the window was not exposed");
}

WindowUnderTest::~WindowUnderTest() = default;

std::string WindowUnderTest::settingsPath() const {
    return config_.file("brindlex/brindlex.ini");
}

std::string WindowUnderTest::closeAndReadSettings() {
    form_.reset();
    const Bytes bytes = ReadBytes(settingsPath());
    return std::string(bytes.begin(), bytes.end());
}

void WindowUnderTest::selectFolder(const std::string& path) {
    form_->controls().DirList->SelectPath(QFile::decodeName(path.c_str()));
    if (!waitForScan()) qWarning("the scan of %s did not end", path.c_str());
}

namespace {
constexpr int kWorkDeadlineMs = 120000; // a loaded machine may be slow, never this slow
}

bool WindowUnderTest::waitForScan() {
    return QTest::qWaitFor([this] { return !form_->Scanning(); }, kWorkDeadlineMs);
}

bool WindowUnderTest::waitForCommand() {
    return QTest::qWaitFor([this] { return !form_->CommandRunning(); }, kWorkDeadlineMs);
}

bool WindowUnderTest::waitForWork() {
    return QTest::qWaitFor([this] { return !form_->CommandRunning() && !form_->Scanning(); }, kWorkDeadlineMs);
}

QStringList WindowUnderTest::column(int col) const {
    const TStringGridEx* grid = form_->controls().Grid;
    QStringList cells;
    // Row 0 is skipped, so a grid with RowCount 3 gives two cells, from rows 1 and 2.
    for (int row = 1; row < grid->RowCount(); ++row) cells << grid->Cells(col, row);
    return cells;
}

QList<int> WindowUnderTest::shownRows() const {
    const TStringGridEx* grid = form_->controls().Grid;
    QList<int> rows;
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->RowHeights(row) > 0) rows << row;
    return rows;
}

void WindowUnderTest::setMarks(const QList<int>& markedRows) {
    TStringGridEx* grid = form_->controls().Grid;
    for (int row = 1; row < grid->RowCount(); ++row)
        grid->setCell(0, row, markedRows.contains(row) ? QStringLiteral("x") : QString());
}

void WindowUnderTest::doubleClickRow(int row) {
    TStringGridEx* grid = form_->controls().Grid;
    // File row n is model row n - 1; the point used is the centre of that row's column 1 cell.
    const QPoint at = grid->visualRect(grid->model()->index(row - 1, 1)).center();
    // A view acts on a double click only after a click on the same index.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}
