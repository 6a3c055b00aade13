#pragma once
// The "Warning Lamps" page: every change of an engine warning lamp in the
// record, as a table of time and text. Handing it a record refills the
// record's warning list, which the KML export reads.

#include "DialogDataEventList.h"

namespace QARN {

class DialogDataWarning : public DialogDataEventList {
    Q_OBJECT
public:
    explicit DialogDataWarning(QWidget* parent = nullptr);

    // Stores the record, rescans it into its warning list and rebuilds the
    // table; a null record only forgets the row map.
    void updateRecord(RecordData* record);
    // Scans again, so value and unit texts follow the unit system and
    // variant as on the limit page.
    void updateProfile();
};

} // namespace QARN
