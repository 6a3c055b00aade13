#include "DialogDataTable.h"

#include "Profile.h"
#include "RecordData.h"
#include "TimeTable.h"
#include "ValueTableRows.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace QARN {

namespace {

// The width at which the Time column shows its times whole: elided, the
// rows of one second would all read alike. Every time has the same form, so
// the first row stands for all.
int timeColumnNeeds(QTableView* table)
{
    if (table->model()->rowCount() == 0)
        return 0;
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.font = table->font();
    option.fontMetrics = table->fontMetrics();
    option.widget = table;  // its style sheet's margins count
    // The grid line takes a pixel of the cell.
    const int grid = table->showGrid() ? 1 : 0;
    return table->itemDelegate()->sizeHint(option, table->model()->index(0, 0)).width() + grid;
}

} // namespace

DialogDataTable::DialogDataTable(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mTable = new QTableView(this);
    mModel = new ValueTableModel(mTable);
    mTable->setModel(mModel);
    layout->addWidget(mTable, 0, 0);
    TimeTable::setUp(mTable);
    connect(mTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DialogDataTable::slotSelect);
}

void DialogDataTable::updateProfile()
{
    mTable->verticalHeader()->hide();
    mTable->horizontalHeader()->show();
    TimeTable::setRowHeight(mTable, 15);
    mModel->setColumns(ValueTableRows::selectedParameters(Profile::instance().data()));

    updateRecord(mRecord);
    mTable->resizeColumnsToContents();
    mTable->setColumnWidth(0, std::max(80, timeColumnNeeds(mTable)));
}

void DialogDataTable::updateRecord(RecordData* record)
{
    mRecord = record;
    mBusy = true;
    // The cells are made as they are drawn: a rebuild keeps only the rows
    // and which sample each cell shows.
    mModel->setRecord(record);
    mBusy = false;
    if (!record)
        return;
    mBusy = true;
    const int timeWidth = timeColumnNeeds(mTable);
    if (mTable->columnWidth(0) < timeWidth)
        mTable->setColumnWidth(0, timeWidth);
    setTime(record->start);
    mBusy = false;
}

void DialogDataTable::setTime(double t)
{
    const bool wasBusy = mBusy;
    mBusy = true;
    TimeTable::showRow(mTable, mModel->rowAtTime(t));
    mBusy = wasBusy;
}

void DialogDataTable::slotSelect()
{
    if (mBusy)
        return;
    for (const QModelIndex& index : mTable->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            emit signalTime(static_cast<double>(index.data(Qt::UserRole).toULongLong()) * 0.001);
}

} // namespace QARN
