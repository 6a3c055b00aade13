// The texts of the card browser's items, built from hand-made cycles,
// flights and header facts.
#include "CardTexts.h"
#include "RecordCycle.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace QARN;

TEST(CardTexts, TimeOfDayTruncatesToMillisecondsAndWrapsPastMidnight)
{
    const struct
    {
        double seconds;
        const char* text;
    } rows[] = {
        {0.0, "00:00:00"},
        {3723.999, "01:02:03"},
        {90061.5, "01:01:01"},  // 25 h wrap to 1 h
        {86400.0, "00:00:00"},
        {-1.0, "23:59:59"},
        {-0.0004, "00:00:00"},  // truncated toward zero, not down
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
        {std::numeric_limits<double>::infinity(), "00:00:00"},
        // 2^32 ms is one full turn of the 32-bit count: back to midnight.
        {4294967.296, "00:00:00"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CardTexts::timeOfDay(row.seconds).toStdString(), row.text) << row.seconds;

    // A hostile stamp far beyond any count still gives a time of day.
    EXPECT_EQ(CardTexts::timeOfDay(1e300).size(), 8);
    EXPECT_EQ(CardTexts::timeOfDay(-1e300).size(), 8);
}

TEST(CardTexts, CycleNameTakesExactlyThirteenCharacters)
{
    RecordCycle cycle;
    cycle.date = QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3));
    cycle.end = 90061.5;

    cycle.name = QStringLiteral("Cycle 7");
    EXPECT_EQ(CardTexts::cycleText(cycle).toStdString(), "Cycle 7       7.5.2024 9:05:03 (01:01:01)");

    // Cycle 0 has no name: thirteen blanks stand for it.
    cycle.name.clear();
    EXPECT_EQ(CardTexts::cycleText(cycle).toStdString(), std::string(13, ' ') + " 7.5.2024 9:05:03 (01:01:01)");

    cycle.name = QStringLiteral("Cycle 1234567890");
    EXPECT_EQ(CardTexts::cycleText(cycle).toStdString(), "Cycle 1234567 7.5.2024 9:05:03 (01:01:01)");

    // Without a date two blanks part the name from the end time.
    cycle.name = QStringLiteral("Cycle 3");
    cycle.date = QDateTime();
    cycle.end = 29.9;
    EXPECT_EQ(CardTexts::cycleText(cycle).toStdString(), "Cycle 3        (00:00:29)");
}

TEST(CardTexts, FlightShowsTakeOffTimeAndDurationBetweenTheDetections)
{
    RecordFlight flight;
    flight.date = QDateTime(QDate(2024, 5, 17), QTime(9, 26, 19));
    // The cut margins lie outside the detections and are not shown.
    flight.takeOff = 825.0;
    flight.takeOffDetect = 855.0;
    flight.landingDetect = 1366.9;
    flight.landing = 1396.9;
    EXPECT_EQ(CardTexts::flightText(flight, 1).toStdString(), "Flight 2 09:26:19 (00:08:31)");

    flight.date = QDateTime();
    EXPECT_EQ(CardTexts::flightText(flight, 0).toStdString(), "Flight 1  (00:08:31)");
}

TEST(CardTexts, FileItemShowsNameAndDateWithTimesInTheToolTip)
{
    RecordInfo info;
    info.path = QStringLiteral("/media/card/REC00003.CAN");
    info.date = QDateTime(QDate(2024, 11, 17), QTime(14, 2, 4));
    info.start = 600.002;
    info.end = 1199.9;
    EXPECT_EQ(CardTexts::fileText(info).toStdString(), "REC00003.CAN   17.11.2024 14:02:04");
    EXPECT_EQ(CardTexts::fileToolTip(info).toStdString(), "Start Time: 00:10:00\nStop Time: 00:19:59");

    info.date = QDateTime();
    EXPECT_EQ(CardTexts::fileText(info).toStdString(), "REC00003.CAN   ");
}

TEST(CardTexts, HeaderTextsEndAtTheirTerminatorOrTheirField)
{
    char field[8];
    std::memcpy(field, "AB\0CDEFG", 8);
    EXPECT_EQ(CardTexts::headerText(field).toStdString(), "AB");
    // A field filled to its end without a terminator is read no further.
    std::memcpy(field, "ABCDEFGH", 8);
    EXPECT_EQ(CardTexts::headerText(field).toStdString(), "ABCDEFGH");
    // UTF-8 as written by the unit.
    char umlaut[8] = "M\xC3\xB6tor";
    EXPECT_EQ(CardTexts::headerText(umlaut), QString::fromUtf8("M\xC3\xB6tor"));
}
