#pragma once
// The replay time (seconds on the records' stamp clock) as the data window
// and the tables show it: a clock since power-on, a wall date and time, and
// a position on the 0..10000 slider.

#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>

namespace QARN {

class ReplayTime {
public:
    static constexpr int kSliderRange = 10000;

    // t * 1000 truncated toward zero. A time outside what the read-outs can
    // hold (a hostile card's stamps reach 5.8e11 s) is clamped, never an
    // undefined conversion; not-a-number gives 0.
    static std::int64_t milliseconds(double t);

    // Midnight plus t, truncated to whole milliseconds, wrapping at 24 hours.
    static QTime clockTime(double t);
    // clockTime as "hh:mm:ss.zzz".
    static QString clockText(double t);
    // Midnight plus whole milliseconds, wrapping at 24 hours.
    static QTime clockTimeOfMs(std::int64_t ms);
    // The power-on date and time plus t as "dd.MM.yyyy hh:mm:ss"; empty when
    // the power-on date is not valid.
    static QString dateTimeText(const QDateTime& powerOn, double t);

    // (t - start) / (end - start) * 10000 rounded to the nearest position
    // and held within 0..10000; 0 when end does not exceed start.
    static int sliderPosition(double t, double start, double end);
    // start + (end - start) / 10000 * position.
    static double sliderTime(int position, double start, double end);
};

} // namespace QARN
