// The generated sample card read back through the card container: cycles,
// dates, both byte orders, and frames that match the parameter table.
#include "CardContainer.h"
#include "SampleParameters.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

using namespace QARN;

namespace {

class SampleCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Making UTC the process's local zone before reading the card lets dates the container
        // builds compare equal to the manifest's strings whatever zone the machine runs in.
        setenv("TZ", "UTC", 1);  // the manifest carries civil times
        tzset();
        const QString base = QString::fromStdString(testpaths::binaryDir()) + "/sample";
        QFile file(base + "/manifest.json");
        // The manifest and card come from the sample_card build target; without them every test
        // stops here.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "build the sample_card target first";
        manifest = QJsonDocument::fromJson(file.readAll()).object();
        cardPath = base + "/card";
        // readContainer fills the shared CardContainer instance; the helpers below and every test
        // read cycles and files from that singleton.
        ASSERT_TRUE(CardContainer::instance().readContainer(cardPath));
    }

    // Linear search of the manifest's cycles by number; with no match it returns an empty object,
    // whose fields then read as 0 or empty.
    QJsonObject cycle(int number) const
    {
        for (const QJsonValue& c : manifest["cycles"].toArray())
            if (c.toObject()["number"].toInt() == number)
                return c.toObject();
        return {};
    }

    // Reads all files of one cycle into a single RecordData; cycles.at throws std::out_of_range
    // for a number the card lacks.
    RecordData load(std::uint32_t number)
    {
        RecordData data;
        // Each iteration works on a copy of the RecordFile.
        for (RecordFile file : CardContainer::instance().cycles.at(number).files)
            file.readRecordData(data);
        return data;
    }

    QJsonObject manifest;
    QString cardPath;
};

// Payload bytes 4 and 5 as a big-endian unsigned 16-bit value, e.g. 0x01, 0x2C gives 300.
std::uint16_t be16(const RecordEntry& e) { return static_cast<std::uint16_t>(e.data[4] << 8 | e.data[5]); }

// Bytes 4 to 7 are a big-endian float holding degrees times 100 plus minutes; e.g. 4730.0 gives 47
// + 30/60 = 47.5 degrees.
double degreesFromMinutes(const RecordEntry& e)
{
    const std::uint32_t bits = std::uint32_t(e.data[4]) << 24 | std::uint32_t(e.data[5]) << 16
        | std::uint32_t(e.data[6]) << 8 | e.data[7];
    float v;
    // memcpy reinterprets the assembled bits as a float without breaking aliasing rules.
    std::memcpy(&v, &bits, 4);
    // trunc rounds toward zero, so a negative value splits the same way: -4730 gives -47 and -30
    // minutes, i.e. -47.5.
    const double whole = std::trunc(v / 100.0);
    return whole + (v - whole * 100.0) / 60.0;
}

} // namespace

TEST_F(SampleCardTest, CyclesAndDatesMatchTheFlightPlan)
{
    const auto cycles = CardContainer::instance().recordCycles();
    const QJsonArray planned = manifest["cycles"].toArray();
    ASSERT_EQ(cycles.size(), std::size_t(planned.size()));
    // These flags make sure the sample card covers each case at least once: an undated file that
    // still got a date, a cycle with no date, and both byte orders.
    bool sawRepair = false, sawUndated = false, sawBig = false, sawLittle = false;
    for (const QJsonValue& value : planned) {
        const QJsonObject p = value.toObject();
        const std::uint32_t number = std::uint32_t(p["number"].toInt());
        SCOPED_TRACE(number);
        ASSERT_EQ(cycles.count(number), 1u);
        const RecordCycle& c = cycles.at(number);
        EXPECT_EQ(c.name, p["name"].toString());
        const QString date = p["date"].toString();
        // An empty manifest date means the cycle must carry an invalid QDateTime.
        if (date.isEmpty()) {
            EXPECT_FALSE(c.date.isValid());
            sawUndated = true;
        } else {
            EXPECT_EQ(c.date.toString("yyyy-MM-ddThh:mm:ss.zzz"), date);
        }
        EXPECT_NEAR(c.end, p["end"].toDouble(), 1e-6);
        const QJsonArray files = p["files"].toArray();
        ASSERT_EQ(c.files.size(), std::size_t(files.size()));
        // Files are compared in the manifest's order by stepping an iterator through the cycle's
        // own file list alongside.
        auto file = c.files.begin();
        for (const QJsonValue& f : files) {
            const QJsonObject pf = f.toObject();
            const RecordInfo& info = file->recordInfo();
            // section('/', -1) keeps only the part after the last slash, the file name.
            EXPECT_EQ(info.path.section('/', -1), pf["name"].toString());
            EXPECT_EQ(info.recordCount, pf["records"].toInt());
            EXPECT_NEAR(info.start, pf["start"].toDouble(), 1e-6);
            EXPECT_NEAR(info.end, pf["end"].toDouble(), 1e-6);
            // A file opens a new cycle exactly when the manifest calls it undated.
            EXPECT_EQ(info.newCycle, !pf["dated"].toBool());
            // An undated file whose info still holds a valid date counts as repaired.
            if (!pf["dated"].toBool() && info.date.isValid())
                sawRepair = true;
            (pf["byteOrder"].toString() == "big" ? sawBig : sawLittle) = true;
            ++file;
        }
    }
    EXPECT_TRUE(sawRepair);
    EXPECT_TRUE(sawUndated);
    EXPECT_TRUE(sawBig && sawLittle);
    // The text file beside the records is not one of them.
    EXPECT_EQ(CardContainer::instance().files.count("CARDINFO.TXT"), 0u);
}

// Every identifier of the table is on the card with the node, data type and
// rate the table gives, in both byte orders.
TEST_F(SampleCardTest, FramesFollowTheParameterTable)
{
    // Only cycles 0 and 1 are checked frame by frame.
    for (std::uint32_t number : {0u, 1u}) {
        SCOPED_TRACE(number);
        const RecordData data = load(number);
        const double span = cycle(int(number))["end"].toDouble();
        for (const samplecard::SampleParameter& p : samplecard::kSampleParameters) {
            SCOPED_TRACE(p.name);
            auto it = data.ids.find(p.canId);
            ASSERT_NE(it, data.ids.end());
            const auto& entries = it->second.entries;
            // The rate is records per second over the cycle's end time, allowed 5% off; e.g. 10 Hz
            // over 600 s expects 6000 records within 300.
            EXPECT_NEAR(entries.size() / span, p.rateHz, p.rateHz * 0.05);
            for (const RecordEntry& e : entries) {
                // Payload byte 0 must be the node id and byte 1 the data type code, for every
                // single frame.
                ASSERT_EQ(e.data[0], p.nodeId);
                ASSERT_EQ(e.data[1], p.dataTypeCode);
                ASSERT_EQ(e.kind, 2);
            }
        }
        // Within every identifier the stamps must rise strictly, so no two records share a time.
        for (const auto& [id, list] : data.ids)
            for (std::size_t i = 1; i < list.entries.size(); ++i)
                ASSERT_GT(list.entries[i].time, list.entries[i - 1].time) << id;
    }
}

// Flight detection works from ground speed: cycle 1 must hold exactly two
// clear spells above 50 km/h, from the take-off roll to the roll-out, and
// the other cycles none.
TEST_F(SampleCardTest, GroundSpeedMakesTheFlightsOfThePlan)
{
    for (const QJsonValue& value : manifest["cycles"].toArray()) {
        const QJsonObject p = value.toObject();
        SCOPED_TRACE(p["number"].toInt());
        RecordData data = load(std::uint32_t(p["number"].toInt()));
        std::vector<std::pair<double, double>> spells;
        bool fast = false;
        // Identifier 1039 carries ground speed in tenths of km/h.
        for (const RecordEntry& e : data.ids[1039].entries) {
            const double speed = be16(e) * 0.1;
            // Hysteresis: a spell opens above 50 and stays open down to 40, so readings of 55, 45,
            // 39 open a spell, keep it, then close it; reopening needs over 50 again.
            if (!fast && speed > 50.0)
                spells.push_back({e.time, e.time});
            fast = speed > 50.0 || (fast && speed >= 40.0);
            // While a spell is open its end moves to each sample, ending on the last one at 40 or
            // more.
            if (fast)
                spells.back().second = e.time;
        }
        const QJsonArray flights = p["flights"].toArray();
        ASSERT_EQ(spells.size(), std::size_t(flights.size()));
        for (int i = 0; i < flights.size(); ++i) {
            const QJsonObject f = flights[i].toObject();
            // Each spell must begin during the take-off roll, end during the roll-out and last
            // over two minutes.
            EXPECT_GT(spells[i].first, f["rollStart"].toDouble());
            EXPECT_LT(spells[i].first, f["liftOff"].toDouble());
            EXPECT_GT(spells[i].second, f["touchDown"].toDouble());
            EXPECT_LT(spells[i].second, f["rollOutEnd"].toDouble());
            EXPECT_GT(spells[i].second - spells[i].first, 120.0);
        }
    }
}

// Positions are degrees and minutes around the airfield, and the take-off
// roll starts at the runway threshold.
TEST_F(SampleCardTest, PositionsStayAroundTheAirfield)
{
    RecordData data = load(1);
    const QJsonObject field = manifest["airfield"].toObject();
    const double lat0 = field["latitude"].toDouble(), lon0 = field["longitude"].toDouble();
    // Identifiers 1036 and 1037 are latitude and longitude; equal counts let them pair up by
    // index.
    const auto& lats = data.ids[1036].entries;
    const auto& lons = data.ids[1037].entries;
    ASSERT_EQ(lats.size(), lons.size());
    const double rollStart = cycle(1)["flights"].toArray()[0].toObject()["rollStart"].toDouble();
    double nearest = 1e9;
    for (std::size_t i = 0; i < lats.size(); ++i) {
        // 111120 m per degree is 60 nautical miles of 1852 m; east distances shrink by the cosine
        // of the latitude.
        const double north = (degreesFromMinutes(lats[i]) - lat0) * 111120.0;
        const double east = (degreesFromMinutes(lons[i]) - lon0) * 111120.0 * std::cos(lat0 * M_PI / 180.0);
        ASSERT_LT(std::hypot(north, east), 15000.0) << lats[i].time;
        // Among fixes within 0.2 s of the roll start, the closest must lie within 30 m of the
        // airfield reference.
        if (std::fabs(lats[i].time - rollStart) < 0.2)
            nearest = std::min(nearest, std::hypot(north, east));
    }
    EXPECT_LT(nearest, 30.0);
}
