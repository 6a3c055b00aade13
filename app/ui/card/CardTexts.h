#pragma once
// The texts the card browser builds from power cycles, flights and record
// files. Plain functions, so the formatting is tested without a window.

#include <QDateTime>
#include <QString>

#include <cstddef>

namespace QARN {

struct RecordCycle;
struct RecordFlight;
struct RecordInfo;

namespace CardTexts {

// Midnight plus the seconds in whole milliseconds as "hh:mm:ss"; 24 hours
// and more wrap past midnight. Stamps from a file can be anything: values
// beyond a 32-bit millisecond count wrap like one, NaN is midnight.
QString timeOfDay(double seconds);
// "d.M.yyyy h:mm:ss"; empty for an invalid date.
QString dateTime(const QDateTime& date);
// "dd.MM.yyyy": the text of a day header.
QString day(const QDate& date);

// "%1 %2 (%3)": name cut or filled to 13 characters, power-on date and
// time, end time of the cycle's last file.
QString cycleText(const RecordCycle& cycle);
// "Flight %1 %2 (%3)": number from 1, take-off time of day, duration from
// take-off to landing detection.
QString flightText(const RecordFlight& flight, int index);
// File name (after the last "/"), three blanks, power-on date and time.
QString fileText(const RecordInfo& info);
// "Start Time: ..." and "Stop Time: ..." on two lines.
QString fileToolTip(const RecordInfo& info);

// A zero-terminated header text of at most `size` bytes, as UTF-8; a text
// that fills its field without a terminator ends at the field's end.
QString headerText(const char* text, std::size_t size);
template <std::size_t N>
QString headerText(const char (&text)[N])
{
    return headerText(text, N);
}

} // namespace CardTexts
} // namespace QARN
