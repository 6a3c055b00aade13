#include "DialogDataTable.h"

#include "Profile.h"
#include "RecordData.h"
#include "TimeTable.h"
#include "ValueTableRows.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <algorithm>

namespace QARN {

namespace {

// The width at which the Time column shows its times whole: elided, the
// rows of one second would all read alike. Every time has the same form, so
// the first row stands for all (measuring every row would cost a walk over
// hundreds of thousands of items).
int timeColumnNeeds(QTableWidget* table)
{
    if (table->rowCount() == 0 || !table->item(0, 0))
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
    mTable = new QTableWidget(this);
    layout->addWidget(mTable, 0, 0);
    TimeTable::setUp(mTable);
    connect(mTable, &QTableWidget::itemSelectionChanged, this, &DialogDataTable::slotSelect);
}

void DialogDataTable::updateProfile()
{
    mTable->clear();
    mTable->setRowCount(0);
    mTable->verticalHeader()->hide();
    mTable->horizontalHeader()->show();
    TimeTable::setRowHeight(mTable, 15);

    mColumns = ValueTableRows::selectedParameters(Profile::instance().data());
    QStringList heads{QStringLiteral("Time")};
    for (const ProfileParameter& parameter : mColumns)
        heads << ValueTableRows::head(parameter);
    mTable->setColumnCount(heads.size());
    mTable->setHorizontalHeaderLabels(heads);

    updateRecord(mRecord);
    mTable->resizeColumnsToContents();
    mTable->setColumnWidth(0, std::max(80, timeColumnNeeds(mTable)));
}

void DialogDataTable::updateRecord(RecordData* record)
{
    mTable->setRowCount(0);  // items go, heads stay
    mRows.clear();
    mRecord = record;
    if (!record)
        return;
    mBusy = true;

    ValueTableRows rows;
    rows.build(*record, mColumns);
    const int rowCount = static_cast<int>(rows.keys().size());
    mTable->setRowCount(rowCount);
    // Hundreds of thousands of items: the view learns of them in one repaint
    // instead of one change signal each.
    QSignalBlocker quiet(mTable->model());
    for (int row = 0; row < rowCount; ++row) {
        mRows.set(rows.keys()[static_cast<std::size_t>(row)], row);
        mTable->setItem(row, 0, TimeTable::timeItem(rows.timeText(row), QVariant::fromValue<qulonglong>(rows.timeMs(row))));
    }

    Profile& profile = Profile::instance();
    for (std::size_t c = 0; c < mColumns.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        rows.forEachCell(*record, mColumns[c], profile, [&](int row, const QString& text, const QColor& colour) {
            if (row >= 0)
                mTable->setItem(row, column, TimeTable::textItem(text, colour));
        });
    }

    quiet.unblock();
    const int timeWidth = timeColumnNeeds(mTable);
    if (mTable->columnWidth(0) < timeWidth)
        mTable->setColumnWidth(0, timeWidth);
    mTable->viewport()->update();
    setTime(record->start);
    mBusy = false;
}

void DialogDataTable::setTime(double t)
{
    TimeTable::followTime(mTable, mRows, t, mBusy);
}

void DialogDataTable::slotSelect()
{
    if (mBusy)
        return;
    for (QTableWidgetItem* item : TimeTable::pickedTimeItems(mTable))
        emit signalTime(static_cast<double>(item->data(Qt::UserRole).toULongLong()) * 0.001);
}

} // namespace QARN
