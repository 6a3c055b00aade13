#pragma once
// The "Limit/Warning" page: every rise of a parameter's threshold state in
// the record, as a table of time and text. Handing it a record refills the
// record's limit list, which the KML export reads.

#include "DialogDataEventList.h"

namespace QARN {

class DialogDataLimit : public DialogDataEventList {
    Q_OBJECT
public:
    explicit DialogDataLimit(QWidget* parent = nullptr);

    // Stores the record, rescans it into its limit list and rebuilds the
    // table; a null record only forgets the row map.
    void updateRecord(RecordData* record);
    // Units, variant or thresholds may have changed: scan again.
    void updateProfile();
};

} // namespace QARN
