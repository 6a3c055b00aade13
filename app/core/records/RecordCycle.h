#pragma once
// One power cycle of a card: the files from one power-on to the next.

#include "RecordData.h"
#include "RecordFile.h"

#include <QDateTime>
#include <QString>

#include <list>
#include <vector>

namespace QARN {

struct RecordCycle {
    QString name;                       // "Cycle %1"; empty for cycle 0
    QDateTime date;                     // power-on date and time
    std::list<RecordFile> files;        // copies, in name order
    std::vector<RecordFlight> flights;  // filled when the cycle is loaded whole
    double end = 0.0;                   // end time of the last file
};

} // namespace QARN
