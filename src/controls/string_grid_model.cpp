/*
 * Keeps the grid as a table of strings whose first row holds the column titles and whose other
 * rows are the table's rows, so model row r reads grid row r + 1. Every change of size goes
 * through the matching begin/end insert or remove calls, and every change of content sends a
 * change notice, so attached views stay in step. A header cell sends headerDataChanged; any other
 * cell sends dataChanged.
 */
#include "controls/string_grid_model.h"

#include <algorithm>
#include <utility>

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {
    cells_.resize(rows_);
    for (auto& row : cells_) row.resize(cols_);
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    // rows_ counts the header row, so a grid of 1 row shows 0 model rows and a grid of 5 shows 4.
    return parent.isValid() ? 0 : rows_ - 1;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const QString& text = cells_[index.row() + 1][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        // Any non-empty text in the check column reads as checked, "0" included; only an empty
        // cell is unchecked.
        if (index.column() == checkColumn_) return text.isEmpty() ? Qt::Unchecked : Qt::Checked;
        return {};
    default:
        return {};
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_) return {};
    if (role == Qt::DisplayRole) return cells_[0][section];
    return {};
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn_) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void StringGridModel::setGridRowCount(int rows) {
    // The header row is always kept, so a count of 0 or less becomes 1 and leaves no model rows.
    rows = qMax(rows, 1);
    if (rows == rows_) return;
    if (rows > rows_) {
        // New grid rows rows_..rows-1 are model rows rows_-1..rows-2: growing from 3 to 5 grid
        // rows inserts model rows 2 and 3.
        beginInsertRows(QModelIndex(), rows_ - 1, rows - 2);
        cells_.resize(rows);
        for (int r = rows_; r < rows; ++r) cells_[r].resize(cols_);
        rows_ = rows;
        endInsertRows();
    } else {
        // Shrinking from 5 to 3 grid rows removes model rows 2 and 3, which are grid rows 3 and 4.
        beginRemoveRows(QModelIndex(), rows - 1, rows_ - 2);
        cells_.resize(rows);
        rows_ = rows;
        endRemoveRows();
    }
}

void StringGridModel::setColumns(int cols) {
    cols = qMax(cols, 1);
    if (cols == cols_) return;
    if (cols > cols_) {
        beginInsertColumns(QModelIndex(), cols_, cols - 1);
        // Every grid row, the header included, gets the new width; growing adds empty cells on the
        // right.
        for (auto& row : cells_) row.resize(cols);
        cols_ = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, cols_ - 1);
        for (auto& row : cells_) row.resize(cols);
        cols_ = cols;
        endRemoveColumns();
    }
}

QString StringGridModel::cell(int col, int row) const {
    // Out-of-range cells read as empty text; row 0 here is the header.
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
    return cells_[row][col];
}

void StringGridModel::setCell(int col, int row, const QString& text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return;
    QString& slot = cells_[row][col];
    // An unchanged cell sends no notice.
    if (slot == text) return;
    slot = text;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at);
    }
}

void StringGridModel::appendRows(const QList<QStringList>& rows) {
    if (rows.isEmpty()) return;
    // With 3 grid rows and 2 new ones, model rows 2 and 3 are announced, after the current last
    // model row 1.
    beginInsertRows(QModelIndex(), rows_ - 1, rows_ - 1 + static_cast<int>(rows.size()) - 1);
    cells_.reserve(rows_ + rows.size());
    for (QStringList row : rows) {
        // Longer rows are cut and shorter ones padded with empty texts to the column count.
        row.resize(cols_);
        cells_.append(std::move(row));
    }
    rows_ = static_cast<int>(cells_.size());
    endInsertRows();
}

void StringGridModel::setColumnCells(int col, int firstRow, const QStringList& texts) {
    // Grid row 0 is the header, which this never sets.
    if (col < 0 || col >= cols_ || firstRow < 1) return;
    // Texts past the last grid row are dropped: with 4 grid rows, firstRow 2 and 5 texts, only
    // grid rows 2 and 3 are set.
    const int last = std::min(rows_ - 1, firstRow + static_cast<int>(texts.size()) - 1);
    if (last < firstRow) return;
    for (int row = firstRow; row <= last; ++row) cells_[row][col] = texts[row - firstRow];
    // One notice covers the whole run, model rows firstRow-1 through last-1.
    emit dataChanged(index(firstRow - 1, col), index(last - 1, col));
}
