// Loading records into the working data set: raw files, a whole power
// cycle with its flights, or one flight cut from the cycle in memory.
#include "CardContainer.h"
#include "StampLimits.h"

#include "Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

namespace QARN {

namespace {

// Caps the stamps gathered to judge one file: a strided sample tells where
// the bulk lies as well as all of them.
constexpr std::size_t kJudgeSample = 65536;

// The records one file added to the data set: the tail of each list.
struct FileRecords {
    struct Slice {
        const RecordIdList* list;
        std::size_t from;
    };
    std::vector<Slice> slices;
    std::size_t count = 0;
};

std::map<std::uint32_t, std::size_t> listSizes(const RecordData& data)
{
    std::map<std::uint32_t, std::size_t> sizes;
    for (const auto& [id, list] : data.ids)
        sizes.emplace_hint(sizes.end(), id, list.entries.size());
    return sizes;
}

FileRecords addedSince(const RecordData& data, const std::map<std::uint32_t, std::size_t>& before)
{
    FileRecords added;
    for (const auto& [id, list] : data.ids) {
        if (stamps::isKindList(id))
            continue;
        const auto it = before.find(id);
        const std::size_t from = it == before.end() ? 0 : it->second;
        if (list.entries.size() > from) {
            added.slices.push_back({&list, from});
            added.count += list.entries.size() - from;
        }
    }
    return added;
}

// Checks one file's stamps against the bulk of them: reports records far
// outside and mends the file's first or last time when it is such a stamp,
// so that no size taken from the data set's times follows it.
void judgeStamps(const FileRecords& added, const QString& path, RecordInfo& times)
{
    const std::size_t stride = std::max<std::size_t>(1, added.count / kJudgeSample);
    std::vector<double> sample;
    sample.reserve(added.count / stride + added.slices.size());
    for (const auto& slice : added.slices)
        for (std::size_t j = slice.from; j < slice.list->entries.size(); j += stride)
            sample.push_back(slice.list->entries[j].time);
    const stamps::Window window = stamps::bulkWindow(sample);
    if (std::isinf(window.from) && std::isinf(window.to))
        return;

    std::size_t outside = 0;
    double first = std::numeric_limits<double>::infinity();
    double last = -std::numeric_limits<double>::infinity();
    for (const auto& slice : added.slices) {
        const auto& entries = slice.list->entries;
        for (auto it = entries.cbegin() + static_cast<std::ptrdiff_t>(slice.from); it != entries.cend(); ++it) {
            const double t = it->time;
            if (t < window.from || t > window.to) {
                ++outside;
                continue;
            }
            first = std::min(first, t);
            last = std::max(last, t);
        }
    }
    if (outside == 0)
        return;
    const QByteArray name = path.toUtf8();
    std::printf("CardContainer::loadFiles: %zu records of <%s> stamped far outside %.3f .. %.3f s\n", outside,
                name.constData(), window.from, window.to);
    if (times.start < window.from || times.start > window.to) {
        std::printf("CardContainer::loadFiles: <%s> start %f s taken as %f s\n", name.constData(), times.start, first);
        times.start = first;
    }
    if (times.end < window.from || times.end > window.to) {
        std::printf("CardContainer::loadFiles: <%s> end %f s taken as %f s\n", name.constData(), times.end, last);
        times.end = last;
    }
}

} // namespace

bool CardContainer::loadFiles(std::list<QString> paths)
{
    readFiles(paths);
    cycleData = data;
    cycleDataIsCycle = false;
    return true;
}

void CardContainer::readFiles(const std::list<QString>& paths)
{
    data.ids.clear();
    data.limits.clear();
    data.warnings.clear();
    data.entryCount = 0;
    data.flight.valid = false;

    bool first = true;
    for (const QString& path : paths) {
        // Files are known by name; one the scan did not list fails to open.
        RecordFile& file = files[path.split(QLatin1Char('/')).last()];
        // The reader rewrites the file's times; the scan's are kept.
        const RecordInfo kept = file.recordInfo();
        const auto before = listSizes(data);
        file.readRecordData(data);
        file.setRecordInfo(kept);
        std::printf("load Files <%s>\n", path.toUtf8().constData());

        RecordInfo times = kept;
        judgeStamps(addedSince(data, before), kept.path, times);
        if (first) {
            data.start = times.start;
            data.date = kept.date;
            std::printf("date valid %d\n", kept.date.isValid() ? 1 : 0);
        }
        data.end = times.end;
        first = false;
    }

    Profile::instance().resetCoordinates();
    calcIndex();
    calcFlightPath();
}

bool CardContainer::loadCycle(std::uint32_t number, std::int32_t flight)
{
    const auto found = cycles.find(number);
    if (found == cycles.end())
        return false;
    RecordCycle& cycle = found->second;

    Profile::instance().resetCoordinates();
    // A flight of the cycle loaded last is cut from the copy in memory;
    // after a load of raw files that copy holds other records, so the
    // cycle is read again.
    const bool inMemory = flight != -1 && number == loadedCycle && cycleDataIsCycle;
    if (!inMemory) {
        std::list<QString> paths;
        for (const RecordFile& file : cycle.files)
            paths.push_back(file.recordInfo().path);
        // As loadFiles, copied once the flights are in.
        readFiles(paths);
        calcFlights(cycle);
        cycleData = data;
        data.flight.valid = false;
        loadedCycle = number;
        cycleDataIsCycle = true;
    }
    if (flight < 0)
        return true;
    if (static_cast<std::size_t>(flight) >= cycle.flights.size())
        return true;

    const RecordFlight& cut = cycle.flights[static_cast<std::size_t>(flight)];
    data.ids.clear();
    data.limits.clear();
    data.warnings.clear();
    data.entryCount = 0;  // not recounted
    for (const auto& [id, source] : cycleData.ids) {
        RecordIdList& list = data.ids[id];
        for (const RecordEntry& entry : source.entries)
            if (entry.time >= cut.takeOff && entry.time <= cut.landing)
                list.entries.push_back(entry);
    }
    data.start = cut.takeOff;
    data.end = cut.landing;
    data.flight = cut;
    // The cut lists get an index of their own: the cycle's positions do not
    // fit the shorter lists.
    calcIndex();
    calcFlightPath();
    return true;
}

} // namespace QARN
