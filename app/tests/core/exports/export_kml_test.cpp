/*
 * Checks what ExportKml gathers from a record before writing. The results live in public members:
 * pathBuckets keyed by time-step index, placeMarks keyed by interval index, limitMarks and
 * warningMarks by bucket, plus timeStep and dateText. The fixture adds latitude, longitude,
 * altitude and engine speed frames and runs exportData into test.kml in a temporary directory. The
 * members hold the latest run's results, and tests that run again within one test expect them
 * rebuilt from the current options and selections.
 */
#include "ExportFixture.h"
#include "ExportKml.h"
#include "Profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QARN;
using namespace exportfixture;

// What the exporter collects from a record before it writes the document.
namespace {

class KmlCollect : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The profile is loaded before any frame is added, since it supplies the parameters, units
        // and the factor applied to altitude.
        ASSERT_TRUE(loadTestProfile(dir.path()));
        options.exportDir = dir.path().toStdString();
        options.exportFile = "test.kml";
    }

    // Degrees pass through degreesAndMinutes into float frames, so position checks use kNear
    // rather than exact equality.
    void latitude(double t, double degrees) { add(data, floatFrame(kKmlLatitudeId, t, degreesAndMinutes(degrees))); }
    void longitude(double t, double degrees) { add(data, floatFrame(kKmlLongitudeId, t, degreesAndMinutes(degrees))); }
    // The altitude frame counts half metres.
    void altitude(double t, double metres) { add(data, shortFrame(kKmlAltitudeId, t, static_cast<std::int16_t>(metres * 2))); }
    void position(double t, double lat, double lon, double alt)
    {
        latitude(t, lat);
        longitude(t, lon);
        altitude(t, alt);
    }
    // Frame 500 feeds the profile parameter selected as Engine/Engine Speed.
    void rpm(double t, std::uint16_t value) { add(data, ushortFrame(500, t, value)); }

    bool run() { return kml.exportData(data, options); }

    QTemporaryDir dir;
    RecordData data;
    KmlExportOptions options;
    ExportKml kml;
};

// A tolerance in degrees that absorbs the single precision of the position frames.
constexpr double kNear = 1e-5;

} // namespace

TEST_F(KmlCollect, PathBucketsTakeTheLastSampleOfEachComponent)
{
    position(0.2, 47.25, 8.5, 500.0);
    // Both 0.2 s and 0.7 s fall in bucket 0 with the one-second step. Bucket 3 comes from 3.1 s,
    // and no empty buckets are made for 1 and 2, so the map holds two entries.
    latitude(0.7, 47.26);  // same bucket: the later one stays
    position(3.1, 47.30, 8.6, 600.5);
    ASSERT_TRUE(run());

    ASSERT_EQ(kml.pathBuckets.size(), 2u);
    const KmlExportData& b0 = kml.pathBuckets.at(0);
    EXPECT_NEAR(b0.latitude, 47.26, kNear);
    EXPECT_NEAR(b0.longitude, 8.5, kNear);
    // Altitude in metres: the profile's factor is applied.
    EXPECT_DOUBLE_EQ(b0.altitude, 500.0);
    EXPECT_DOUBLE_EQ(kml.pathBuckets.at(3).altitude, 600.5);
}

TEST_F(KmlCollect, BucketIndexFollowsTheTimeStepFromTheClocksZero)
{
    options.timeStamp = 2;
    position(1000.0, 47.0, 8.0, 400.0);
    position(1001.99, 47.0, 8.0, 400.0);
    position(1002.0, 47.0, 8.0, 400.0);
    // With a 2 s step, 1000.0 / 2 = 500, 1001.99 / 2 = 500.995 also gives 500, and 1002.0 / 2 =
    // 501. Keys count steps from time zero, not from the first sample.
    ASSERT_TRUE(run());
    EXPECT_FLOAT_EQ(kml.timeStep, 2.0f);
    std::vector<int> keys;
    for (const auto& b : kml.pathBuckets)
        keys.push_back(b.first);
    EXPECT_EQ(keys, (std::vector<int>{500, 501}));
}

TEST_F(KmlCollect, GapsAreFilledForwardThenBackward)
{
    // Buckets 0, 1 and 2 from longitude records; latitude only in bucket 1,
    // altitude only in bucket 2.
    longitude(0.0, 8.1);
    longitude(1.0, 8.2);
    longitude(2.0, 8.3);
    latitude(1.5, 47.5);
    altitude(2.5, 300.0);
    // Latitude is copied forward from bucket 1 to 2 and backward to 0. Altitude exists only in
    // bucket 2 and is copied backward to 1 and 0, while each bucket keeps its own longitude.
    ASSERT_TRUE(run());
    ASSERT_EQ(kml.pathBuckets.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(kml.pathBuckets.at(k).latitude, 47.5, kNear) << k;
        EXPECT_DOUBLE_EQ(kml.pathBuckets.at(k).altitude, 300.0) << k;
    }
    EXPECT_NEAR(kml.pathBuckets.at(0).longitude, 8.1, kNear);
    EXPECT_NEAR(kml.pathBuckets.at(2).longitude, 8.3, kNear);
}

TEST_F(KmlCollect, AComponentWithoutSamplesStaysUnsetAndGivesNoPosition)
{
    altitude(0.0, 100.0);
    altitude(1.0, 110.0);
    // Altitude frames alone still create buckets, but nothing fills latitude or longitude.
    ASSERT_TRUE(run());
    ASSERT_EQ(kml.pathBuckets.size(), 2u);
    for (const auto& b : kml.pathBuckets) {
        EXPECT_EQ(b.second.latitude, kKmlUnset);
        EXPECT_EQ(b.second.longitude, kKmlUnset);
        EXPECT_FALSE(b.second.hasPosition());
    }
}

// Latitude and longitude make a position; an altitude is not required.
TEST_F(KmlCollect, LatitudeAndLongitudeWithoutAltitudeArePositions)
{
    latitude(0.0, 47.0);
    longitude(0.0, 8.0);
    latitude(1.0, 47.1);
    longitude(1.0, 8.1);
    rpm(1.5, 2400);
    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    ASSERT_TRUE(run());
    ASSERT_EQ(kml.pathBuckets.size(), 2u);
    for (const auto& b : kml.pathBuckets) {
        EXPECT_TRUE(b.second.hasPosition());
        EXPECT_FALSE(b.second.hasAltitude());
    }
    // The placemark for the 1.5 s sample takes bucket 1's latitude, and its altitude stays unset.
    ASSERT_EQ(kml.placeMarks.size(), 1u);
    EXPECT_NEAR(kml.placeMarks.at(0).latitude, 47.1, kNear);
    EXPECT_EQ(kml.placeMarks.at(0).altitude, kKmlUnset);
}

TEST_F(KmlCollect, FramesWithoutANumberAreNoPosition)
{
    position(0.0, 47.0, 8.0, 400.0);
    add(data, floatFrame(kKmlLatitudeId, 1.0, std::numeric_limits<float>::quiet_NaN()));
    add(data, floatFrame(kKmlLongitudeId, 1.2, std::numeric_limits<float>::infinity()));
    add(data, floatFrame(kKmlLatitudeId, 5.0, 47.0f));
    add(data, floatFrame(kKmlLatitudeId, std::numeric_limits<double>::quiet_NaN(), 4700.0f));
    add(data, floatFrame(kKmlLatitudeId, 1e300, 4700.0f));
    ASSERT_TRUE(run());
    // Only bucket 0 and the bucket of the finite frame at 5.0 s are expected. The NaN and infinite
    // values, and the frames at NaN and 1e300 seconds, make no bucket.
    EXPECT_EQ(kml.pathBuckets.size(), 2u);
    for (const auto& b : kml.pathBuckets) {
        EXPECT_TRUE(std::isfinite(b.second.latitude));
        EXPECT_TRUE(std::isfinite(b.second.longitude));
    }
}

TEST_F(KmlCollect, AltitudeIsWrittenInMetresWhateverTheUnitSystem)
{
    // The imperial unit system would show altitude in other units, but the collected altitude must
    // stay in metres.
    Profile::instance().setCurrentUnit(UnitImperial);
    position(0.0, 47.0, 8.0, 1000.0);
    ASSERT_TRUE(run());
    EXPECT_NEAR(kml.pathBuckets.at(0).altitude, 1000.0, 1e-9);
}

TEST_F(KmlCollect, PlacemarksCoverIntervalsOfTimeSteps)
{
    struct Case {
        int timeStamp;
        int intervall;
        double time;
        int placemark;
        const char* name;
    };
    // The key is the bucket divided by the interval. With a 2 s step and interval 5, 19.999 s is
    // bucket 9, which gives placemark 1, and 20.0 s is bucket 10, which gives placemark 2. With
    // step 3 and interval 7, 3700 s is bucket 1233 and placemark 176, named for its start 176 * 7
    // * 3 = 3696 s, 01:01:36. Unlike the CSV time, names wrap at 24 hours, so 90000 s reads
    // 01:00:00.
    const Case cases[] = {
        {1, 10, 0.0, 0, "00:00:00"},
        {1, 10, 9.999, 0, "00:00:00"},
        {1, 10, 10.0, 1, "00:00:10"},
        {2, 5, 10.0, 1, "00:00:10"},
        {2, 5, 19.999, 1, "00:00:10"},
        {2, 5, 20.0, 2, "00:00:20"},
        {1, 10, 90000.0, 9000, "01:00:00"},
        {3, 7, 3700.0, 176, "01:01:36"},
    };
    for (const Case& c : cases) {
        data = RecordData();
        options.timeStamp = c.timeStamp;
        options.placeMarkIntervall = c.intervall;
        position(c.time, 47.0, 8.0, 400.0);
        rpm(c.time, 2400);
        parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
        ASSERT_TRUE(run()) << c.time;
        ASSERT_EQ(kml.placeMarks.size(), 1u) << c.time;
        EXPECT_EQ(kml.placeMarks.begin()->first, c.placemark) << c.time;
        EXPECT_EQ(kml.placeMarks.begin()->second.name.toStdString(), c.name) << c.time;
    }
}

TEST_F(KmlCollect, PlacemarkTakesThePositionOfItsLastSampleAndTheLastValuePerParameter)
{
    position(0.0, 47.0, 8.0, 400.0);
    position(2.0, 47.05, 8.05, 410.0);
    position(5.0, 47.1, 8.1, 450.0);
    rpm(1.0, 2300);
    rpm(5.5, 2400);
    add(data, ushortFrame(604, 2.0, 7));   // "Plain", no unit
    add(data, ushortFrame(1800, 2.0, 1));  // lamp: enumeration text
    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    parameter(QStringLiteral("Engine/Plain")).selected = true;
    parameter(QStringLiteral("Engine/Lamp")).selected = true;
    ASSERT_TRUE(run());

    ASSERT_EQ(kml.placeMarks.size(), 1u);
    const KmlExportPlacemark& mark = kml.placeMarks.at(0);
    // Parameters in profile order: Engine Speed, Lamp, Plain; the last
    // sample processed (Plain at 2.0 s) places the mark.
    EXPECT_NEAR(mark.latitude, 47.05, kNear);
    EXPECT_NEAR(mark.longitude, 8.05, kNear);
    EXPECT_DOUBLE_EQ(mark.altitude, 410.0);
    ASSERT_EQ(mark.entries.size(), 3u);
    // A value with a unit shows it in brackets, one without shows the bare number, and the lamp
    // shows its enumeration text. The last speed sample, 2400 at 5.5 s, wins over 2300.
    EXPECT_EQ(mark.entries.at("Engine Speed").value, "2400 [rpm]");
    EXPECT_EQ(mark.entries.at("Plain").value, "7");
    EXPECT_EQ(mark.entries.at("Lamp").value, "1: Amber");
    EXPECT_EQ(mark.entries.at("Lamp").name, "Lamp");
}

TEST_F(KmlCollect, ASampleWithoutPathPositionDropsOnlyItself)
{
    position(10.0, 47.0, 8.0, 400.0);
    position(11.0, 47.0, 8.0, 400.0);
    rpm(10.5, 2400);
    add(data, ushortFrame(604, 19.5, 9));  // interval 1, no bucket 19
    add(data, ushortFrame(604, 2.0, 5));   // interval 0, no bucket at all
    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    parameter(QStringLiteral("Engine/Plain")).selected = true;
    ASSERT_TRUE(run());

    ASSERT_EQ(kml.placeMarks.size(), 1u);
    // The mark for 10–19 s exists at key 1, with only the engine speed entry. Plain at 19.5 s has
    // no bucket 19 and is dropped alone; Plain at 2.0 s has no bucket and makes no mark 0.
    const KmlExportPlacemark& mark = kml.placeMarks.at(1);
    ASSERT_EQ(mark.entries.size(), 1u);
    EXPECT_EQ(mark.entries.at("Engine Speed").value, "2400 [rpm]");
}

TEST_F(KmlCollect, ParametersOfTheSameNameShareOneEntryAndTheLaterDeviceWins)
{
    position(0.0, 47.0, 8.0, 400.0);
    add(data, ushortFrame(610, 0.5, 100));
    add(data, ushortFrame(611, 0.1, 200));
    parameter(QStringLiteral("Engine/Speed")).selected = true;
    parameter(QStringLiteral("Spare/Speed")).selected = true;
    ASSERT_TRUE(run());
    ASSERT_EQ(kml.placeMarks.size(), 1u);
    ASSERT_EQ(kml.placeMarks.at(0).entries.size(), 1u);
    // Both parameters share the entry key Speed. The Spare value wins although its sample at 0.1 s
    // is earlier than the Engine one at 0.5 s.
    EXPECT_EQ(kml.placeMarks.at(0).entries.at("Speed").value, "200 [kt]");
}

TEST_F(KmlCollect, UnselectedParametersAndSwitchedOffPlacemarksGiveNone)
{
    position(0.0, 47.0, 8.0, 400.0);
    rpm(0.5, 2400);
    ASSERT_TRUE(run());
    // Nothing is selected yet, so no placemark is made though a speed sample exists.
    EXPECT_TRUE(kml.placeMarks.empty());

    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(kml.placeMarks.size(), 1u);

    options.placeMarkOn = false;
    ASSERT_TRUE(run());
    // Switching placemarks off still keeps the path buckets.
    EXPECT_TRUE(kml.placeMarks.empty());
    EXPECT_EQ(kml.pathBuckets.size(), 1u);
}

TEST_F(KmlCollect, LimitAndWarningMarksGatherTheEntriesOfTheirBucket)
{
    position(0.0, 47.0, 8.0, 400.0);
    position(1.0, 47.1, 8.1, 420.0);
    auto limit = [&](double t, const char* name, const char* value) {
        RecordLimit l;
        l.time = t;
        l.designation = name;
        l.valueText = value;
        data.limits.push_back(l);
    };
    limit(1.2, "Engine Oil Temperature", "131 \xC2\xB0" "C");
    limit(1.7, "Engine Speed", "5900 rpm");
    limit(7.0, "Engine Speed", "6000 rpm");  // no path position there
    RecordWarning w;
    w.time = 0.3;
    w.designation = "Engine Lamp";
    w.valueText = "1: Amber";
    data.warnings.push_back(w);
    ASSERT_TRUE(run());

    ASSERT_EQ(kml.limitMarks.size(), 1u);
    // The limits at 1.2 s and 1.7 s share bucket 1 and form one mark, with entries in their order.
    // The limit at 7.0 s has no bucket and is dropped.
    const KmlExportError& mark = kml.limitMarks.at(1);
    EXPECT_EQ(mark.name.toStdString(), "00:00:01");
    EXPECT_NEAR(mark.latitude, 47.1, kNear);
    EXPECT_DOUBLE_EQ(mark.altitude, 420.0);
    const std::list<std::pair<std::string, std::string>> expected = {
        {"Engine Oil Temperature", "131 \xC2\xB0" "C"}, {"Engine Speed", "5900 rpm"}};
    EXPECT_EQ(mark.entries, expected);
    ASSERT_EQ(kml.warningMarks.size(), 1u);
    // The warning at 0.3 s lands in bucket 0.
    EXPECT_EQ(kml.warningMarks.at(0).entries.front().second, "1: Amber");

    struct Case { bool on, limits, warnings; std::size_t limitMarks, warningMarks; };
    const Case cases[] = {
        {false, true, true, 0, 0},
        {true, false, true, 0, 1},
        {true, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        options.errorMarkOn = c.on;
        options.showLimit = c.limits;
        options.showWarning = c.warnings;
        ASSERT_TRUE(run());
        // errorMarkOn off removes both kinds of mark, while showLimit and showWarning each remove
        // only their own kind.
        EXPECT_EQ(kml.limitMarks.size(), c.limitMarks);
        EXPECT_EQ(kml.warningMarks.size(), c.warningMarks);
    }
}

TEST_F(KmlCollect, ARecordWithoutPositionsGivesNoMarksButAFile)
{
    rpm(0.5, 2400);
    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    RecordLimit l;
    l.time = 0.5;
    data.limits.push_back(l);
    ASSERT_TRUE(run());
    // Without positions there are no buckets and therefore no marks, yet a file is still written.
    EXPECT_TRUE(kml.pathBuckets.empty());
    EXPECT_TRUE(kml.placeMarks.empty());
    EXPECT_TRUE(kml.limitMarks.empty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("test.kml"))));
}

TEST_F(KmlCollect, UnusableStepsAreRefusedWithoutWriting)
{
    position(0.0, 47.0, 8.0, 400.0);
    struct Case { int timeStamp; int intervall; bool placemarks; bool accepted; };
    const Case cases[] = {
        {0, 10, true, false},
        {-3, 10, true, false},
        {1, 0, true, false},
        {1, -5, true, false},
        {1, 0, false, true},  // the interval is not used then
    };
    for (const Case& c : cases) {
        options.timeStamp = c.timeStamp;
        options.placeMarkIntervall = c.intervall;
        options.placeMarkOn = c.placemarks;
        // The file is removed before each run, so its presence afterwards shows whether that run
        // wrote it.
        QFile::remove(dir.filePath(QStringLiteral("test.kml")));
        // A time step of zero or less is always refused. An interval of zero or less is refused
        // only while placemarks are on.
        EXPECT_EQ(run(), c.accepted) << c.timeStamp << " " << c.intervall;
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("test.kml"))), c.accepted);
    }
}

TEST_F(KmlCollect, DateTextIsThePowerOnTimeWithoutLeadingZeros)
{
    data.date = QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3));
    ASSERT_TRUE(run());
    // The power-on time is written without leading zeros in day, month and hour, and an invalid
    // date gives empty text.
    EXPECT_EQ(kml.dateText.toStdString(), "7.5.2024 9:05:03");
    data.date = QDateTime();
    ASSERT_TRUE(run());
    EXPECT_TRUE(kml.dateText.isEmpty());
}
