#include "DialogDataTable.h"

#include "Profile.h"
#include "RecordData.h"
#include "TimeTable.h"
#include "ValueTableRows.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace QARN {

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
    // 80 pixels, but no less than the times need: elided, the rows of one
    // second would all read alike.
    mTable->setColumnWidth(0, std::max(80, mTable->columnWidth(0)));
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
