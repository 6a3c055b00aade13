/*
 * Finds the path segment for a time through the record's half-second index and interpolates
 * linearly between its two points.
 */
#include "MapPosition.h"

#include "StampLimits.h"

namespace QARN {

FlightPathPoint calcPositionAtTime(const RecordData* record, double t)
{
    FlightPathPoint result;
    if (record == nullptr || record->flightPath.empty())
        return result;
    const std::vector<FlightPathPoint>& path = record->flightPath;
    // A key missing from the index falls back to point 0, which is returned as it is.
    const auto found = record->pathIndex.find(stamps::halfSecondKey(t));
    std::size_t i = found == record->pathIndex.end() ? 0 : found->second;
    const std::size_t last = path.size() - 1;
    if (i > last)
        i = last;
    if (i == 0 || i == last)
        return path[i];

    const FlightPathPoint& p = path[i];
    const FlightPathPoint& q = path[i + 1];
    const double span = q.time - p.time;
    const double f = span != 0.0 ? (t - p.time) / span : 0.0;
    result.time = t;
    result.latitude = p.latitude + (q.latitude - p.latitude) * f;
    result.longitude = p.longitude + (q.longitude - p.longitude) * f;
    result.altitude = p.altitude + (q.altitude - p.altitude) * f;
    result.groundSpeed = p.groundSpeed + (q.groundSpeed - p.groundSpeed) * f;
    // The track difference is wrapped into −180..180: from 350° to 10° the turn is +20°, so
    // halfway gives 360°, not 180°.
    double turn = q.track - p.track;
    if (turn < -180.0)
        turn += 360.0;
    else if (turn > 180.0)
        turn -= 360.0;
    result.track = p.track + turn * f;
    return result;
}

} // namespace QARN
