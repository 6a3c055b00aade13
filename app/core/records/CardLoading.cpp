// Loading records into the working data set: raw files, a whole power
// cycle with its flights, or one flight cut from the cycle in memory.
#include "CardContainer.h"
#include "IndexBuilder.h"
#include "ListWalk.h"
#include "RecordLoader.h"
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
constexpr std::size_t kJudgeAhead = 8;

// Checks one file's stamps against the bulk of them: reports records far
// outside and mends the file's first or last time when it is such a stamp,
// so that no size taken from the data set's times follows it.
void judgeStamps(const std::vector<RecordLoader::Slice>& slices, const QString& path, RecordInfo& times)
{
    std::size_t count = 0;
    for (const auto& slice : slices)
        count += slice.to - slice.from;
    const std::size_t stride = std::max<std::size_t>(1, count / kJudgeSample);
    std::vector<double> sample;
    sample.reserve(count / stride + slices.size());
    for (const auto& slice : slices) {
        const auto& entries = slice.list->entries;
        for (std::size_t j = slice.from; j < slice.to; j += stride) {
            // The sampled records lie far apart: fetched ahead.
            if (j + kJudgeAhead * stride < slice.to)
                __builtin_prefetch(&entries[j + kJudgeAhead * stride]);
            sample.push_back(entries[j].time);
        }
    }
    const stamps::Window window = stamps::bulkWindow(sample);
    if (std::isinf(window.from) && std::isinf(window.to))
        return;
    // The loader kept each slice's lowest and highest stamp: a file without
    // stamps outside needs no walk over its records.
    if (std::all_of(slices.begin(), slices.end(),
                    [&](const auto& slice) { return slice.low >= window.from && slice.high <= window.to; }))
        return;

    std::size_t outside = 0;
    double first = std::numeric_limits<double>::infinity();
    double last = -std::numeric_limits<double>::infinity();
    for (const auto& slice : slices) {
        const auto& entries = slice.list->entries;
        for (auto it = entries.cbegin() + static_cast<std::ptrdiff_t>(slice.from);
             it != entries.cbegin() + static_cast<std::ptrdiff_t>(slice.to); ++it) {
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

std::map<std::uint32_t, RecordIdList> CardContainer::dropStoredCycle()
{
    std::map<std::uint32_t, RecordIdList> lists = std::move(cycleData.ids);
    cycleData = RecordData();
    cycleEmptyIds.clear();
    cycleInStore = false;
    return lists;
}

bool CardContainer::loadFiles(std::list<QString> paths)
{
    // Raw files are no cycle to cut flights from: nothing is kept for that.
    readFiles(paths, dropStoredCycle());
    cycleDataIsCycle = false;
    return true;
}

void CardContainer::readFiles(const std::list<QString>& paths, std::map<std::uint32_t, RecordIdList> retired)
{
    // The records loaded before are freed by the loader's threads.
    RecordLoader loader(data, loadThreads);
    loader.retire(std::move(data.ids));
    loader.retire(std::move(retired));
    data.ids.clear();
    data.limits.clear();
    data.warnings.clear();
    data.entryCount = 0;
    data.flight.valid = false;

    std::vector<RecordFile*> toRead;
    std::vector<RecordInfo> kept;
    double endBound = 0.0;
    for (const QString& path : paths) {
        // Files are known by name; one the scan did not list fails to open.
        RecordFile& file = files[path.split(QLatin1Char('/')).last()];
        toRead.push_back(&file);
        // The reader rewrites the file's times; the scan's are kept.
        kept.push_back(file.recordInfo());
        endBound = std::fmax(endBound, std::fmax(kept.back().start, kept.back().end));
    }
    const std::vector<RecordLoader::FileLoad> loads = loader.read(toRead, endBound);

    bool first = true;
    auto path = paths.cbegin();
    for (std::size_t n = 0; n < toRead.size(); ++n, ++path) {
        RecordFile& file = *toRead[n];
        const RecordLoader::FileLoad& load = loads[n];
        file.setRecordInfo(kept[n]);
        if (!load.opened)
            file.reportNotOpened();
        else if (load.outOfMemory)
            file.reportOutOfMemory(load.read);
        else if (load.read < load.records)
            file.reportShortRead(load.read);
        std::printf("load Files <%s>\n", path->toUtf8().constData());

        RecordInfo times = kept[n];
        judgeStamps(load.slices, kept[n].path, times);
        if (first) {
            data.start = times.start;
            data.date = kept[n].date;
            std::printf("date valid %d\n", kept[n].date.isValid() ? 1 : 0);
        }
        data.end = times.end;
        first = false;
    }

    Profile::instance().resetCoordinates();
    loader.finishIndex();
    calcFlightPath();
}

bool CardContainer::loadCycle(std::uint32_t number, std::int32_t flight)
{
    const auto found = cycles.find(number);
    if (found == cycles.end())
        return false;
    RecordCycle& cycle = found->second;

    Profile::instance().resetCoordinates();
    // A flight of the cycle loaded last is cut from the cycle in memory;
    // after a load of raw files the records in memory are not the cycle's,
    // so it is read again.
    const bool inMemory = flight != -1 && number == loadedCycle && cycleDataIsCycle;
    if (!inMemory) {
        // One cycle in memory at a time: the one kept goes before reading.
        std::list<QString> paths;
        for (const RecordFile& file : cycle.files)
            paths.push_back(file.recordInfo().path);
        readFiles(paths, dropStoredCycle());
        calcFlights(cycle);
        data.flight.valid = false;
        loadedCycle = number;
        cycleDataIsCycle = true;
        // Lists the load left empty (roles without records) are the
        // cycle's; empty ones the views add later are not.
        for (const auto& [id, list] : data.ids)
            if (list.entries.empty())
                cycleEmptyIds.push_back(id);
    }
    if (flight < 0)
        return true;
    if (static_cast<std::size_t>(flight) >= cycle.flights.size())
        return true;

    if (!cycleInStore)
        storeCycle();
    cutFlight(cycle.flights[static_cast<std::size_t>(flight)]);
    return true;
}

void CardContainer::storeCycle()
{
    // The working set is the cycle: it moves to the store, not copied.
    cycleData.ids = std::move(data.ids);
    data.ids.clear();
    for (auto it = cycleData.ids.begin(); it != cycleData.ids.end();) {
        const bool added = it->second.entries.empty()
            && std::find(cycleEmptyIds.begin(), cycleEmptyIds.end(), it->first) == cycleEmptyIds.end();
        it = added ? cycleData.ids.erase(it) : std::next(it);
    }
    cycleData.flightPath = std::move(data.flightPath);
    cycleData.pathIndex = std::move(data.pathIndex);
    data.flightPath.clear();
    data.pathIndex.clear();
    cycleData.entryCount = data.entryCount;
    cycleData.flight = data.flight;
    cycleData.date = data.date;
    cycleData.start = data.start;
    cycleData.end = data.end;
    cycleInStore = true;
}

void CardContainer::cutFlight(const RecordFlight& cut)
{
    data.ids.clear();
    data.limits.clear();
    data.warnings.clear();
    data.entryCount = 0;  // not recounted
    for (const auto& item : cycleData.ids) {
        const RecordIdList& source = item.second;
        RecordIdList& list = data.ids[item.first];
        // The cut lists get an index of their own: the cycle's positions do
        // not fit the shorter lists.
        IndexBuilder index(cut.landing, source.entries.size());
        const auto from = source.entries.cbegin() + static_cast<std::ptrdiff_t>(indexStart(source, cut.takeOff));
        walkRecords(from, source.entries.cend(), [&](const RecordEntry& entry) {
            if (entry.time > cut.landing && source.ordered)
                return false;  // nothing later lies inside
            if (entry.time >= cut.takeOff && entry.time <= cut.landing) {
                list.entries.push_back(entry);
                index.add(list, list.entries.size() - 1, entry.time);
            }
            return true;
        });
        index.finish(list, stamps::indexSlots(cut.landing, list.entries.size()));
    }
    data.start = cut.takeOff;
    data.end = cut.landing;
    data.flight = cut;
    data.date = cycleData.date;
    calcFlightPath();
}

} // namespace QARN
