/*
 * Helpers shared by the time-ordered tables: one setup for selection, scrolling and header font,
 * and factories for read-only items whose backgrounds come from a shared brush cache. followTime
 * maps a replay time to a row through a TimeRowMap and selects it. pickedTimeItems goes the other
 * way, from a selection to the time items holding the picked times. followTime raises the caller's
 * busy flag around its own selection so that the page's selection slot can tell it from a user's
 * pick.
 */
#include "TimeTable.h"

#include "TimeRowMap.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

#include <unordered_map>

namespace QARN {

namespace {

// One brush per colour, shared by every item of that colour: a table of a
// long cycle holds hundreds of thousands of items in a handful of colours.
const QBrush& sharedBrush(const QColor& colour)
{
    // Keyed by rgba including alpha, so one colour at alpha 60 and at 255 gets two brushes. The
    // map is function-static: it lives as long as the program and is never emptied.
    static std::unordered_map<QRgb, QBrush> brushes;
    auto it = brushes.find(colour.rgba());
    if (it == brushes.end())
        it = brushes.emplace(colour.rgba(), QBrush(colour, Qt::SolidPattern)).first;
    return it->second;
}

} // namespace

void TimeTable::setUp(QTableView* table)
{
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setStyleSheet(QStringLiteral("selection-background-color: rgba(100, 100, 255, 255);"));
    QFont font = table->horizontalHeader()->font();
    font.setWeight(75);
    table->horizontalHeader()->setFont(font);
}

QTableWidgetItem* TimeTable::timeItem(const QString& text, const QVariant& userData)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out ItemIsEditable means a double click opens no editor.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, userData);
    item->setBackground(sharedBrush(QColor(230, 230, 230)));
    return item;
}

QTableWidgetItem* TimeTable::textItem(const QString& text, const QColor& colour)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (colour.isValid())
        item->setBackground(sharedBrush(colour));
    return item;
}

void TimeTable::setRowHeight(QTableView* table, int pixels)
{
    table->verticalHeader()->setMinimumSectionSize(pixels);
    table->verticalHeader()->setDefaultSectionSize(pixels);
}

void TimeTable::showRow(QTableView* table, int row)
{
    // Any negative row, and every row of an empty table, leaves both selection and scroll position
    // unchanged.
    if (row < 0 || row >= table->model()->rowCount())
        return;
    table->selectRow(row);
    table->scrollTo(table->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void TimeTable::followTime(QTableView* table, const TimeRowMap& rows, double t, bool& busy)
{
    // busy always ends false, whatever it held before the call.
    busy = true;
    showRow(table, rows.rowAtTime(t));
    busy = false;
}

QList<QTableWidgetItem*> TimeTable::pickedTimeItems(QTableWidget* table)
{
    QList<QTableWidgetItem*> picked;
    // Only column-0 items are kept. With whole-row single selection, a picked row contributes just
    // its time item.
    for (QTableWidgetItem* item : table->selectedItems()) {
        if (item->tableWidget() == table && item->column() == 0)
            picked << item;
    }
    return picked;
}

} // namespace QARN
