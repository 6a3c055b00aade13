#pragma once
// The card opened last: its record files, their power cycles, and the data
// sets the views read. One process-wide instance, used on the GUI thread.

#include "RecordCycle.h"
#include "RecordData.h"
#include "RecordFile.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace QARN {

struct ProfileParameter;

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

    // --- The working data set and values in it. These and the members
    // below are built in the library qarn_loading, which decodes through
    // the profile.

    // The working data set; the same object for the life of the process.
    RecordData& recordData() { return data; }
    // The parameter's value at t: that of its last record before t (the
    // first record's before it, the last record's after it up to the data
    // set's end), with its threshold state and colour. 0.0, with state and
    // colour untouched, without records or outside the data set's seconds.
    double getValue(const ProfileParameter& parameter, double t, int& state, QColor& colour);
    double getValue(const ProfileParameter& parameter, double t);
    // Builds every list's per-second index: slot s holds the first record
    // stamped at s or later.
    void calcIndex();
    // Midnight plus the seconds as "hh:mm:ss.zzz", wrapping past 24 h.
    static QString time(double seconds);

    // --- Loading. Both return true unless the cycle does not exist.
    // Raw record files (by path; looked up by name in the file map).
    bool loadFiles(std::list<QString> paths);
    // A whole power cycle (flight -1), with its flights detected, or one
    // of its flights cut from the copy of the cycle in memory.
    bool loadCycle(std::uint32_t cycle, std::int32_t flight);

    // --- Flights of the working data set.
    // Detects the flights of a cycle whose records are the working set.
    void calcFlights(RecordCycle& cycle);
    // Fills the statistics of a flight whose times are set; sets valid.
    void calcFlightStatistic(RecordFlight& flight);
    // Metres between two positions in degrees (spherical law of cosines).
    static double calcDistance(double latitude1, double longitude1, double latitude2, double longitude2);
    // The detection on a detached thread, printing the flights it finds;
    // nothing starts it, and it changes nothing.
    void startThreadFlight(int unused);
    static void* threadEntryFlight(void* container);
    void runThreadFlight();

    // --- The flight path of the working data set on a 0.5 s grid.
    struct Sample {
        double time = 0.0;
        double value = 0.0;
    };
    void calcFlightPath();
    // Resamples onto t = 0, step, 2 step ... up to the last sample's time,
    // interpolating linearly; fewer than two samples are copied as they are.
    static void resampleData(double step, std::vector<Sample> samples, std::vector<Sample>& output);

    QString path;
    std::map<QString, RecordFile> files;          // by file name, QString order
    std::map<std::uint32_t, RecordCycle> cycles;  // by cycle number
    std::uint32_t loadedCycle = 0;                // cycle loaded last as a whole
    RecordData data;                              // working data set
    // The records of loadedCycle while one of its flights is the working
    // set. One cycle is in memory at a time: after a whole load it is the
    // working set, and it moves here (not copied) when a flight is cut.
    RecordData cycleData;
    // The records of loadedCycle are in memory (in the working set or in
    // cycleData): false after a load of raw files, whose records must not
    // be taken for a cycle's.
    bool cycleDataIsCycle = false;
    bool cycleInStore = false;  // they are in cycleData
    // Threads that file records while loading; 0: as many as the cores.
    int loadThreads = 0;

    // Tests only: empties everything above (path, files, cycles and both
    // data sets), as a new process has it; the working data set stays the
    // same object. Test programs run many cases in one process; the program
    // itself never calls this.
    static void resetForTests();

private:
    // Reads files into the working set with index and path; `retired`
    // lists are freed meanwhile.
    void readFiles(const std::list<QString>& paths, std::map<std::uint32_t, RecordIdList> retired);
    // Empties the store, handing over its lists to be freed.
    std::map<std::uint32_t, RecordIdList> dropStoredCycle();
    // Moves the cycle from the working set into cycleData.
    void storeCycle();
    // Makes the working set the flight's records, copied from cycleData.
    void cutFlight(const RecordFlight& flight);

    std::vector<std::uint32_t> cycleEmptyIds;  // lists the cycle's load left empty

    CardContainer() = default;
    CardContainer(const CardContainer&) = delete;
    CardContainer& operator=(const CardContainer&) = delete;
    CardContainer& operator=(CardContainer&&) = default;  // resetForTests() only
};

} // namespace QARN
