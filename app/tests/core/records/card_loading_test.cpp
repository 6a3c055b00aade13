#include "CardContainer.h"
#include "LoadingFixture.h"
#include "RecordBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace QARN;
using namespace loading;
using namespace recordbytes;

namespace {

struct Frame {
    std::uint32_t id;
    double time;
    float value;
};

// A record file of float frames, in either byte order.
std::vector<std::uint8_t> floatFile(bool big, const Header& header, const std::vector<Frame>& frames)
{
    Writer w(big);
    std::vector<std::uint8_t> bytes = w.header(header);
    for (const Frame& f : frames) {
        Record r;
        r.canId = f.id;
        r.data[1] = 2;
        std::uint32_t bits;
        std::memcpy(&bits, &f.value, 4);
        for (int i = 0; i < 4; ++i)
            r.data[4 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
        setTime(r, f.time);
        w.append(bytes, r);
    }
    return bytes;
}

Header dated(int hour)
{
    Header h;
    h.hour = hour;
    return h;
}

Header undated()
{
    Header h;
    h.year = h.month = h.day = 0;
    return h;
}

// One second of a moving aircraft at t: ground speed, position, altitude.
void second(std::vector<Frame>& out, double t, float speed)
{
    out.push_back({kSpeed, t, speed});
    out.push_back({kLatitude, t + 0.01, degreesMinutes(47.5 + t * 1e-4)});
    out.push_back({kLongitude, t + 0.02, degreesMinutes(12.25)});
    out.push_back({kAltitude, t + 0.03, static_cast<float>(430.0 + (speed > 0.0f ? t : 0.0))});
}

// Card: A.CAN dated (cycle 0, ten seconds on the ground); B.CAN undated and
// C.CAN dated (cycle 1): a flight with ground speed 100 from 20 s to 60 s,
// so take-off at 31 s and landing at 70 s.
class CardLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(loadTestProfile(profileDir));
        std::vector<Frame> a, b, c;
        for (int t = 0; t < 10; ++t)
            second(a, t, 0.0f);
        for (int t = 0; t < 100; ++t)
            second(t < 50 ? b : c, t, t >= 20 && t < 60 ? 100.0f : 0.0f);
        ASSERT_TRUE(writeFile(path("A.CAN"), floatFile(false, dated(8), a)));
        ASSERT_TRUE(writeFile(path("B.CAN"), floatFile(true, undated(), b)));
        ASSERT_TRUE(writeFile(path("C.CAN"), floatFile(false, dated(10), c)));
        ASSERT_TRUE(card.readContainer(dir.path()));
        ASSERT_EQ(card.cycles.size(), 2u);
    }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    QString qpath(const char* name) const { return dir.filePath(name); }

    // Runs fn with standard output captured.
    template <typename Fn>
    std::string captured(Fn fn)
    {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }

    static std::size_t count(const std::string& text, const std::string& part)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    CardContainer& card = CardContainer::instance();
    QTemporaryDir dir;
    QTemporaryDir profileDir;
};

} // namespace

TEST_F(CardLoading, RawFilesTakeStartAndDateFromTheFirstEndFromTheLast)
{
    card.data.flight.valid = true;
    const RecordInfo scanned = card.files["C.CAN"].recordInfo();
    const std::string out = captured([&] { EXPECT_TRUE(card.loadFiles({qpath("A.CAN"), qpath("C.CAN")})); });
    EXPECT_EQ(count(out, "load Files <"), 2u) << out;
    EXPECT_EQ(count(out, "date valid 1\n"), 1u) << out;
    const RecordData& d = card.data;
    EXPECT_DOUBLE_EQ(d.start, card.files["A.CAN"].recordInfo().start);
    EXPECT_NEAR(d.start, 0.0, 1e-6);
    EXPECT_NEAR(d.end, 99.03, 1e-6);
    EXPECT_EQ(d.date, QDateTime(QDate(2024, 5, 17), QTime(8, 12, 4)));
    EXPECT_FALSE(d.flight.valid);
    EXPECT_EQ(d.ids.at(kSpeed).entries.size(), 60u);
    // The scan's description of the file stays as it was.
    EXPECT_EQ(card.files["C.CAN"].recordInfo().start, scanned.start);
    EXPECT_EQ(card.files["C.CAN"].recordInfo().date, scanned.date);
    // Indexed, with a path; raw files are no cycle, so nothing is kept for
    // cutting flights.
    EXPECT_EQ(d.ids.at(kSpeed).index.size(), 101u);
    EXPECT_FALSE(d.flightPath.empty());
    EXPECT_TRUE(card.cycleData.ids.empty());
    EXPECT_FALSE(card.cycleDataIsCycle);
    EXPECT_FALSE(card.cycleInStore);
    EXPECT_EQ(card.getValue(parameter(kSpeed), 55.5), 100.0);
    EXPECT_EQ(card.getValue(parameter(kSpeed), 25.5), 0.0);  // A's last record
}

TEST_F(CardLoading, UnknownOrMissingFilesAddNothing)
{
    ASSERT_TRUE(QFile::remove(qpath("A.CAN")));
    const std::string out = captured([&] { EXPECT_TRUE(card.loadFiles({qpath("A.CAN"), "/nowhere/Z.CAN", qpath("C.CAN")})); });
    EXPECT_NE(out.find("RecordFile::readRecordData: Could not open"), std::string::npos) << out;
    EXPECT_EQ(count(out, "date valid 0\n") + count(out, "date valid 1\n"), 1u);
    EXPECT_EQ(card.files.count("Z.CAN"), 1u);
    EXPECT_EQ(card.data.ids.at(kSpeed).entries.size(), 50u);
}

TEST_F(CardLoading, WholeCycleWithItsFlights)
{
    const RecordData before = card.data;
    EXPECT_FALSE(card.loadCycle(7, -1));
    EXPECT_TRUE(card.data.ids.empty());

    std::string out = captured([&] { EXPECT_TRUE(card.loadCycle(1, -1)); });
    EXPECT_EQ(count(out, "load Files <"), 2u) << out;
    const RecordCycle& cycle = card.cycles.at(1);
    ASSERT_EQ(cycle.flights.size(), 1u);
    const RecordFlight& f = cycle.flights[0];
    EXPECT_NEAR(f.takeOffDetect, 31.0, 1e-6);
    EXPECT_NEAR(f.landingDetect, 70.0, 1e-6);
    EXPECT_NEAR(f.takeOff, 1.0, 1e-6);
    EXPECT_NEAR(f.landing, 100.0, 1e-6);
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.date.toString(Qt::ISODate), cycle.date.addSecs(31).toString(Qt::ISODate));
    EXPECT_EQ(card.loadedCycle, 1u);
    EXPECT_TRUE(card.cycleDataIsCycle);
    EXPECT_FALSE(card.data.flight.valid);
    EXPECT_EQ(card.data.ids.at(kSpeed).entries.size(), 100u);
    // The cycle is held once: as the working set.
    EXPECT_TRUE(card.cycleData.ids.empty());
    EXPECT_FALSE(card.cycleInStore);
    EXPECT_NE(out.find("Flight 1.0"), std::string::npos) << out;
}

// A flight is cut from the cycle in memory: its records from take-off to
// landing, both ends included, and an index of its own.
TEST_F(CardLoading, FlightCutFromTheCycleInMemory)
{
    ASSERT_TRUE(card.loadCycle(1, -1));
    // Flight times on records of the card, to see both ends kept.
    const auto& speeds = card.data.ids.at(kSpeed).entries;
    const RecordEntry* firstSpeed = &speeds.front();
    RecordFlight& f = card.cycles.at(1).flights.at(0);
    f.takeOff = speeds[15].time;
    f.landing = speeds[80].time;

    const std::string out = captured([&] { EXPECT_TRUE(card.loadCycle(1, 0)); });
    EXPECT_EQ(count(out, "load Files <"), 0u) << out;
    const RecordData& d = card.data;
    const auto& cut = d.ids.at(kSpeed).entries;
    ASSERT_EQ(cut.size(), 66u);
    EXPECT_EQ(cut.front().time, f.takeOff);
    EXPECT_EQ(cut.back().time, f.landing);
    EXPECT_EQ(d.start, f.takeOff);
    EXPECT_EQ(d.end, f.landing);
    EXPECT_TRUE(d.flight.valid);
    EXPECT_EQ(d.flight.takeOffDetect, f.takeOffDetect);
    EXPECT_EQ(d.date, card.cycleData.date);
    EXPECT_EQ(d.entryCount, 0);
    // The cycle moved to the store where it was, not copied.
    ASSERT_TRUE(card.cycleInStore);
    EXPECT_EQ(&card.cycleData.ids.at(kSpeed).entries.front(), firstSpeed);
    EXPECT_EQ(card.cycleData.ids.at(kSpeed).entries.size(), 100u);
    // Every identifier of the cycle is listed; the cut's index is its own.
    EXPECT_EQ(d.ids.size(), card.cycleData.ids.size());
    EXPECT_EQ(d.ids.at(kSpeed).index.size(), 82u);
    EXPECT_EQ(d.ids.at(kSpeed).index[40], 25u);
    EXPECT_EQ(card.getValue(parameter(kSpeed), 59.5), 100.0);
    EXPECT_EQ(card.getValue(parameter(kSpeed), 60.5), 0.0);
    // The path starts at 0 with the first position of the flight.
    ASSERT_FALSE(d.flightPath.empty());
    EXPECT_EQ(d.flightPath.front().time, 0.0);
    EXPECT_NEAR(d.flightPath.front().latitude, 47.5 + 15.01e-4, 1e-5);
    EXPECT_EQ(d.pathIndex.at(160), d.flightPath.size());

    // A flight past the list leaves the working set alone.
    EXPECT_TRUE(card.loadCycle(1, 3));
    EXPECT_EQ(card.data.ids.at(kSpeed).entries.size(), 66u);

    // The whole cycle again: read anew, with nothing else kept.
    const std::string again = captured([&] { EXPECT_TRUE(card.loadCycle(1, -1)); });
    EXPECT_EQ(count(again, "load Files <"), 2u) << again;
    EXPECT_FALSE(card.cycleInStore);
    EXPECT_TRUE(card.cycleData.ids.empty());
    EXPECT_EQ(card.data.ids.at(kSpeed).entries.size(), 100u);
}

// The lists the load left empty (roles without records: the card has no
// track, throttle or fuel frames) are the cycle's and reach every cut;
// empty lists a view added by asking for other identifiers are not.
TEST_F(CardLoading, CutsKeepTheCyclesListsOnly)
{
    ASSERT_TRUE(card.loadCycle(1, -1));
    ASSERT_TRUE(card.data.ids.at(kThrottle).entries.empty());
    ProfileParameter other = parameter(kOil);
    other.canId = 4711;
    card.getValue(other, 10.0);
    ASSERT_EQ(card.data.ids.count(4711u), 1u);

    ASSERT_TRUE(card.loadCycle(1, 0));
    for (const std::uint32_t id : {kThrottle, kFuelA, kFuelB, kTrack}) {
        EXPECT_EQ(card.cycleData.ids.count(id), 1u) << id;
        EXPECT_EQ(card.data.ids.count(id), 1u) << id;
    }
    EXPECT_EQ(card.cycleData.ids.count(4711u), 0u);
    EXPECT_EQ(card.data.ids.count(4711u), 0u);
    EXPECT_EQ(card.data.ids.size(), card.cycleData.ids.size());
}

TEST_F(CardLoading, FlightOfAnotherCycleLoadsThatCycleFirst)
{
    ASSERT_TRUE(card.loadCycle(1, -1));
    const std::string out = captured([&] { EXPECT_TRUE(card.loadCycle(0, 0)); });
    EXPECT_EQ(count(out, "load Files <"), 1u) << out;
    EXPECT_EQ(card.loadedCycle, 0u);
    EXPECT_TRUE(card.cycles.at(0).flights.empty());
    EXPECT_EQ(card.data.ids.at(kSpeed).entries.size(), 10u);  // cycle 0 as a whole
}

// After a load of raw files the copy in memory is not the cycle's: a
// flight of it reads the cycle again before it is cut.
TEST_F(CardLoading, FlightAfterRawFilesReadsItsCycleAgain)
{
    ASSERT_TRUE(card.loadCycle(1, -1));
    ASSERT_TRUE(card.loadFiles({qpath("A.CAN")}));
    const std::string out = captured([&] { EXPECT_TRUE(card.loadCycle(1, 0)); });
    EXPECT_EQ(count(out, "load Files <"), 2u) << out;
    EXPECT_TRUE(card.data.flight.valid);
    const auto& cut = card.data.ids.at(kSpeed).entries;
    ASSERT_FALSE(cut.empty());
    const RecordFlight& f = card.cycles.at(1).flights.at(0);
    EXPECT_GE(cut.front().time, f.takeOff);
    EXPECT_LT(cut.front().time - 1.0, f.takeOff);
    EXPECT_NEAR(cut.back().time, 99.0, 1e-6);
    EXPECT_TRUE(card.cycleDataIsCycle);
}

// A corrupt stamp is reported; the data set's end and every size taken from
// times stay with the records that are there.
TEST_F(CardLoading, CorruptStampsAreReportedAndBounded)
{
    std::vector<Frame> frames;
    for (int t = 0; t < 100; ++t)
        second(frames, t, 0.0f);
    frames.front().time = 3.0e11;             // the first record: the scan's start
    frames[200].time = 5.0e11;                // inside the file
    frames.back().time = 4.0e11;              // the last record: the scan's end
    ASSERT_TRUE(writeFile(path("D.CAN"), floatFile(false, dated(11), frames)));
    ASSERT_TRUE(card.readContainer(dir.path()));
    EXPECT_GT(card.files["D.CAN"].recordInfo().end, 1e11);

    const std::string out = captured([&] { EXPECT_TRUE(card.loadFiles({qpath("D.CAN")})); });
    EXPECT_NE(out.find("3 records of <" + path("D.CAN") + "> stamped far outside"), std::string::npos) << out;
    EXPECT_NEAR(card.data.start, 0.01, 1e-6);
    EXPECT_NEAR(card.data.end, 99.02, 1e-6);
    for (const auto& [id, list] : card.data.ids)
        EXPECT_LE(list.index.size(), 101u) << id;
    EXPECT_LE(card.data.flightPath.size(), 2u * 3700u);
    EXPECT_LE(card.data.pathIndex.size(), 2u * 3700u);
    EXPECT_EQ(card.getValue(parameter(kAltitude), 50.5), 430.0);
}
