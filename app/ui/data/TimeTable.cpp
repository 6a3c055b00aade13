#include "TimeTable.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

namespace QARN {

void TimeTable::setUp(QTableWidget* table)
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
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, userData);
    item->setBackground(QBrush(QColor(230, 230, 230), Qt::SolidPattern));
    return item;
}

QTableWidgetItem* TimeTable::textItem(const QString& text, const QColor& colour)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (colour.isValid())
        item->setBackground(QBrush(colour, Qt::SolidPattern));
    return item;
}

void TimeTable::setRowHeight(QTableWidget* table, int pixels)
{
    table->verticalHeader()->setMinimumSectionSize(pixels);
    table->verticalHeader()->setDefaultSectionSize(pixels);
}

void TimeTable::showRow(QTableWidget* table, int row)
{
    if (row < 0 || row >= table->rowCount())
        return;
    table->selectRow(row);
    if (QTableWidgetItem* item = table->item(row, 0))
        table->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

} // namespace QARN
