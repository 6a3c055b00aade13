#pragma once
// Finds the changes of the engine's warning lamps, the parameters whose
// enumeration is named "WarningLamp", and fills the record's warning list,
// which the warning-lamp page shows and the KML export reads.

#include <QColor>

namespace QARN {

class Profile;
struct RecordData;

class WarningScan {
public:
    // Lamp colours of the values 1 and 2; other values take the colour the
    // profile gives for the sample.
    static QColor lampColour(int value, const QColor& profileColour);

    // Clears `record.warnings` and refills it, sorted by time (stable). A
    // lamp is listed when its value is not 0 and differs from the value it
    // was last listed with (starting from 0): a lamp that goes off and on
    // again with the same value is not listed again.
    static void scan(RecordData& record, Profile& profile);
};

} // namespace QARN
