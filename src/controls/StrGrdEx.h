// TStringGridEx: a string grid addressed as cells (column, row) with row 0 the fixed header row,
// per-row heights (0 hides a row), whole-row selection of one or several rows and resizable
// columns; the grid is one Tab stop. Every cell gets silver bottom and right lines; the cells of
// CheckColumn below the header are drawn as check boxes, checked when the cell holds any text.
// Cells are data of a model, never widgets. Accessibility tools see a table whose check cells
// are check boxes (see grid_accessible.h).
#pragma once

#include <QStyleOptionViewItem>
#include <QTableView>

class QPainter;
class StringGridModel;

class TStringGridEx : public QTableView {
    Q_OBJECT
public:
    explicit TStringGridEx(QWidget* parent = nullptr);
    ~TStringGridEx() override;

    int ColCount() const;
    void setColCount(int count);
    // Rows including the header row 0; at least 1.
    int RowCount() const;
    void setRowCount(int count);

    QString Cells(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    // Height of a row in pixels; 0 hides the row. Row 0 is the header.
    int RowHeights(int row) const;
    void setRowHeights(int row, int height);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void setColWidths(int col, int width);
    // Width of the grid's own lines; 0 leaves the silver cell lines as the only borders.
    int GridLineWidth() const;
    void setGridLineWidth(int width);

    // The current row (0 when there is no file row) and column. Setting the row selects it.
    int Row() const;
    void setRow(int row);
    int Col() const;
    // The selected rows (header = 0), top to bottom; the current row alone when none is selected.
    QList<int> SelectedRows() const;

    // The column drawn as check boxes; -1 for none. Changing it does not repaint.
    int CheckColumn() const { return checkColumn_; }
    void setCheckColumn(int col);
    // Where the check box of a row's check cell is drawn, in viewport coordinates; empty when
    // there is no check column or the cell is not shown.
    QRect CheckBoxRect(int row) const;

    // Draws one cell; override to change the drawing. row counts the header as 0.
    virtual void DrawCell(QPainter* painter, int col, int row, const QStyleOptionViewItem& option);

signals:
    // The current cell changed to (col, row).
    void SelectCell(int col, int row);
    // A double click on a cell; the current row is already the clicked one.
    void DblClick();
    // A click inside the check box of `row` (the row is then the current one already), or the
    // Toggle of its check box by an accessibility tool.
    void CheckBoxClick(int row);
    // A key reached the grid; a handler (connected directly) sets key to 0 to keep the grid from
    // acting on it.
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers);

protected:
    // The base drawing of a cell: background, selection and text.
    void DefaultDrawCell(QPainter* painter, const QStyleOptionViewItem& option);
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // The row whose check box the mouse was pressed in; 0 for none.
    int CheckBoxRowAt(const QPoint& pos) const;

    StringGridModel* model_;
    int pressedCheckRow_ = 0;
    bool releaseEndsDoubleClick_ = false;
    int checkColumn_ = -1;
    int defaultRowHeight_ = 24;
};
