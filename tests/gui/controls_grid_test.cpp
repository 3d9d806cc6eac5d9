// The check-column grid, rendered to images: silver cell lines, the check boxes of the check
// column, hidden rows; and its cell interface.
#include "controls/StrGrdEx.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>

namespace {

const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kWhite = qRgb(255, 255, 255);

// A grid as the file list uses it: 3 columns, header row, rows 20 high, column 0 checks.
void SetUpFileGrid(TStringGridEx& grid, int rows) {
    grid.setColCount(3);
    grid.setRowCount(rows);
    grid.setDefaultRowHeight(20);
    grid.setGridLineWidth(0);
    grid.setCheckColumn(0);
    grid.setColWidths(0, 20);
    grid.setColWidths(1, 80);
    grid.setColWidths(2, 80);
    grid.setCell(0, 0, "Sel");
    grid.setCell(1, 0, "Stara nazwa");
    grid.setCell(2, 0, "Nowa nazwa");
    grid.resize(240, 20 * rows + 60);
}

// The body of the grid as painted, with no row selected unless the test selects one.
QImage Render(TStringGridEx& grid, bool keepSelection = false) {
    if (!keepSelection) {
        grid.selectionModel()->clearCurrentIndex();
        grid.clearSelection();
    }
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    grid.viewport()->render(&image);
    return image;
}

// The cell's rectangle in viewport coordinates; row counts the header as 0.
QRect CellRect(const TStringGridEx& grid, int col, int row) {
    return grid.visualRect(grid.model()->index(row - 1, col));
}

// Bounding box, relative to the cell, of what the cell shows besides background and lines.
QRect DrawnArea(const QImage& image, const QRect& cell) {
    QRect area;
    for (int y = cell.top(); y < cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            if (image.pixel(x, y) != kWhite) area |= QRect(x - cell.left(), y - cell.top(), 1, 1);
    return area;
}

bool AllPixels(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour) return false;
    return true;
}

}  // namespace

class GridTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create("Fusion")); }

    void cellsHaveSilverBottomAndRightLines_data();
    void cellsHaveSilverBottomAndRightLines();
    void headerCellsHaveTheLinesToo();
    void checkBoxIsCentredTiesToEven_data();
    void checkBoxIsCentredTiesToEven();
    void anyTextChecksAndNoTextShows();
    void selectedRowKeepsItsHighlightUnderTheBox();
    void hiddenRowDrawsNothing();
    void cellsAreAddressedByColumnAndRow();
    void marksReadAsCheckedCells();
    void marksReadAsCheckBoxesNamedByTheirRow();
    void cellActions();
    void viewEventsNameTheRightCells();
    void manyRowsCreateNoWidgets();
    void selectionDoubleClickAndKeys();
    void clickInsideTheCheckBoxOnly();
    void gridIsOneTabStop();
    void selectingARowMakesItCurrent();
};

void GridTest::cellsHaveSilverBottomAndRightLines_data() {
    QTest::addColumn<int>("checkColumn");
    QTest::newRow("plain grid") << -1;
    QTest::newRow("check column 0") << 0;
}

void GridTest::cellsHaveSilverBottomAndRightLines() {
    QFETCH(int, checkColumn);
    TStringGridEx grid;
    SetUpFileGrid(grid, 3);
    grid.setCheckColumn(checkColumn);
    grid.setCell(0, 1, "x");
    grid.setCell(1, 1, "song.mp3");
    grid.show();
    const QImage image = Render(grid);
    for (int row = 1; row <= 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect r = CellRect(grid, col, row);
            QVERIFY(AllPixels(image, QRect(r.left(), r.bottom(), r.width(), 1), kSilver));
            QVERIFY(AllPixels(image, QRect(r.right(), r.top(), 1, r.height()), kSilver));
            // Only those two: the top and left edges belong to the neighbours' lines or to nothing.
            QVERIFY(image.pixel(r.left() + 1, r.top() + 1) != kSilver);
            QVERIFY(image.pixel(r.right() - 1, r.bottom() - 1) != kSilver);
        }
    }
    // The grid's own lines are off: nothing is drawn right of the last column.
    const QRect last = CellRect(grid, 2, 1);
    QCOMPARE(image.pixel(last.right() + 2, last.center().y()), kWhite);
    // With the check column off, the mark is text.
    const QRect mark = CellRect(grid, 0, 1);
    QCOMPARE(DrawnArea(image, mark).isEmpty(), false);
    if (checkColumn == -1) QVERIFY(DrawnArea(image, mark).width() < 13);
}

void GridTest::headerCellsHaveTheLinesToo() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 3);
    grid.show();
    QHeaderView* header = grid.horizontalHeader();
    QImage image(header->size(), QImage::Format_RGB32);
    header->render(&image);
    QCOMPARE(grid.RowHeights(0), 20);
    for (int col = 0; col < 3; ++col) {
        const QRect r(header->sectionViewportPosition(col), 0, header->sectionSize(col), header->height());
        QVERIFY(AllPixels(image, QRect(r.left(), r.bottom(), r.width(), 1), kSilver));
        QVERIFY(AllPixels(image, QRect(r.right(), r.top(), 1, r.height()), kSilver));
    }
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("Sel"));
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QString("Nowa nazwa"));
}

void GridTest::checkBoxIsCentredTiesToEven_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    QTest::newRow("20") << 20 << 3;
    QTest::newRow("21: 10.5 rounds to 10") << 21 << 3;
    QTest::newRow("22") << 22 << 4;
    QTest::newRow("23: 11.5 rounds to 12") << 23 << 5;
    QTest::newRow("30") << 30 << 8;
}

void GridTest::checkBoxIsCentredTiesToEven() {
    QFETCH(int, size);
    QFETCH(int, offset);
    TStringGridEx grid;
    SetUpFileGrid(grid, 3);
    grid.setColWidths(0, size);
    grid.setRowHeights(1, size);
    grid.setCell(0, 1, "x");
    grid.show();
    const QImage image = Render(grid);
    for (int row = 1; row <= 2; ++row) {
        const QRect cell = CellRect(grid, 0, row);
        const int height = row == 1 ? size : 20;
        QCOMPARE(cell.size(), QSize(size, height));
        const QRect box = DrawnArea(image, cell);
        QCOMPARE(box.size(), QSize(13, 13));
        QCOMPARE(box.left(), offset);
        QCOMPARE(box.top(), row == 1 ? offset : 3);
    }
}

void GridTest::anyTextChecksAndNoTextShows() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 4);
    grid.setCell(0, 1, "x");
    grid.setCell(0, 3, "anything else");
    grid.show();
    const QImage image = Render(grid);
    const QImage checked = image.copy(CellRect(grid, 0, 1));
    const QImage unchecked = image.copy(CellRect(grid, 0, 2));
    const QImage otherText = image.copy(CellRect(grid, 0, 3));
    QVERIFY(checked != unchecked);
    QCOMPARE(otherText, checked);
    // The box of a checked cell carries a mark inside; an unchecked one is empty inside.
    QVERIFY(!AllPixels(image, CellRect(grid, 0, 1).adjusted(5, 5, -6, -6), kWhite));
    QVERIFY(AllPixels(image, CellRect(grid, 0, 2).adjusted(5, 5, -6, -6), kWhite));
    // Changing the check column repaints nothing by itself.
    grid.setCheckColumn(-1);
    QCOMPARE(grid.CheckColumn(), -1);
}

void GridTest::selectedRowKeepsItsHighlightUnderTheBox() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 3);
    grid.setCell(0, 2, "x");
    grid.show();
    grid.setRow(2);
    const QImage image = Render(grid, true);
    const QRgb highlight = grid.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRect cell = CellRect(grid, 0, 2);
    QVERIFY(highlight != kWhite);
    QCOMPARE(image.pixel(cell.left() + 1, cell.top() + 1), highlight);
    QCOMPARE(image.pixel(CellRect(grid, 1, 2).center()), highlight);
    QCOMPARE(image.pixel(CellRect(grid, 0, 1).left() + 1, CellRect(grid, 0, 1).top() + 1), kWhite);
}

void GridTest::hiddenRowDrawsNothing() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 4);
    for (int row = 1; row <= 3; ++row) grid.setCell(1, row, QString("file %1").arg(row));
    grid.setCell(0, 3, "x");
    grid.show();
    grid.setRowHeights(2, 0);
    QCOMPARE(grid.RowHeights(2), 0);
    const QImage image = Render(grid);
    // Row 3 follows row 1 directly; below it nothing at all is drawn.
    QCOMPARE(CellRect(grid, 0, 3).top(), 20);
    QVERIFY(AllPixels(image, QRect(0, 40, image.width(), image.height() - 40), kWhite));
    // Drawn directly in a rectangle of no height, a cell leaves no trace either.
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.initFrom(&grid);
        option.rect = QRect(0, 10, 20, 0);
        option.index = grid.model()->index(2, 0);
        grid.DrawCell(&painter, 0, 3, option);
    }
    QVERIFY(AllPixels(canvas, canvas.rect(), kWhite));
    grid.setRowHeights(2, 20);
    QCOMPARE(grid.RowHeights(2), 20);
    QCOMPARE(CellRect(grid, 0, 3).top(), 40);
}

void GridTest::cellsAreAddressedByColumnAndRow() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 3);
    QCOMPARE(grid.ColCount(), 3);
    QCOMPARE(grid.RowCount(), 3);
    QCOMPARE(grid.model()->rowCount(), 2);
    grid.setCell(2, 2, "new name.mp3");
    QCOMPARE(grid.Cells(2, 2), QString("new name.mp3"));
    QCOMPARE(grid.model()->index(1, 2).data().toString(), QString("new name.mp3"));
    QCOMPARE(grid.Cells(0, 0), QString("Sel"));
    // Out of range: empty text, nothing written, no crash.
    grid.setCell(3, 1, "nowhere");
    grid.setCell(0, 5, "nowhere");
    QCOMPARE(grid.Cells(3, 1), QString());
    QCOMPARE(grid.Cells(-1, 0), QString());
    // Growing keeps the cells and gives new rows the default height; shrinking keeps the header.
    grid.setRowCount(6);
    QCOMPARE(grid.Cells(2, 2), QString("new name.mp3"));
    QCOMPARE(grid.Cells(2, 5), QString());
    QCOMPARE(grid.RowHeights(5), 20);
    grid.setRowCount(0);
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Cells(1, 0), QString("Stara nazwa"));
    grid.setRowCount(3);
    QCOMPARE(grid.Cells(2, 2), QString());
    QCOMPARE(grid.ColWidths(1), 80);
}

void GridTest::marksReadAsCheckedCells() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 3);
    grid.setCell(0, 1, "x");
    grid.show();
    QCOMPARE(grid.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(grid.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!grid.model()->index(0, 1).data(Qt::CheckStateRole).isValid());
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(table && table->tableInterface());
    QAccessibleInterface* marked = table->tableInterface()->cellAt(0, 0);
    QAccessibleInterface* unmarked = table->tableInterface()->cellAt(1, 0);
    QVERIFY(marked && unmarked);
    QVERIFY(marked->state().checkable);
    QVERIFY(marked->state().checked);
    QVERIFY(!unmarked->state().checked);
    QCOMPARE(table->tableInterface()->columnDescription(1), QString("Stara nazwa"));
}

// A mark is a check box named by the row's name cell; the other cells are plain cells.
void GridTest::marksReadAsCheckBoxesNamedByTheirRow() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 3);
    grid.setCell(0, 1, "x");
    grid.setCell(1, 1, "a.mp3");
    grid.setCell(2, 1, "A - B.mp3");
    grid.setCell(1, 2, "b.mp3");
    grid.show();
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&grid)->tableInterface();
    QVERIFY(table);
    const struct {
        int row, col;
        QAccessible::Role role;
        QString name;
    } cells[] = {
        {0, 0, QAccessible::CheckBox, "a.mp3"}, {0, 1, QAccessible::Cell, "a.mp3"},
        {0, 2, QAccessible::Cell, "A - B.mp3"}, {1, 0, QAccessible::CheckBox, "b.mp3"},
    };
    for (const auto& c : cells) {
        QAccessibleInterface* cell = table->cellAt(c.row, c.col);
        QVERIFY(cell);
        QCOMPARE(cell->role(), c.role);
        QCOMPARE(cell->text(QAccessible::Name), c.name);
        QCOMPARE(cell->state().checkable, c.col == 0);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), c.row);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), c.col);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().first()->text(QAccessible::Name),
                 grid.Cells(c.col, 0));
    }
    QVERIFY(table->cellAt(0, 0)->state().checked);
    QVERIFY(!table->cellAt(1, 0)->state().checked);
    grid.setCell(0, 2, "x");
    QVERIFY(table->cellAt(1, 0)->state().checked); // read afresh, not remembered
    // A hidden row's cells are not shown.
    QVERIFY(!table->cellAt(1, 1)->state().invisible);
    grid.setRowHeights(2, 0);
    QVERIFY(table->cellAt(1, 1)->state().invisible);
    QVERIFY(!table->cellAt(2, 0));
}

// Toggle on a check box is a click in it (the grid's owner toggles the mark); on another cell it
// takes its row in or out of the selection.
void GridTest::cellActions() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 4);
    grid.show();
    grid.setRow(1);
    QSignalSpy clicks(&grid, &TStringGridEx::CheckBoxClick);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&grid)->tableInterface();
    QAccessibleActionInterface* mark = table->cellAt(2, 0)->actionInterface();
    QVERIFY(mark);
    QCOMPARE(mark->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    mark->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().toInt(), 3);
    QCOMPARE(grid.Row(), 1); // a mark changes, not the current row
    mark->doAction(QAccessibleActionInterface::pressAction()); // no such action
    QCOMPARE(clicks.count(), 1);

    QAccessibleActionInterface* name = table->cellAt(2, 1)->actionInterface();
    name->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(grid.SelectedRows(), (QList<int>{1, 3}));
    QCOMPARE(grid.Row(), 3);
    QVERIFY(table->cellAt(2, 1)->tableCellInterface()->isSelected());
    name->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(grid.SelectedRows(), QList<int>{1});
    QCOMPARE(clicks.count(), 1);
}

// A table view numbers the cells in its focus and selection events as (row + 1) * (columns + 1)
// + column + 1, counting the header row and the (hidden) header column; the grid's table lays out
// its children the same way, so those events name the right cells.
void GridTest::viewEventsNameTheRightCells() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 4);
    grid.setCell(1, 2, "b.mp3");
    grid.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&grid);
    QAccessibleTableInterface* table = face->tableInterface();
    QCOMPARE(face->childCount(), 4 * 4);
    for (int row = -1; row < 3; ++row) {
        for (int col = -1; col < 3; ++col) {
            QAccessibleInterface* child = face->child((row + 1) * 4 + col + 1);
            QVERIFY(child);
            QCOMPARE(face->indexOfChild(child), (row + 1) * 4 + col + 1);
            if (row >= 0 && col >= 0) QCOMPARE(child, table->cellAt(row, col));
        }
    }
    QCOMPARE(face->child(4)->role(), QAccessible::RowHeader);
    QCOMPARE(face->child(2)->role(), QAccessible::ColumnHeader);
    QCOMPARE(face->child(2)->text(QAccessible::Name), QString("Stara nazwa"));
    QCOMPARE(face->child(2 * 4 + 2)->text(QAccessible::Name), QString("b.mp3"));
    grid.setCurrentIndex(grid.model()->index(1, 1));
    QCOMPARE(face->focusChild(), table->cellAt(1, 1));

    // Rows that go take their cells with them; a new row gets new cells.
    QAccessibleTableModelChangeEvent removed(&grid, QAccessibleTableModelChangeEvent::RowsRemoved);
    grid.setRowCount(3);
    table->modelChange(&removed);
    QVERIFY(!table->cellAt(2, 1));
    grid.setRowCount(4);
    QVERIFY(table->cellAt(2, 1));
    QVERIFY(table->cellAt(2, 1)->isValid());
}

void GridTest::manyRowsCreateNoWidgets() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 2);
    grid.show();
    const qsizetype widgets = grid.findChildren<QWidget*>().size();
    grid.setRowCount(10001);
    for (int row = 1; row < 10001; ++row) {
        grid.setCell(0, row, "x");
        grid.setCell(1, row, QString("file %1.mp3").arg(row));
    }
    Render(grid);
    QCOMPARE(grid.findChildren<QWidget*>().size(), widgets);
    QCOMPARE(grid.Cells(1, 10000), QString("file 10000.mp3"));
}

void GridTest::selectionDoubleClickAndKeys() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 4);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy selected(&grid, &TStringGridEx::SelectCell);
    grid.setRow(2);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(1).toInt(), 2);
    // The whole row is selected.
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 3);

    QSignalSpy doubleClicks(&grid, &TStringGridEx::DblClick);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellRect(grid, 1, 3).center());
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(selected.last().at(1).toInt(), 3);

    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.Row(), 2);
    // A handler that takes the key keeps the grid from moving.
    connect(&grid, &TStringGridEx::KeyDown, &grid, [](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down) key = 0;
    });
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 2);
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.Row(), 1);
    // Hidden rows are skipped by the keyboard.
    grid.setRowHeights(2, 0);
    QTest::keyClick(&grid, Qt::Key_End);
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.Row(), 1);
}

// Only a press and release inside a row's box is a click on it; a double click there is that
// click alone, a double click elsewhere on the row stays a double click.
void GridTest::clickInsideTheCheckBoxOnly() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 4);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy boxClicks(&grid, &TStringGridEx::CheckBoxClick);
    QSignalSpy doubleClicks(&grid, &TStringGridEx::DblClick);
    const QRect box = grid.CheckBoxRect(2);
    QCOMPARE(box, CellRect(grid, 0, 2).adjusted(3, 3, -4, -4));

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(boxClicks.count(), 1);
    QCOMPARE(boxClicks.last().at(0).toInt(), 2);
    QCOMPARE(grid.Row(), 2);
    for (const QPoint outside : {box.topLeft() - QPoint(1, 1), box.bottomRight() + QPoint(1, 1),
                                 CellRect(grid, 1, 2).center()})
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, outside);
    QCOMPARE(boxClicks.count(), 1);
    // Pressed in one box, released in another: no click.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CheckBoxRect(1).center());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CheckBoxRect(3).center());
    QCOMPARE(boxClicks.count(), 1);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, box.center());
    QCOMPARE(boxClicks.count(), 1);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CheckBoxRect(3).center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.CheckBoxRect(3).center());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CheckBoxRect(3).center());
    QCOMPARE(boxClicks.count(), 2);
    QCOMPARE(doubleClicks.count(), 0);
    // The release after a double click swallows no later click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CheckBoxRect(1).center());
    QCOMPARE(boxClicks.count(), 3);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellRect(grid, 2, 1).center());
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(boxClicks.count(), 3);
}

// Tab and Shift+Tab pass the grid as a whole; the arrows move the current cell inside it.
void GridTest::gridIsOneTabStop() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* grid = new TStringGridEx(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    SetUpFileGrid(*grid, 4);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid);
    grid->setRow(1);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->Col(), 1);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), 2);
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), before);
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(grid->Col(), 1);
}

// A row selected through the table interface, as an accessibility tool does, is the current row.
void GridTest::selectingARowMakesItCurrent() {
    TStringGridEx grid;
    SetUpFileGrid(grid, 5);
    grid.show();
    grid.setRow(1);
    QSignalSpy selected(&grid, &TStringGridEx::SelectCell);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(table && table->tableInterface());
    QVERIFY(table->tableInterface()->selectRow(2));
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(1).toInt(), 3);
    QVERIFY(table->tableInterface()->selectRow(3));
    QCOMPARE(grid.Row(), 4);
    QCOMPARE(grid.SelectedRows(), (QList<int>{1, 3, 4}));
    QCOMPARE(selected.count(), 2);
    // Selecting every row keeps the current one.
    grid.selectAll();
    QCOMPARE(grid.Row(), 4);
    QCOMPARE(selected.count(), 2);
}

QTEST_MAIN(GridTest)
#include "controls_grid_test.moc"
