#pragma once
// The card opened last: its record files, their power cycles, and the data
// sets the views read. One process-wide instance, used on the GUI thread.

#include "RecordCycle.h"
#include "RecordData.h"
#include "RecordFile.h"

#include <QString>

#include <cstdint>
#include <map>

namespace QARN {

class CardContainer {
public:
    static CardContainer& instance();

    // Scans a card directory: lists its record files, reads their headers,
    // repairs missing power-on dates and rebuilds the power cycles. False,
    // with nothing changed, when the directory does not exist.
    bool readContainer(const QString& path);
    // Empties the file map (only).
    void clear();
    // Rebuilds the power cycles from the file map.
    void calcCycles();

    std::map<QString, RecordFile> recordFiles() const { return files; }
    std::map<std::uint32_t, RecordCycle> recordCycles() const { return cycles; }
    // Last element of the card path ("" when the path ends with "/").
    QString name() const;

    QString path;
    std::map<QString, RecordFile> files;          // by file name, QString order
    std::map<std::uint32_t, RecordCycle> cycles;  // by cycle number
    std::uint32_t loadedCycle = 0;                // cycle loaded last as a whole
    RecordData data;                              // working data set
    RecordData cycleData;                         // copy of the last whole load

private:
    CardContainer() = default;
    CardContainer(const CardContainer&) = delete;
    CardContainer& operator=(const CardContainer&) = delete;
};

} // namespace QARN
