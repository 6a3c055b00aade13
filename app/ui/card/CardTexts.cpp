/*
 * Formats the card browser's texts from cycles, flights and record-file infos with fixed Qt
 * formats. The cycle, flight, file and tooltip texts reuse timeOfDay and dateTime, so every time
 * reads alike.
 */
#include "CardTexts.h"

#include "RecordCycle.h"
#include "RecordData.h"

#include <QTime>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace QARN {
namespace CardTexts {

QString timeOfDay(double seconds)
{
    // trunc cuts toward zero: 1.9999 s gives 1999 ms and -0.5 s gives -500 ms.
    const double ms = std::trunc(seconds * 1000.0);
    std::int32_t wrapped = 0;
    if (std::isfinite(ms)) {
        // Reduce modulo 2^32 first: a double beyond 64 bits must not be
        // converted to an integer directly.
        const double cycle = 4294967296.0;
        double reduced = std::fmod(ms, cycle);
        // fmod keeps the sign of ms, so a negative remainder is moved into 0 to 2^32. For example,
        // -1000 ms becomes 4294966296, which converts back to -1000 as int32, and addMSecs(-1000)
        // gives 23:59:59.
        if (reduced < 0)
            reduced += cycle;
        wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(reduced));
    }
    return QTime(0, 0).addMSecs(wrapped).toString(QStringLiteral("hh:mm:ss"));
}

QString dateTime(const QDateTime& date)
{
    return date.isValid() ? date.toString(QStringLiteral("d.M.yyyy h:mm:ss")) : QString();
}

QString day(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString cycleText(const RecordCycle& cycle)
{
    return QStringLiteral("%1 %2 (%3)")
        .arg(cycle.name.leftJustified(13, QLatin1Char(' '), true), dateTime(cycle.date), timeOfDay(cycle.end));
}

QString flightText(const RecordFlight& flight, int index)
{
    const QString at = flight.date.isValid() ? flight.date.toString(QStringLiteral("hh:mm:ss")) : QString();
    return QStringLiteral("Flight %1 %2 (%3)")
        .arg(QString::number(index + 1), at, timeOfDay(flight.landingDetect - flight.takeOffDetect));
}

QString fileText(const RecordInfo& info)
{
    return info.path.section(QLatin1Char('/'), -1) + QStringLiteral("   ") + dateTime(info.date);
}

QString fileToolTip(const RecordInfo& info)
{
    return QStringLiteral("Start Time: ") + timeOfDay(info.start) + QStringLiteral("\nStop Time: ")
           + timeOfDay(info.end);
}

QString headerText(const char* text, std::size_t size)
{
    // memchr looks only at the first `size` bytes, so a field without a terminator is read up to
    // its end and never past it; "AB\0junk" in 8 bytes gives "AB".
    const void* end = std::memchr(text, '\0', size);
    const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : size;
    return QString::fromUtf8(text, static_cast<int>(length));
}

} // namespace CardTexts
} // namespace QARN
