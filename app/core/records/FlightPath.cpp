// The flight path: position, altitude, ground speed and track resampled
// onto one 0.5 s grid from time 0, and an index from every half second to
// the path point at or before it.
#include "CardContainer.h"
#include "ListWalk.h"
#include "StampLimits.h"

#include "Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace QARN {

namespace {

constexpr double kGridStep = 0.5;
constexpr double kNoCoordinate = 1e-5;    // smaller coordinates are not collected
constexpr double kNoPosition = 1e-4;      // points this close to 0 are dropped

struct PathRole {
    const char* role;
    double FlightPathPoint::*field;
    bool coordinate;
};

const PathRole kPathRoles[] = {
    {"Latitude", &FlightPathPoint::latitude, true},
    {"Longitude", &FlightPathPoint::longitude, true},
    {"Altitude", &FlightPathPoint::altitude, false},
    {"GroundSpeed", &FlightPathPoint::groundSpeed, false},
    {"Track", &FlightPathPoint::track, false},
};

using Sample = CardContainer::Sample;

// The resampler, fed one sample at a time in list order: every grid time
// is written as soon as a later sample bounds it, and the grid times past
// the last sample are dropped at the end, so no list of the samples is
// needed. Grid times past `cap` are never written. Gives what the whole
// list at once would, up to `cap`.
class Resampler {
public:
    Resampler(double step, double cap, std::vector<Sample>& output)
        : mStep(step), mCap(cap), mOutput(output), mFrom(output.size())
    {
    }

    void add(const Sample& sample)
    {
        if (mCount++ == 0) {
            mFirst = mLast = sample;
            return;
        }
        // The grid times that this sample is the first to pass lie between
        // it and the one before it.
        for (; mT <= mCap && sample.time > mT; mT += mStep) {
            const double f = std::clamp((mT - mLast.time) / (sample.time - mLast.time), 0.0, 1.0);
            mOutput.push_back({mT, mLast.value + (sample.value - mLast.value) * f});
        }
        mLast = sample;
    }

    void finish()
    {
        if (mCount < 2) {
            mOutput.resize(mFrom);
            if (mCount == 1)
                mOutput.push_back(mFirst);
            return;
        }
        const double last = mLast.time;
        if (last < 0.0 || !tooLong(last)) {
            mOutput.resize(mFrom);
            return;
        }
        while (mOutput.size() > mFrom && mOutput.back().time > last)
            mOutput.pop_back();
        // No later sample: the last one's value.
        for (; mT <= last && mT <= mCap; mT += mStep)
            mOutput.push_back({mT, mLast.value});
    }

    // False, with a line printed, for a step that does not advance or a
    // grid too long to number up to `last`: it would never end.
    bool tooLong(double last) const
    {
        if (mStep > 0.0 && last / mStep < static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
            return true;
        std::printf("CardContainer::resampleData: no grid of step %f up to %f s\n", mStep, last);
        return false;
    }

private:
    double mStep;
    double mCap;
    std::vector<Sample>& mOutput;
    std::size_t mFrom;
    std::size_t mCount = 0;
    Sample mFirst;
    Sample mLast;
    double mT = 0.0;  // the next grid time to write
};

} // namespace

void CardContainer::resampleData(double step, std::vector<Sample> samples, std::vector<Sample>& output)
{
    const std::size_t n = samples.size();
    if (n < 2) {
        output = samples;
        return;
    }
    const double last = samples.back().time;
    if (last < 0.0)
        return;
    Resampler resampler(step, last, output);
    if (!resampler.tooLong(last))
        return;
    output.reserve(output.size() + static_cast<std::size_t>(last / step) + 2);
    for (const Sample& sample : samples)
        resampler.add(sample);
    resampler.finish();
}

void CardContainer::calcFlightPath()
{
    data.flightPath.clear();
    data.pathIndex.clear();
    Profile& profile = Profile::instance();
    const double limit = stamps::pathLimit(data);

    // Grid numbers run from 0 without gaps, so the points are kept by number.
    // The position roles come first: past the grid numbers that both of
    // them reach, no point has a position, so the others stop there.
    std::vector<FlightPathPoint> grid;
    std::vector<Sample> resampled;
    std::size_t positioned = std::numeric_limits<std::size_t>::max();
    for (const PathRole& role : kPathRoles) {
        const ProfileParameter parameter = profile.getParameterFromQarnType(QString::fromLatin1(role.role));
        const RecordIdList& list = data.ids[static_cast<std::uint32_t>(parameter.canId)];
        // The records are resampled as they are decoded: a long cycle's
        // samples would take more memory than its whole path.
        resampled.clear();
        const double cap = role.coordinate ? limit : kGridStep * (static_cast<double>(positioned) - 1.0);
        Resampler resampler(kGridStep, cap, resampled);
        std::size_t late = 0;
        walkRecords(list.entries.cbegin(), list.entries.cend(), [&](const RecordEntry& entry) {
            const double value = profile.getDouble(entry, parameter, true);
            if (role.coordinate && !(std::fabs(value) > kNoCoordinate))
                return true;
            if (entry.time > limit) {
                ++late;
                return true;
            }
            resampler.add({entry.time, value});
            return true;
        });
        resampler.finish();
        if (late)
            std::printf("CardContainer::calcFlightPath: %zu %s records stamped past %f s left out\n", late,
                        role.role, limit);

        if (role.coordinate)
            positioned = std::min(positioned, resampled.size());
        const std::size_t points = std::min(resampled.size(), positioned);
        if (grid.size() < points)
            grid.resize(points);
        for (std::size_t k = 0; k < points; ++k) {
            grid[k].time = kGridStep * static_cast<double>(k);
            grid[k].*role.field = resampled[k].value;
        }
    }
    grid.resize(std::min(grid.size(), positioned));
    std::vector<Sample>().swap(resampled);

    // Every point with a position, with its key (its grid number). The path
    // is sized once and the grid let go before the index is built: with
    // the records of a long cycle in memory, this is where a load peaks.
    const auto hasPosition = [](const FlightPathPoint& point) {
        return std::fabs(point.latitude) > kNoPosition && std::fabs(point.longitude) > kNoPosition;
    };
    const auto points = static_cast<std::size_t>(std::count_if(grid.cbegin(), grid.cend(), hasPosition));
    data.flightPath.reserve(points);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;
    keyed.reserve(points);
    for (const FlightPathPoint& point : grid) {
        if (!hasPosition(point))
            continue;
        keyed.emplace_back(stamps::halfSecondKey(point.time), static_cast<std::uint32_t>(data.flightPath.size()));
        data.flightPath.push_back(point);
    }
    std::vector<FlightPathPoint>().swap(grid);

    // Every half second up to the end finds the point at or before it; the
    // end itself holds one past the last point.
    const std::uint32_t endKey = stamps::halfSecondKey(data.end);
    std::uint32_t fillTo = endKey;
    const std::uint32_t limitKey = stamps::halfSecondKey(limit);
    if (fillTo > limitKey) {
        std::printf("CardContainer::calcFlightPath: end %f s lies past %f s; index filled up to there\n", data.end,
                    limit);
        fillTo = limitKey;
    }
    // Keys 0 .. fillTo - 1 are all there when any is filled: worked out in
    // a vector, then entered in key order, as are the points past them and
    // the end's entry.
    std::vector<std::uint32_t> filled;
    if (fillTo >= 2) {
        filled.assign(fillTo, 0);
        for (const auto& [key, position] : keyed)
            if (key < fillTo)
                filled[key] = position;
        for (std::uint32_t k = 1; k < fillTo; ++k)
            if (filled[k] == 0)
                filled[k] = filled[k - 1];
    }
    for (std::uint32_t k = 0; k < filled.size(); ++k)
        data.pathIndex.emplace_hint(data.pathIndex.end(), k, filled[k]);
    const auto size = static_cast<std::uint32_t>(data.flightPath.size());
    bool endEntered = false;
    for (const auto& [key, position] : keyed) {
        if (key < filled.size())
            continue;
        if (!endEntered && endKey <= key) {
            data.pathIndex.emplace_hint(data.pathIndex.end(), endKey, size);
            endEntered = true;
        }
        if (key != endKey)
            data.pathIndex.emplace_hint(data.pathIndex.end(), key, position);
    }
    if (!endEntered)
        data.pathIndex[endKey] = size;
}

} // namespace QARN
