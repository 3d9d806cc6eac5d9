// The cells of a TStringGridEx: row 0 is the header (the view's horizontal header), rows 1..n
// are the model's rows 0..n-1. Cells of the check column answer Qt::CheckStateRole, so
// accessibility tools read them as checked or unchecked cells.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid rows count the header as row 0.
    int gridRowCount() const { return rows_; }
    void setGridRowCount(int rows);
    void setColumns(int cols);
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    // Adds rows below the last one, each with its cells from column 0 (missing cells stay empty).
    void appendRows(const QList<QStringList>& rows);
    // Sets column col of the grid rows firstRow, firstRow + 1, ... with one change notice.
    void setColumnCells(int col, int firstRow, const QStringList& texts);
    void setCheckColumn(int col) { checkColumn_ = col; }

private:
    QVector<QVector<QString>> cells_;  // [grid row][column]
    int rows_ = 1;
    int cols_ = 5;
    int checkColumn_ = -1;
};
