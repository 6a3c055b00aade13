#pragma once
// Axis arithmetic of the graph: tick steps, tick positions and the texts of
// the tick labels and the cursor read-out.

#include <string>
#include <vector>

namespace QARN {

struct GraphTickStep {
    double step;       // -1 when the axis is too short for one tick
    int subdivisions;  // minor intervals per step
};

struct GraphTick {
    double value;
    bool major;
};

// Step and subdivisions for the span min..max over the given pixels, asking
// for one tick per pixelsPerTick.
GraphTickStep getAutoPara(double min, double max, double pixels, double pixelsPerTick);

// printf format with as many decimals as the step needs ("%.1f" for 0.5).
std::string getAutoFormat(double step);

// Major ticks inside min..max and the minor ticks between them. The x axis
// starts counting at the step below min, the y axis one step lower; the
// count is taken from the span, so a step far below the resolution of the
// numbers cannot loop for ever.
std::vector<GraphTick> graphTicks(double min, double max, const GraphTickStep& step, bool valueAxis);

// "h:mm:ss" of a time axis label (hours not wrapped).
std::string formatAxisTime(double t);
// "hh:mm:ss.zzz" of a time of day, truncated to whole milliseconds.
std::string formatTimeOfDay(double t);
// One number through a printf format holding a single double conversion.
std::string formatNumber(const std::string& format, double value);

} // namespace QARN
