/*
 * Chooses an axis tick step from its span and pixel length, lists major and minor tick positions,
 * and formats labels. getAutoPara's step feeds graphTicks and getAutoFormat, whose printf format
 * formatNumber then applies to each value. Times are labelled either as elapsed hours, minutes and
 * seconds, or as a time of day wrapped at midnight.
 */
#include "GraphScale.h"

#include <cmath>
#include <cstdio>

namespace QARN {

GraphTickStep getAutoPara(double min, double max, double pixels, double pixelsPerTick)
{
    GraphTickStep result{-1.0, 0};
    const double span = max - min;
    // raw is the step that puts one tick every pixelsPerTick pixels: a 60 span over 600 px at 50
    // px per tick gives 5.
    const double raw = span / (pixels / pixelsPerTick);
    // Fewer pixels than one tick needs, an empty or reversed span, or no
    // usable numbers at all: no ticks.
    if (!std::isfinite(raw) || !(raw > 0.0) || raw > span)
        return result;

    // p is the power of ten used to scale raw. raw 5 gives p 1 and m 5, so the step is 10; raw
    // 0.03 gives p 0.01 and m 3, so the step is 0.05; raw 12 gives p 10 and m 1.2, so the step is
    // 20.
    const double e = std::log10(std::fabs(raw));
    double p = 1.0;
    if (e > 1.0)
        p = std::pow(10.0, std::trunc(e));
    else if (e < 0.0)
        p = std::pow(10.0, std::trunc(e - 1.0));
    const double m = raw / p;

    // The step is m rounded up to 1, 2, 5 or 10 times p. A step of 2p gets four subdivisions; the
    // others get five.
    if (m < 1.0)
        result = {p, 5};
    else if (m < 2.0)
        result = {2.0 * p, 4};
    else if (m < 5.0)
        result = {5.0 * p, 5};
    else
        result = {10.0 * p, 5};
    return result;
}

std::string getAutoFormat(double step)
{
    // Steps of 10 or more get no decimals. Step 5 gives "%.1f", 1 gives "%.1f" and 0.05 gives
    // "%.2f", capped at 20 digits.
    const double e = std::log10(step);
    int decimals = 0;
    if (!(e >= 1.0)) {
        const double d = std::trunc(std::fabs(e) + 1.0);
        // A step too small (or not a number) for any sensible label.
        decimals = std::isfinite(d) ? static_cast<int>(std::fmin(d, 20.0)) : 0;
    }
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    return format;
}

std::vector<GraphTick> graphTicks(double min, double max, const GraphTickStep& step, bool valueAxis)
{
    std::vector<GraphTick> ticks;
    if (!(step.step > 0.0) || !std::isfinite(step.step) || !std::isfinite(min) || !std::isfinite(max))
        return ticks;
    const double s = step.step;
    // A value axis starts one step lower, so minor ticks below the first major tick appear,
    // including when trunc rounds a negative min upwards.
    const double first = std::trunc((valueAxis ? min - s : min) / s);
    // The loop runs one step past max; the range test below drops what lies outside.
    const double last = std::trunc((max + s) / s);
    const double count = last - first;
    // The tick rule yields a handful of ticks per axis; anything wildly more
    // means numbers beyond double resolution.
    if (!(count >= 0.0) || count > 100000.0)
        return ticks;

    // For min 0, max 12, step 5 with five subdivisions, the majors are 0, 5 and 10, and the minors
    // run 1 to 4, 6 to 9, 11 and 12.
    const int subdivisions = step.subdivisions > 0 ? step.subdivisions : 1;
    const long n = static_cast<long>(count);
    for (long i = 0; i <= n; ++i) {
        const double t = (first + static_cast<double>(i)) * s;
        if (t >= min && t <= max)
            ticks.push_back({t, true});
        for (int j = 1; j < subdivisions; ++j) {
            const double minor = t + j * s / subdivisions;
            if (minor >= min && minor <= max)
                ticks.push_back({minor, false});
        }
    }
    return ticks;
}

std::string formatAxisTime(double t)
{
    // A negative, non-finite or huge time gets an empty label.
    if (!std::isfinite(t) || t < 0.0 || t > 1e15)
        return std::string();
    // Hours are not wrapped at 24: 3725.5 gives 1:02:05.
    const long long hours = static_cast<long long>(t / 3600.0);
    const double rest = t - static_cast<double>(hours) * 3600.0;
    const int minutes = static_cast<int>(rest / 60.0);
    const int seconds = static_cast<int>(rest - minutes * 60.0);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", hours, minutes, seconds);
    return text;
}

std::string formatTimeOfDay(double t)
{
    // Times wrap modulo one day, counting negative times back from midnight: -1 gives
    // 23:59:59.000, and 3725.5 gives 01:02:05.500. A non-finite time shows midnight.
    const long long day = 86400000LL;
    long long ms = 0;
    if (std::isfinite(t) && std::fabs(t) < 1e15)
        ms = static_cast<long long>(std::trunc(t * 1000.0));
    ms %= day;
    if (ms < 0)
        ms += day;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, (ms / 60000) % 60,
                  (ms / 1000) % 60, ms % 1000);
    return text;
}

std::string formatNumber(const std::string& format, double value)
{
    // The first call only measures the length. The format must take exactly one double, as
    // getAutoFormat's does, and a failed measurement yields an empty string.
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    // The buffer has room for the terminator, which the resize then trims off.
    std::snprintf(&text[0], text.size(), format.c_str(), value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

} // namespace QARN
