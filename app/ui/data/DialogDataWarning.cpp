/*
 * Warning-lamp page: on each record or profile change, it rescans the record into its warning list
 * and refills the shared table with opaque lamp colours.
 */
#include "DialogDataWarning.h"

#include "Profile.h"
#include "RecordData.h"
#include "WarningScan.h"

namespace QARN {

DialogDataWarning::DialogDataWarning(QWidget* parent)
    : DialogDataEventList(parent, tr("Time"), tr("Warning Lamps"))
{
}

void DialogDataWarning::updateRecord(RecordData* record)
{
    mRows.clear();
    mRecord = record;
    if (!record)
        return;
    // Covers both the refill and the start-row selection, so neither is emitted as a user's pick.
    mBusy = true;
    WarningScan::scan(*record, Profile::instance());
    fillTable(record->warnings, -1);  // lamp colours stay opaque
    setTime(record->start);
    mBusy = false;
}

void DialogDataWarning::updateProfile()
{
    updateRecord(mRecord);
}

} // namespace QARN
