/*
 * Builds and drives the two-column time/text table that the limit and warning pages share.
 * fillTable rebuilds the rows from an entry list and records each entry's key against its row in
 * mRows. setTime looks a time up in that map to select a row, and slotSelect turns a user's pick
 * back into a time. The page raises mBusy while it selects a row itself, so slotSelect does not
 * report that selection.
 */
#include "DialogDataEventList.h"

#include "RecordData.h"
#include "ReplayTime.h"
#include "TimeTable.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

#include <cmath>

namespace QARN {

DialogDataEventList::DialogDataEventList(QWidget* parent, const QString& timeHead, const QString& textHead)
    : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mTable = new QTableWidget(this);
    layout->addWidget(mTable, 0, 0);
    TimeTable::setUp(mTable);
    mTable->verticalHeader()->hide();
    TimeTable::setRowHeight(mTable, 15);
    mTable->setColumnCount(2);
    mTable->setHorizontalHeaderLabels({timeHead, textHead});
    mTable->horizontalHeader()->setStretchLastSection(true);
    connect(mTable, &QTableWidget::itemSelectionChanged, this, &DialogDataEventList::slotSelect);
}

template <typename Entry>
void DialogDataEventList::fillTable(const std::list<Entry>& entries, int textAlpha)
{
    mRows.clear();
    // Clearing to zero rows first drops every old item, so the new rows start empty.
    mTable->setRowCount(0);
    mTable->setRowCount(static_cast<int>(entries.size()));
    int row = 0;
    for (const Entry& entry : entries) {
        // The item keeps the time in milliseconds as user data: 12.3456 s is stored as 12345.6,
        // and slotSelect later rounds it to 12346 and emits 12.346 s.
        mTable->setItem(row, 0, TimeTable::timeItem(ReplayTime::clockText(entry.time), entry.time * 1000.0));
        mRows.set(entry.key, row);
        QColor colour = entry.colour;
        // A negative textAlpha keeps the colour's own alpha. An invalid colour passes through
        // unchanged, so textItem gives it no background.
        if (textAlpha >= 0 && colour.isValid())
            colour.setAlpha(textAlpha);
        mTable->setItem(row, 1, TimeTable::textItem(entry.text, colour));
        ++row;
    }
}

// The template body lives in this file, so the two entry types the derived pages use are
// instantiated here for them to link against.
template void DialogDataEventList::fillTable<RecordLimit>(const std::list<RecordLimit>&, int);
template void DialogDataEventList::fillTable<RecordWarning>(const std::list<RecordWarning>&, int);

void DialogDataEventList::setTime(double t)
{
    TimeTable::followTime(mTable, mRows, t, mBusy);
}

void DialogDataEventList::slotSelect()
{
    if (mBusy)
        return;
    // Whole milliseconds, so a pick lands on the time the row shows.
    for (QTableWidgetItem* item : TimeTable::pickedTimeItems(mTable))
        emit signalTime(std::llround(item->data(Qt::UserRole).toDouble()) * 0.001);
}

} // namespace QARN
