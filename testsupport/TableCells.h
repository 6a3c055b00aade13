#pragma once
// Reading and picking the cells of a table view through its model, the same
// for tables of items and for tables whose model makes each cell on demand.

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QVariant>

namespace tablecells {

inline int rows(const QTableView* table)
{
    return table->model()->rowCount();
}

inline int columns(const QTableView* table)
{
    return table->model()->columnCount();
}

inline QString head(const QTableView* table, int column)
{
    return table->model()->headerData(column, Qt::Horizontal).toString();
}

inline QVariant value(const QTableView* table, int row, int column, int role = Qt::DisplayRole)
{
    return table->model()->index(row, column).data(role);
}

inline QString text(const QTableView* table, int row, int column)
{
    return value(table, row, column).toString();
}

// The cell's background colour; invalid when it has none.
inline QColor background(const QTableView* table, int row, int column)
{
    const QVariant brush = value(table, row, column, Qt::BackgroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

// A cell that shows nothing: no text and no background.
inline bool empty(const QTableView* table, int row, int column)
{
    return !value(table, row, column).isValid() && !value(table, row, column, Qt::BackgroundRole).isValid();
}

// The row of the first selected cell; -1 when nothing is selected.
inline int selectedRow(const QTableView* table)
{
    const QModelIndexList selected = table->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

// Clicks the time cell of `row`, scrolled into view first.
inline void click(QTableView* table, int row)
{
    const QModelIndex index = table->model()->index(row, 0);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

} // namespace tablecells
