#include "ReplayTime.h"

#include <cmath>

namespace QARN {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// Far beyond any card (about 292 000 years) and far inside 64 bits, so the
// date arithmetic below cannot overflow either.
constexpr double kMaxMs = 9.2e15;

} // namespace

std::int64_t ReplayTime::milliseconds(double t)
{
    const double ms = std::trunc(t * 1000.0);
    if (std::isnan(ms))
        return 0;
    if (ms > kMaxMs)
        return static_cast<std::int64_t>(kMaxMs);
    if (ms < -kMaxMs)
        return -static_cast<std::int64_t>(kMaxMs);
    return static_cast<std::int64_t>(ms);
}

QTime ReplayTime::clockTime(double t)
{
    return clockTimeOfMs(milliseconds(t));
}

QTime ReplayTime::clockTimeOfMs(std::int64_t ms)
{
    ms %= kDayMs;
    if (ms < 0)
        ms += kDayMs;
    return QTime(0, 0).addMSecs(static_cast<int>(ms));
}

QString ReplayTime::clockText(double t)
{
    return clockTime(t).toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString ReplayTime::dateTimeText(const QDateTime& powerOn, double t)
{
    if (!powerOn.isValid())
        return QString();
    return powerOn.addMSecs(milliseconds(t)).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

int ReplayTime::sliderPosition(double t, double start, double end)
{
    if (!(end > start))
        return 0;
    // Rounded, not truncated: a time set from a slider position must give
    // that position back, or the slider would step back by one and its
    // arrow keys would stick.
    const double position = std::round((t - start) / (end - start) * kSliderRange);
    if (!(position > 0.0))
        return 0;  // also not-a-number
    if (position > kSliderRange)
        return kSliderRange;
    return static_cast<int>(position);
}

double ReplayTime::sliderTime(int position, double start, double end)
{
    return start + (end - start) / kSliderRange * position;
}

} // namespace QARN
