#pragma once
// What the instrument panel shows: one row per gauge, naming its parameter
// by the view id of the sample parameter table (which also gives the units
// and the decimals of the value), with the gauge's range in metric units
// and its label. Gauges are laid out in table order, a new panel row
// starting at every `newRow`.
//
// A view id that the sample table does not hold fails the build: the row's
// lookup runs at compile time and throws.
#include "SampleParameters.h"

#include <cstddef>

namespace instrumentpanel {

// How a gauge shows its value: an arc swept over the dial's 270 degrees, a
// needle turned over them, or a needle turned over a whole turn (a compass).
enum class GaugeStyle { Arc, Needle, Compass };

struct PanelGauge {
    const samplecard::SampleParameter* parameter;
    const char* label; // ASCII, shown under the dial
    double min, max;   // range of the dial in the parameter's metric unit
    GaugeStyle style;
    bool newRow;       // the gauge starts a new panel row
};

constexpr bool sameText(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The sample table's row of a view id; a compile-time error when there is none.
constexpr const samplecard::SampleParameter* sampleRow(const char* viewId)
{
    for (const samplecard::SampleParameter& row : samplecard::kSampleParameters)
        if (sameText(row.viewId, viewId))
            return &row;
    throw "view id not in the sample parameter table";
}

inline constexpr PanelGauge kPanelGauges[] = {
    {sampleRow("EngineSpeedA"), "ENGINE RPM A", 0.0, 6000.0, GaugeStyle::Needle, true},
    {sampleRow("ThrottleA"), "THROTTLE A", 0.0, 100.0, GaugeStyle::Arc, false},
    {sampleRow("ManifoldPressureA"), "MANIFOLD A", 0.0, 1200.0, GaugeStyle::Needle, false},
    {sampleRow("FuelFlowA"), "FUEL FLOW A", 0.0, 40.0, GaugeStyle::Arc, false},
    {sampleRow("FuelPressureA"), "FUEL PRESS A", 0.0, 5.0, GaugeStyle::Arc, false},
    {sampleRow("OilPressureA"), "OIL PRESS A", 0.0, 8.0, GaugeStyle::Needle, false},
    {sampleRow("OilTempA"), "OIL TEMP A", 0.0, 150.0, GaugeStyle::Arc, false},
    {sampleRow("CoolantTempA"), "COOLANT A", 0.0, 150.0, GaugeStyle::Arc, false},
    {sampleRow("ExhaustTempA"), "EGT A", 0.0, 1000.0, GaugeStyle::Arc, false},

    {sampleRow("EngineSpeedB"), "ENGINE RPM B", 0.0, 6000.0, GaugeStyle::Needle, true},
    {sampleRow("ThrottleB"), "THROTTLE B", 0.0, 100.0, GaugeStyle::Arc, false},
    {sampleRow("ManifoldPressureB"), "MANIFOLD B", 0.0, 1200.0, GaugeStyle::Needle, false},
    {sampleRow("FuelFlowB"), "FUEL FLOW B", 0.0, 40.0, GaugeStyle::Arc, false},
    {sampleRow("FuelPressureB"), "FUEL PRESS B", 0.0, 5.0, GaugeStyle::Arc, false},
    {sampleRow("OilPressureB"), "OIL PRESS B", 0.0, 8.0, GaugeStyle::Needle, false},
    {sampleRow("OilTempB"), "OIL TEMP B", 0.0, 150.0, GaugeStyle::Arc, false},
    {sampleRow("CoolantTempB"), "COOLANT B", 0.0, 150.0, GaugeStyle::Arc, false},
    {sampleRow("ExhaustTempB"), "EGT B", 0.0, 1000.0, GaugeStyle::Arc, false},

    {sampleRow("GpsAltitude"), "ALTITUDE", 0.0, 3000.0, GaugeStyle::Needle, true},
    {sampleRow("GpsGroundSpeed"), "GROUND SPEED", 0.0, 300.0, GaugeStyle::Needle, false},
    {sampleRow("GpsTrack"), "TRACK", 0.0, 360.0, GaugeStyle::Compass, false},
};

inline constexpr std::size_t kPanelGaugeCount = sizeof(kPanelGauges) / sizeof(kPanelGauges[0]);

} // namespace instrumentpanel
