#include "controls/StrGrdEx.h"

#include "controls/grid_accessible.h"
#include "controls/string_grid_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

const QColor kLineColour(192, 192, 192);
constexpr int kBoxSize = 13;

// The check box drawn in a cell's rectangle.
QRect BoxInCell(const QRect& r);

// length / 2 rounded to the nearest integer, ties to even.
int HalfRoundedEven(int length) {
    const int half = length / 2;
    if (length % 2 == 0) return half;
    return half % 2 == 0 ? half : half + 1;
}

QRect BoxInCell(const QRect& r) {
    return QRect(r.left() + HalfRoundedEven(r.width()) - 7, r.top() + HalfRoundedEven(r.height()) - 7, kBoxSize,
                 kBoxSize);
}

// The cell's bottom and right borders, inside the cell.
void DrawCellLines(QPainter* painter, const QRect& r) {
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLineColour);
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), kLineColour);
}

// The header row: the style's header section with the same silver borders.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (rect.height() <= 0) return;
        // The base leaves its clipping behind; the lines go on the section's very edges.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        DrawCellLines(painter, rect);
    }
};

}  // namespace

// Hands every body cell to the grid's DrawCell; cells never toggle or edit themselves.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(TStringGridEx* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        painter->save();
        grid_->DrawCell(painter, index.column(), index.row() + 1, opt);
        painter->restore();
    }

    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }

private:
    TStringGridEx* grid_;
};

TStringGridEx::TStringGridEx(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
    InstallGridAccessibility();
    setHorizontalHeader(new GridHeader(this));
    setModel(model_);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected, so one key can act on all of them.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid is one Tab stop; the arrow keys move inside it.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(defaultRowHeight_);
}

TStringGridEx::~TStringGridEx() = default;

int TStringGridEx::ColCount() const { return model_->columnCount(); }

void TStringGridEx::setColCount(int count) { model_->setColumns(count); }

int TStringGridEx::RowCount() const { return model_->gridRowCount(); }

void TStringGridEx::setRowCount(int count) { model_->setGridRowCount(count); }

QString TStringGridEx::Cells(int col, int row) const { return model_->cell(col, row); }

void TStringGridEx::setCell(int col, int row, const QString& text) { model_->setCell(col, row, text); }

int TStringGridEx::RowHeights(int row) const {
    if (row == 0) return horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    if (row < 0 || row >= RowCount()) return -1;
    return isRowHidden(row - 1) ? 0 : rowHeight(row - 1);
}

void TStringGridEx::setRowHeights(int row, int height) {
    if (row == 0) {
        horizontalHeader()->setVisible(height > 0);
        if (height > 0) horizontalHeader()->setFixedHeight(height);
        return;
    }
    if (row < 0 || row >= RowCount()) return;
    if (height <= 0) {
        setRowHidden(row - 1, true);
        return;
    }
    setRowHidden(row - 1, false);
    setRowHeight(row - 1, height);
}

void TStringGridEx::setDefaultRowHeight(int height) {
    if (height <= 0) return;
    defaultRowHeight_ = height;
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
    for (int r = 0; r < model_->rowCount(); ++r) setRowHeight(r, height);
}

int TStringGridEx::ColWidths(int col) const { return columnWidth(col); }

void TStringGridEx::setColWidths(int col, int width) { setColumnWidth(col, width); }

int TStringGridEx::GridLineWidth() const { return showGrid() ? 1 : 0; }

void TStringGridEx::setGridLineWidth(int width) { setShowGrid(width > 0); }

int TStringGridEx::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void TStringGridEx::setRow(int row) {
    if (row < 1 || row >= RowCount()) return;
    setCurrentIndex(model_->index(row - 1, qMax(Col(), 0)));
}

int TStringGridEx::Col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

QList<int> TStringGridEx::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows << index.row() + 1;
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && Row() > 0) rows << Row();
    return rows;
}

void TStringGridEx::setCheckColumn(int col) {
    checkColumn_ = col;
    model_->setCheckColumn(col);
}

QRect TStringGridEx::CheckBoxRect(int row) const {
    if (checkColumn_ < 0 || row < 1 || row >= RowCount()) return {};
    const QRect cell = visualRect(model_->index(row - 1, checkColumn_));
    if (cell.height() <= 0 || cell.width() <= 0) return {};
    return BoxInCell(cell);
}

int TStringGridEx::CheckBoxRowAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index.column() != checkColumn_) return 0;
    return CheckBoxRect(index.row() + 1).contains(pos) ? index.row() + 1 : 0;
}

void TStringGridEx::DefaultDrawCell(QPainter* painter, const QStyleOptionViewItem& option) {
    const QWidget* widget = option.widget ? option.widget : this;
    painter->save();
    widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
    painter->restore();
}

void TStringGridEx::DrawCell(QPainter* painter, int col, int row, const QStyleOptionViewItem& option) {
    const QRect r = option.rect;
    if (r.height() <= 0 || r.width() <= 0) return;
    const bool checkCell = col == checkColumn_ && row > 0;
    if (!checkCell) {
        DefaultDrawCell(painter, option);
        DrawCellLines(painter, r);
        return;
    }
    // The check column shows a box instead of its text: background and selection only.
    QStyleOptionViewItem background = option;
    background.text.clear();
    DefaultDrawCell(painter, background);
    DrawCellLines(painter, r);

    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = BoxInCell(r);
    box.state = QStyle::State_Enabled | (Cells(col, row).isEmpty() ? QStyle::State_Off : QStyle::State_On);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void TStringGridEx::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    emit KeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TStringGridEx::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    releaseEndsDoubleClick_ = false;
    pressedCheckRow_ = event->button() == Qt::LeftButton ? CheckBoxRowAt(event->position().toPoint()) : 0;
}

// A click is a press and a release in the same check box; the release of a double click's second
// press is no click.
void TStringGridEx::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const int row = pressedCheckRow_;
    pressedCheckRow_ = 0;
    if (std::exchange(releaseEndsDoubleClick_, false)) return;
    if (event->button() == Qt::LeftButton && row > 0 && CheckBoxRowAt(event->position().toPoint()) == row)
        emit CheckBoxClick(row);
}

// In a check box the first click of a double click already toggled the mark; the double click
// adds nothing there, so a double click toggles a row once wherever it lands.
void TStringGridEx::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    const QPoint pos = event->position().toPoint();
    releaseEndsDoubleClick_ = true;
    pressedCheckRow_ = 0;
    if (CheckBoxRowAt(pos) > 0) return;
    if (indexAt(pos).isValid()) emit DblClick();
}

void TStringGridEx::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) emit SelectCell(current.column(), current.row() + 1);
}

// A row selected without becoming current (an accessibility tool's selectRow, a program's select)
// becomes the current row, so whatever follows the current row follows the selection too. The
// mouse and the keys move the current row before they select; selecting every row moves nothing.
void TStringGridEx::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (selected.size() != 1 || selected.first().top() != selected.first().bottom()) return;
    const int row = selected.first().top();
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row) return;
    if (selectionModel()->selectedRows().size() == model_->rowCount()) return;
    selectionModel()->setCurrentIndex(model_->index(row, current.isValid() ? current.column() : 0),
                                      QItemSelectionModel::NoUpdate);
}
