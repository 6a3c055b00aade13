// The streaming CSV writer gives, byte for byte, the file of the writer that
// built the whole table in memory (CsvReference), and leaves the profile's
// coordinate filter where that one did: on the sample card's cycles, a
// flight and all its files at once (lists whose stamps run backwards), on a
// generated long cycle, in both unit systems, at several resolutions and
// separators, and on records made to hit the coordinate filter.
#include "CardContainer.h"
#include "CsvReference.h"
#include "ExportCsv.h"
#include "Profile.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace QARN;

namespace {

std::string contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

// Where two long texts part, for a readable failure.
::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    return ::testing::AssertionFailure() << "files of " << expected.size() << " and " << actual.size()
                                         << " bytes part at byte " << at << ":\n  expected ..."
                                         << expected.substr(from, 120) << "\n  written  ..." << actual.substr(from, 120);
}

// What the coordinate filter holds: a position far from every fix decodes
// to the last value kept (once five fixes were taken).
std::string filterState()
{
    Profile& profile = Profile::instance();
    std::string state;
    for (const char* role : {"Latitude", "Longitude"}) {
        const ProfileParameter p = profile.getParameterFromQarnType(QString::fromLatin1(role));
        RecordEntry probe;
        probe.data[1] = 2;
        const float far = 100.0f;  // one degree, minutes 0
        std::uint32_t bits;
        std::memcpy(&bits, &far, 4);
        for (int i = 0; i < 4; ++i)
            probe.data[4 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
        int s = 0;
        QColor colour;
        state += profile.getDataString(probe, p, s, colour).toStdString() + " ";
    }
    return state;
}

class CsvAgainstReference : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString base = QString::fromStdString(testpaths::binaryDir()) + "/sample";
        Profile& profile = Profile::instance();
        ASSERT_TRUE(profile.loadProfile(base + "/Profile.xml")) << "build the sample_profile target first";
        profile.setCurrentVariant(QStringLiteral("V2"));
        sampleCard = base + "/card";
        options.exportDir = dir.path().toStdString();
    }
    void TearDown() override { Profile::instance().setCurrentUnit(UnitMetric); }

    // Both writers on the working set from the same filter state; the files
    // and the filter states after them must agree.
    void expectSameExport(const char* title)
    {
        SCOPED_TRACE(title);
        RecordData& data = card.recordData();
        Profile& profile = Profile::instance();

        profile.resetCoordinates();
        options.exportFile = "reference.csv";
        csvreference::ReferenceCsv reference;
        ASSERT_TRUE(reference.exportData(data, options));
        const std::string referenceState = filterState();

        profile.resetCoordinates();
        options.exportFile = "streamed.csv";
        ExportCsv streamed;
        ASSERT_TRUE(streamed.exportData(data, options));
        EXPECT_EQ(filterState(), referenceState);

        const std::string expected = contents(dir.filePath("reference.csv"));
        EXPECT_GT(expected.size(), 40u);
        EXPECT_TRUE(sameBytes(expected, contents(dir.filePath("streamed.csv"))));
        ++compared;
    }

    // The options worth telling apart.
    void expectSameExports()
    {
        const struct {
            bool all;
            std::uint32_t resolution;
            char separator;
        } cases[] = {{true, 100, ';'}, {false, 10, ','}, {true, 1000, '|'}};
        for (const auto& c : cases) {
            options.allParameter = c.all;
            options.resolution = c.resolution;
            options.limiter = c.separator;
            expectSameExport(("resolution " + std::to_string(c.resolution) + (c.all ? ", all" : ", ticked")).c_str());
        }
    }

    void tick(int count)
    {
        int n = 0;
        for (auto& device : Profile::instance().data().devices)
            for (auto& p : device.second.parameters)
                p.second.selected = n++ % 3 == 0 && n <= 3 * count;
    }

    CardContainer& card = CardContainer::instance();
    QTemporaryDir dir;
    QString sampleCard;
    CsvExportOptions options;
    int compared = 0;
};

} // namespace

TEST_F(CsvAgainstReference, SampleCardCyclesFlightAndAllFiles)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(card.readContainer(sampleCard));
    tick(8);
    for (const auto& [number, cycle] : card.recordCycles()) {
        ASSERT_TRUE(card.loadCycle(number, -1));
        expectSameExport(("cycle " + std::to_string(number)).c_str());
        if (!card.cycles.at(number).flights.empty()) {
            ASSERT_TRUE(card.loadCycle(number, 0));
            expectSameExports();
        }
    }
    // All files at once, the last first: every list runs backwards.
    std::list<QString> paths;
    for (const auto& [name, file] : card.recordFiles())
        paths.push_front(file.recordInfo().path);
    ASSERT_TRUE(card.loadFiles(paths));
    options.allParameter = true;
    options.resolution = 100;
    expectSameExport("all files");
    Profile::instance().setCurrentUnit(UnitImperial);
    options.allParameter = false;
    expectSameExport("all files, imperial");
    testing::internal::GetCapturedStdout();
    EXPECT_GE(compared, 8);
}

TEST_F(CsvAgainstReference, GeneratedCycle)
{
    const QString cardDir = dir.filePath("large");
    ASSERT_EQ(QProcess::execute(QStringLiteral(QARN_SAMPLECARD), {"--large", "100000", "--out", cardDir}), 0);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(card.readContainer(cardDir));
    ASSERT_EQ(card.cycles.size(), 1u);
    ASSERT_TRUE(card.loadCycle(card.cycles.begin()->first, -1));
    tick(12);
    options.allParameter = true;
    options.resolution = 100;
    options.limiter = ';';
    expectSameExport("all parameters");
    options.allParameter = false;
    Profile::instance().setCurrentUnit(UnitImperial);
    expectSameExport("ticked, imperial");
    testing::internal::GetCapturedStdout();
}

// Records made for the corners: positions that jump (the filter holds them
// back), several records in one grid point, a list out of time order and
// columns without records.
TEST_F(CsvAgainstReference, FilterJumpsAndRecordsOutOfOrder)
{
    Profile& profile = Profile::instance();
    const ProfileParameter latitude = profile.getParameterFromQarnType(QStringLiteral("Latitude"));
    const ProfileParameter longitude = profile.getParameterFromQarnType(QStringLiteral("Longitude"));
    RecordData& data = card.recordData();
    data = RecordData();
    auto frame = [](std::uint32_t id, double t, float value) {
        RecordEntry e;
        e.canId = id;
        e.data[1] = 2;
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            e.data[4 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
        e.time = t;
        e.tenths = tenthsOf(t);
        return e;
    };
    const float lat[] = {4730.0f, 4730.1f, 4730.2f, 4730.3f, 4730.4f, 5030.0f, 4730.5f, 4731.0f, 0.0f, 4731.1f};
    for (int i = 0; i < 10; ++i) {
        data.ids[static_cast<std::uint32_t>(latitude.canId)].entries.push_back(frame(latitude.canId, 1.0 + 0.04 * i, lat[i]));
        data.ids[static_cast<std::uint32_t>(longitude.canId)].entries.push_back(
            frame(longitude.canId, 3.0 - 0.2 * i, i == 4 ? 1900.0f : 1215.0f + 0.1f * i));
    }
    data.ids[static_cast<std::uint32_t>(longitude.canId)].ordered = false;
    data.ids[static_cast<std::uint32_t>(latitude.canId)].ordered = true;
    options.allParameter = true;
    for (const std::uint32_t resolution : {100u, 10u, 1000u}) {
        options.resolution = resolution;
        expectSameExport(("resolution " + std::to_string(resolution)).c_str());
    }
}
