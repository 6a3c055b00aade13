/*
 * Limit page: on each new record or profile change, it rescans the record into its limit list and
 * refills the shared table, then selects the row of the record's start.
 */
#include "DialogDataLimit.h"

#include "LimitScan.h"
#include "Profile.h"
#include "RecordData.h"

namespace QARN {

namespace {
// Alpha of the text background, out of 255, so the threshold colours show faded.
constexpr int kTextAlpha = 60;
}

DialogDataLimit::DialogDataLimit(QWidget* parent)
    : DialogDataEventList(parent, tr("Time"), tr("Warning/Limit Exceed"))
{
}

void DialogDataLimit::updateRecord(RecordData* record)
{
    mRows.clear();
    mRecord = record;
    if (!record)
        return;
    mBusy = true;
    LimitScan::scan(*record, Profile::instance());
    fillTable(record->limits, kTextAlpha);
    setTime(record->start);
    mBusy = false;
}

void DialogDataLimit::updateProfile()
{
    updateRecord(mRecord);
}

} // namespace QARN
