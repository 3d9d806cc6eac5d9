/*
 * Builds the accessible table of a TStringGridEx and its cells. GridFactory gives Qt a
 * GridAccessible for each grid. On first request the table makes one GridCellAccessible per (row,
 * column), registers it with QAccessible and keeps its id in cells_, so later queries return the
 * same interface. A cell holds only a guarded pointer to the grid and its coordinates, and reads
 * text, geometry and state from the grid each time it is asked. Changes to rows or columns delete
 * every cached cell. Data changes in the check column are reported as state changes of the cells
 * already handed out.
 */
#include "controls/grid_accessible.h"

#include "controls/StrGrdEx.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

// A cell of the table by its model row and column; -1 stands for the header row or column.
class GridCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
public:
    // The coordinates are model coordinates. grid_ is a QPointer, so it turns null when the grid
    // is destroyed and isValid then fails.
    GridCellAccessible(TStringGridEx* grid, int row, int col) : grid_(grid), row_(row), col_(col) {}

    // Only upper bounds are checked, so the header coordinate -1 stays valid while the grid lives.
    bool isValid() const override {
        return grid_ && row_ < grid_->model()->rowCount() && col_ < grid_->model()->columnCount();
    }
    QObject* object() const override { return nullptr; }
    // The cell's parent is the grid's own table interface, the one GridFactory made.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    // The corner (-1, -1) is a pane. A body cell is a check box when its column is the grid's
    // check column.
    QAccessible::Role role() const override {
        if (row_ < 0) return col_ < 0 ? QAccessible::Pane : QAccessible::ColumnHeader;
        if (col_ < 0) return QAccessible::RowHeader;
        return IsCheckCell() ? QAccessible::CheckBox : QAccessible::Cell;
    }

    // Cells takes the column first, and grid row 0 holds the header texts, so model row r is grid
    // row r + 1. For example, model cell (0, 2) reads Cells(2, 1). A row header reads its 1-based
    // number.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        if (row_ < 0) return col_ < 0 ? QString() : grid_->Cells(col_, 0);
        if (col_ < 0) return QString::number(row_ + 1);
        if (!IsCheckCell()) return grid_->Cells(col_, row_ + 1);
        // A check cell is named by column 1 when the check column is 0, and by column 0 otherwise.
        const int nameColumn = grid_->CheckColumn() == 0 ? 1 : 0;
        return grid_->Cells(nameColumn, row_ + 1);
    }

    QRect rect() const override {
        if (!isValid()) return {};
        // A column header's rectangle is its header section, mapped from the header's viewport to
        // global coordinates. It is empty while the header is hidden.
        if (row_ < 0 && col_ >= 0) {
            const QHeaderView* header = grid_->horizontalHeader();
            if (header->isHidden()) return {};
            const QRect section(header->sectionViewportPosition(col_), 0, header->sectionSize(col_), header->height());
            return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
        }
        // The corner and the row headers have no geometry.
        if (row_ < 0 || col_ < 0) return {};
        // An empty visual rectangle is reported as no rectangle at all, and state() then marks the
        // cell invisible.
        const QRect cell = grid_->visualRect(Index());
        if (cell.isEmpty()) return {};
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect shown = rect();
        const QRect viewport(grid_->viewport()->mapToGlobal(QPoint(0, 0)), grid_->viewport()->size());
        if (shown.isEmpty() || !grid_->isVisible()) state.invisible = true;
        // The test is made against the table's viewport only, so any rectangle outside that area
        // is marked offscreen.
        if (!shown.intersects(viewport)) state.offscreen = true;
        // Headers get only the visibility flags. Focus, selection and the check state belong to
        // body cells.
        if (row_ < 0 || col_ < 0) return state;
        state.focusable = true;
        state.selectable = true;
        state.multiSelectable = true;
        state.extSelectable = true;
        state.selected = isSelected();
        state.focused = grid_->hasFocus() && grid_->currentIndex() == Index();
        if (IsCheckCell()) {
            state.checkable = true;
            // A check cell is checked when its grid text is non-empty.
            state.checked = !grid_->Cells(col_, row_ + 1).isEmpty();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Headers and the corner expose neither the table-cell nor the action interface.
        if (row_ < 0 || col_ < 0) return nullptr;
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The table cell.
    bool isSelected() const override { return grid_->selectionModel()->isSelected(Index()); }
    // Defined after GridAccessible, because it goes through the table's child order.
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Toggle: a check box's mark; any other cell's row in or out of the selection.
    QStringList actionNames() const override { return {toggleAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // On a check cell, Toggle emits CheckBoxClick with the grid row (model row + 1). On any other
    // cell, it flips the selection of the whole row, depending on whether this cell is selected
    // now.
    void doAction(const QString& name) override {
        if (name != toggleAction() || !isValid()) return;
        if (IsCheckCell()) {
            emit grid_->CheckBoxClick(row_ + 1);
            return;
        }
        grid_->selectionModel()->select(Index(), (isSelected() ? QItemSelectionModel::Deselect
                                                                : QItemSelectionModel::Select) |
                                                     QItemSelectionModel::Rows);
    }

    int row() const { return row_; }
    int column() const { return col_; }
    const TStringGridEx* grid() const { return grid_; }

private:
    // Called only for body cells. The header coordinates never reach it, because every caller
    // returns earlier for them.
    QModelIndex Index() const { return grid_->model()->index(row_, col_); }
    bool IsCheckCell() const { return col_ == grid_->CheckColumn(); }

    // Guarded, because a cell interface may outlive the grid it describes.
    QPointer<TStringGridEx> grid_;
    int row_;
    int col_;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // The table's role is Table; the widget is the grid itself.
    explicit GridAccessible(TStringGridEx* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Deletes every registered cell interface, so none outlives its table.
    ~GridAccessible() override { DropCells(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Children: the corner, the column headers, then per row its header and its cells.
    int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        const int width = columnCount() + 1;
        // Child index i maps to (i / width − 1, i % width − 1). With width 3, index 0 is the
        // corner (-1, -1), index 1 is column header (-1, 0) and index 4 is body cell (0, 0).
        return Cell(index / width - 1, index % width - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
        if (!cell || cell->grid() != grid() || !cell->isValid()) return -1;
        // This inverts child(): cell (0, 0) at width 3 gives 1 × 3 + 0 + 1 = 4. Cells of another
        // grid, or cells no longer valid, give -1.
        return (cell->row() + 1) * (columnCount() + 1) + cell->column() + 1;
    }
    // Hits a body cell first and then a visible column header section. Row headers and the corner
    // are never returned from a point.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint inViewport = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = grid()->indexAt(inViewport);
        if (index.isValid()) return Cell(index.row(), index.column());
        const QHeaderView* header = grid()->horizontalHeader();
        const QPoint inHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
        if (header->isVisible() && header->viewport()->rect().contains(inHeader)) {
            const int col = header->logicalIndexAt(inHeader);
            if (col >= 0) return Cell(-1, col);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = grid()->currentIndex();
        return current.isValid() ? Cell(current.row(), current.column()) : nullptr;
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int columnCount() const override { return grid()->model()->columnCount(); }
    int rowCount() const override { return grid()->model()->rowCount(); }
    QString columnDescription(int column) const override {
        return grid()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return {}; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        return Cell(row, column);
    }
    // Every selected index counts, so one selected row of 4 columns gives 4 cells.
    int selectedCellCount() const override { return int(Selection()->selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : Selection()->selectedIndexes()) cells << Cell(index.row(), index.column());
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override {
        QList<int> columns;
        for (const QModelIndex& index : Selection()->selectedColumns()) columns << index.column();
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        for (const QModelIndex& index : Selection()->selectedRows()) rows << index.row();
        // Sorted ascending, whatever order the selection model reports.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The empty parent index means top-level rows and columns of the model.
    bool isColumnSelected(int column) const override { return Selection()->isColumnSelected(column, {}); }
    bool isRowSelected(int row) const override { return Selection()->isRowSelected(row, {}); }
    // The grid selects whole rows; a selected row becomes the current one (see the grid).
    bool selectRow(int row) override { return SelectRow(row, QItemSelectionModel::Select); }
    bool unselectRow(int row) override { return SelectRow(row, QItemSelectionModel::Deselect); }
    // Columns cannot be selected on their own, so both column calls report failure.
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Rows and columns that come or go renumber the cells: the cells handed out so far are
    // dropped. A changed mark is told as the check box's state change.
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        // Any change other than a data change renumbers the children. All cached cells are
        // deleted, and new ones are made on the next request.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) {
            DropCells();
            return;
        }
        const int check = grid()->CheckColumn();
        // Only data changes that touch the check column are reported.
        if (check < event->firstColumn() || check > event->lastColumn()) return;
        // The start row is clamped to 0, so a header row given as -1 is skipped.
        for (int row = qMax(event->firstRow(), 0); row <= event->lastRow(); ++row) {
            const auto known = cells_.constFind({row, check});
            // A cell never handed out has no interface to report on, so it is skipped.
            if (known == cells_.constEnd()) continue;
            QAccessible::State changed;
            // The flag says which state changed, not its new value; listeners read the new value
            // from the cell.
            changed.checked = true;
            QAccessibleStateChangeEvent stateChange(QAccessible::accessibleInterface(*known), changed);
            QAccessible::updateAccessibility(&stateChange);
        }
    }

private:
    TStringGridEx* grid() const { return static_cast<TStringGridEx*>(widget()); }
    QItemSelectionModel* Selection() const { return grid()->selectionModel(); }

    // Row numbers outside the model are refused. Selecting column 0 with the Rows flag selects or
    // deselects the whole row.
    bool SelectRow(int row, QItemSelectionModel::SelectionFlag how) {
        if (row < 0 || row >= rowCount()) return false;
        Selection()->select(grid()->model()->index(row, 0), how | QItemSelectionModel::Rows);
        return true;
    }

    // Cells are made when first asked for and live until the table changes shape or goes.
    QAccessibleInterface* Cell(int row, int col) const {
        if (const auto known = cells_.constFind({row, col}); known != cells_.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* cell = new GridCellAccessible(grid(), row, col);
        cells_.insert({row, col}, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    void DropCells() {
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    mutable QHash<QPair<int, int>, QAccessible::Id> cells_; // by (row, column)
};

// The column headers follow the corner in child order, so column c's header is child c + 1. There
// is none while the header is hidden.
QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
    QAccessibleInterface* table = parent();
    if (!table || grid_->horizontalHeader()->isHidden()) return {};
    return {table->child(col_ + 1)};
}

// Matches only the exact class name; any other object is left to other factories.
QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TStringGridEx") && object && object->isWidgetType())
        return new GridAccessible(static_cast<TStringGridEx*>(object));
    return nullptr;
}

} // namespace

void InstallGridAccessibility() {
    // The function-local static runs the install lambda once, even when called from several
    // threads.
    static const bool installed = [] {
        QAccessible::installFactory(GridFactory);
        return true;
    }();
    (void)installed;
}
