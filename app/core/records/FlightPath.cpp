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
    // A step that does not advance, or a grid too long to number, would
    // never end.
    if (!(step > 0.0) || !(last / step < static_cast<double>(std::numeric_limits<std::uint32_t>::max()))) {
        std::printf("CardContainer::resampleData: no grid of step %f up to %f s\n", step, last);
        return;
    }
    output.reserve(output.size() + static_cast<std::size_t>(last / step) + 2);
    std::size_t upper = 1;
    for (double t = 0.0; t <= last; t += step) {
        while (upper < n && !(samples[upper].time > t))
            ++upper;
        if (upper == n) {
            output.push_back({t, samples.back().value});
            continue;
        }
        const Sample& a = samples[upper - 1];
        const Sample& b = samples[upper];
        const double f = std::clamp((t - a.time) / (b.time - a.time), 0.0, 1.0);
        output.push_back({t, a.value + (b.value - a.value) * f});
    }
}

void CardContainer::calcFlightPath()
{
    data.flightPath.clear();
    data.pathIndex.clear();
    Profile& profile = Profile::instance();
    const double limit = stamps::pathLimit(data);

    // Grid numbers run from 0 without gaps, so the points are kept by number.
    std::vector<FlightPathPoint> grid;
    for (const PathRole& role : kPathRoles) {
        const ProfileParameter parameter = profile.getParameterFromQarnType(QString::fromLatin1(role.role));
        const RecordIdList& list = data.ids[static_cast<std::uint32_t>(parameter.canId)];
        std::vector<Sample> samples;
        samples.reserve(list.entries.size());
        std::size_t late = 0;
        walkRecords(list.entries.cbegin(), list.entries.cend(), [&](const RecordEntry& entry) {
            const double value = profile.getDouble(entry, parameter, true);
            if (role.coordinate && !(std::fabs(value) > kNoCoordinate))
                return true;
            if (entry.time > limit) {
                ++late;
                return true;
            }
            samples.push_back({entry.time, value});
            return true;
        });
        if (late)
            std::printf("CardContainer::calcFlightPath: %zu %s records stamped past %f s left out\n", late,
                        role.role, limit);

        std::vector<Sample> resampled;
        resampleData(kGridStep, std::move(samples), resampled);
        if (grid.size() < resampled.size())
            grid.resize(resampled.size());
        for (std::size_t k = 0; k < resampled.size(); ++k) {
            grid[k].time = kGridStep * static_cast<double>(k);
            grid[k].*role.field = resampled[k].value;
        }
    }

    // Every point with a position, with its key (its grid number).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;
    for (const FlightPathPoint& point : grid) {
        if (!(std::fabs(point.latitude) > kNoPosition && std::fabs(point.longitude) > kNoPosition))
            continue;
        keyed.emplace_back(stamps::halfSecondKey(point.time), static_cast<std::uint32_t>(data.flightPath.size()));
        data.flightPath.push_back(point);
    }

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
