#pragma once
// The aircraft's position at a replay time, interpolated on the flight path
// that was computed when the record was loaded.
#include "RecordData.h"

namespace QARN {

// The path point at t: between two points of the half-second grid the
// position, altitude and ground speed are interpolated, the track the short
// way round (it may come out below 0 or above 360); the point's time is t.
// A time whose half-second key the path index lacks, or whose index is the
// first point, gives the first point; the index past the end gives the last.
// Without a record or path, an all-zero point.
FlightPathPoint calcPositionAtTime(const RecordData* record, double t);

} // namespace QARN
