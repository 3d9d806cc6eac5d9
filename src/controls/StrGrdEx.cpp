#include "controls/StrGrdEx.h"

#include "controls/string_grid_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

const QColor kLineColour(192, 192, 192);
constexpr int kBoxSize = 13;

// length / 2 rounded to the nearest integer, ties to even.
int HalfRoundedEven(int length) {
    const int half = length / 2;
    if (length % 2 == 0) return half;
    return half % 2 == 0 ? half : half + 1;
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
    setHorizontalHeader(new GridHeader(this));
    setModel(model_);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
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

void TStringGridEx::setCheckColumn(int col) {
    checkColumn_ = col;
    model_->setCheckColumn(col);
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
    box.rect = QRect(r.left() + HalfRoundedEven(r.width()) - 7, r.top() + HalfRoundedEven(r.height()) - 7,
                     kBoxSize, kBoxSize);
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

void TStringGridEx::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) emit DblClick();
}

void TStringGridEx::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) emit SelectCell(current.column(), current.row() + 1);
}
