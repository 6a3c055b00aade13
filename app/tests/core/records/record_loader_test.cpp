// Loading on several threads gives the data set of loading on one, and both
// give what reading the files one after the other does: every list's
// records in order, its last record, index and order flag, the counts,
// times, flights, statistics and path. On the sample card: both byte
// orders, kind lists, undated files, two flights.
#include "CardContainer.h"
#include "Kernel.h"
#include "Profile.h"
#include "RecordBytes.h"
#include "RecordLoader.h"
#include "StampLimits.h"
#include "TestPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace QARN;

namespace {

::testing::AssertionResult sameEntry(const RecordEntry& a, const RecordEntry& b)
{
    const bool same = std::memcmp(a.data, b.data, sizeof a.data) == 0 && a.byte8 == b.byte8 && a.byte9 == b.byte9
        && a.kind == b.kind && a.canId == b.canId && a.word16 == b.word16 && a.word18 == b.word18
        && a.stampHigh == b.stampHigh && a.stampLow == b.stampLow
        && std::memcmp(&a.time, &b.time, sizeof a.time) == 0 && a.tenths == b.tenths && a.flag == b.flag;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "records differ: id " << a.canId << " at " << a.time << " s against id "
                                         << b.canId << " at " << b.time << " s";
}

// Every list of the two sets, record by record. `withIndex`: also the
// index and order flag.
void expectSameLists(const RecordData& expected, const RecordData& actual, bool withIndex)
{
    ASSERT_EQ(expected.ids.size(), actual.ids.size());
    for (auto e = expected.ids.begin(), a = actual.ids.begin(); e != expected.ids.end(); ++e, ++a) {
        ASSERT_EQ(e->first, a->first);
        SCOPED_TRACE("list " + std::to_string(e->first));
        const RecordIdList& el = e->second;
        const RecordIdList& al = a->second;
        ASSERT_EQ(el.entries.size(), al.entries.size());
        for (std::size_t j = 0; j < el.entries.size(); ++j)
            ASSERT_TRUE(sameEntry(el.entries[j], al.entries[j])) << "record " << j;
        EXPECT_TRUE(sameEntry(el.last, al.last)) << "last record";
        if (withIndex) {
            EXPECT_EQ(el.index, al.index);
            EXPECT_EQ(el.ordered, al.ordered);
        }
    }
}

void expectSameFlight(const RecordFlight& e, const RecordFlight& a)
{
    EXPECT_EQ(e.date, a.date);
    EXPECT_EQ(e.valid, a.valid);
    const double RecordFlight::*fields[] = {
        &RecordFlight::takeOff, &RecordFlight::landing, &RecordFlight::takeOffDetect, &RecordFlight::landingDetect,
        &RecordFlight::altitudeMin, &RecordFlight::altitudeMax, &RecordFlight::climbTotal, &RecordFlight::climbRate,
        &RecordFlight::descendRate, &RecordFlight::groundSpeedMax, &RecordFlight::fuelLaneA, &RecordFlight::fuelLaneB,
        &RecordFlight::fuelTotal, &RecordFlight::timePer100m, &RecordFlight::fuelPer100m,
        &RecordFlight::takeOffDistance, &RecordFlight::takeOffDistance15m,
    };
    for (const auto field : fields)
        EXPECT_EQ(std::memcmp(&(e.*field), &(a.*field), sizeof(double)), 0) << e.*field << " against " << a.*field;
}

void expectSameDataSet(const RecordData& expected, const RecordData& actual)
{
    expectSameLists(expected, actual, true);
    EXPECT_EQ(expected.entryCount, actual.entryCount);
    EXPECT_EQ(expected.start, actual.start);
    EXPECT_EQ(expected.end, actual.end);
    EXPECT_EQ(expected.date, actual.date);
    expectSameFlight(expected.flight, actual.flight);
    ASSERT_EQ(expected.flightPath.size(), actual.flightPath.size());
    for (std::size_t k = 0; k < expected.flightPath.size(); ++k)
        ASSERT_EQ(std::memcmp(&expected.flightPath[k], &actual.flightPath[k], sizeof(FlightPathPoint)), 0) << "point " << k;
    EXPECT_EQ(expected.pathIndex, actual.pathIndex);
}

class RecordLoaderSampleCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString base = QString::fromStdString(testpaths::binaryDir()) + "/sample";
        Profile& profile = Profile::instance();
        ASSERT_TRUE(profile.loadProfile(base + "/Profile.xml")) << "build the sample_profile target first";
        profile.setCurrentVariant(QStringLiteral("V2"));
        ASSERT_TRUE(card.readContainer(base + "/card")) << "build the sample_card target first";
        ASSERT_GE(card.cycles.size(), 3u);
    }
    void TearDown() override { card.loadThreads = 0; }

    // Every whole cycle and each of its flights, then all files as raw
    // files, with `threads` filing threads.
    struct Loads {
        std::vector<RecordData> sets;
        std::vector<std::vector<RecordFlight>> flights;
    };
    Loads loadAll(int threads)
    {
        card.loadThreads = threads;
        // A whole load clears only the flight's valid flag: each round
        // starts from the same flight.
        card.data.flight = RecordFlight();
        Loads loads;
        for (const auto& [number, cycle] : card.cycles) {
            EXPECT_TRUE(card.loadCycle(number, -1));
            loads.sets.push_back(card.data);
            const std::vector<RecordFlight> flights = card.cycles.at(number).flights;
            loads.flights.push_back(flights);
            for (std::size_t f = 0; f < flights.size(); ++f) {
                EXPECT_TRUE(card.loadCycle(number, static_cast<std::int32_t>(f)));
                loads.sets.push_back(card.data);
            }
        }
        std::list<QString> paths;
        for (const auto& [name, file] : card.files)
            paths.push_back(file.recordInfo().path);
        EXPECT_TRUE(card.loadFiles(paths));
        loads.sets.push_back(card.data);
        return loads;
    }

    CardContainer& card = CardContainer::instance();
};

} // namespace

TEST_F(RecordLoaderSampleCard, ThreadsGiveTheDataSetOfOne)
{
    const Loads one = loadAll(1);
    ASSERT_GE(one.sets.size(), card.cycles.size() + 3);  // the cycle with two flights
    for (const int threads : {2, 3, 7}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Loads many = loadAll(threads);
        ASSERT_EQ(many.sets.size(), one.sets.size());
        for (std::size_t k = 0; k < one.sets.size(); ++k) {
            SCOPED_TRACE("load " + std::to_string(k));
            expectSameDataSet(one.sets[k], many.sets[k]);
        }
        for (std::size_t c = 0; c < one.flights.size(); ++c) {
            ASSERT_EQ(one.flights[c].size(), many.flights[c].size());
            for (std::size_t f = 0; f < one.flights[c].size(); ++f)
                expectSameFlight(one.flights[c][f], many.flights[c][f]);
        }
    }
}

// The loader against the file reader itself, file by file into one set,
// with the index of a separate pass over the records.
TEST_F(RecordLoaderSampleCard, ListsAreThoseOfTheFileReader)
{
    std::vector<RecordFile*> files;
    RecordData reference;
    testing::internal::CaptureStdout();
    for (auto& [name, file] : card.files) {
        files.push_back(&file);
        RecordFile copy = file;
        copy.readRecordData(reference);
    }
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        RecordData loaded;
        loaded.end = 5000.0;
        RecordLoader loader(loaded, threads);
        const auto loads = loader.read(files, loaded.end);
        loader.finishIndex();
        ASSERT_EQ(loads.size(), files.size());
        std::int64_t read = 0;
        for (const auto& load : loads) {
            EXPECT_TRUE(load.opened);
            EXPECT_EQ(load.read, load.records);
            read += load.read;
        }
        EXPECT_EQ(loaded.entryCount, reference.entryCount);
        EXPECT_EQ(read, reference.entryCount);
        expectSameLists(reference, loaded, false);

        // The index built while filing is the one a pass builds.
        CardContainer& c = CardContainer::instance();
        c.data = loaded;
        c.calcIndex();
        expectSameLists(c.data, loaded, true);
    }
    testing::internal::GetCapturedStdout();
}

// Files of several windows each, in both byte orders, whose records the
// threads must share out: the kind lists, records filed under the kind
// lists' own identifiers (kind 0 under 0x7FFFFFFF: filed there twice), an
// identifier that first appears after the records the loader samples, and
// stamps that step back now and then. Any number of threads files what the
// file reader reads, list by list in its order.
TEST(RecordLoaderThreads, KindListsAndLateIdentifiersOnAnyNumberOfThreads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Source {
        std::uint32_t id;
        std::uint16_t kind;
    };
    const Source sources[] = {{0x7FFFFFFFu, 0}, {0x7FFFFFFEu, 1}, {0x7FFFFFFEu, 0}, {1039, 0}, {1040, 1},
                              {1041, 2},        {1042, 2},        {1043, 7},        {1044, 2}, {1045, 1}};
    std::vector<RecordFile> files(2);
    for (std::size_t n = 0; n < files.size(); ++n) {
        const bool big = n == 1;
        recordbytes::Writer w(big);
        std::vector<std::uint8_t> bytes = w.header(recordbytes::Header());
        for (int i = 0; i < 70000; ++i) {
            recordbytes::Record r;
            const Source& from = sources[static_cast<std::size_t>(i) % std::size(sources)];
            r.canId = i > 60000 && i % 7 == 0 ? 2000 + static_cast<std::uint32_t>(n) : from.id;
            r.kind = from.kind;
            r.data[4] = static_cast<std::uint8_t>(i);
            r.data[5] = static_cast<std::uint8_t>(i >> 8);
            recordbytes::setTime(r, 10.0 + 0.01 * i - (i % 500 == 0 ? 3.0 : 0.0) + 1000.0 * static_cast<double>(n));
            w.append(bytes, r);
        }
        const std::string path = dir.filePath(QString("F%1.CAN").arg(n)).toStdString();
        ASSERT_TRUE(recordbytes::writeFile(path, bytes));
        files[n].readRecordInfo(QString::fromStdString(path));
    }
    RecordData reference;
    testing::internal::CaptureStdout();
    for (RecordFile file : files)
        file.readRecordData(reference);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(reference.entryCount, 140000);
    ASSERT_EQ(reference.ids.count(2000) + reference.ids.count(2001), 2u);

    for (const int threads : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<RecordFile> copies = files;
        std::vector<RecordFile*> order;
        for (RecordFile& file : copies)
            order.push_back(&file);
        RecordData loaded;
        RecordLoader loader(loaded, threads);
        const auto loads = loader.read(order, 2000.0);
        loader.finishIndex();
        EXPECT_EQ(loader.threads(), threads);
        for (const auto& load : loads)
            EXPECT_EQ(load.read, 70000);
        EXPECT_EQ(loaded.entryCount, reference.entryCount);
        expectSameLists(reference, loaded, false);
    }
}

namespace {

// A file of `count` records of ten identifiers at 0.01 s spacing.
RecordFile writeTenIdentifiers(const QTemporaryDir& dir, const QString& name, int count)
{
    recordbytes::Writer w(false);
    std::vector<std::uint8_t> bytes = w.header(recordbytes::Header());
    for (int i = 0; i < count; ++i) {
        recordbytes::Record r;
        r.canId = 1039 + static_cast<std::uint32_t>(i % 10);
        r.kind = static_cast<std::uint16_t>(i % 3);
        recordbytes::setTime(r, 0.01 * i);
        w.append(bytes, r);
    }
    const std::string path = dir.filePath(name).toStdString();
    EXPECT_TRUE(recordbytes::writeFile(path, bytes));
    RecordFile file;
    file.readRecordInfo(QString::fromStdString(path));
    return file;
}

// Threads of this process at the moment.
int threadsNow()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace

// A load reserves index slots by its records: with the end said to lie in
// 18,000 years (a corrupt stamp), no list of a file of a thousand records
// takes more than sixteen slots per record of the load until the end is
// settled, not a million, on one thread and on several.
TEST(RecordLoaderThreads, SmallLoadReservesIndexByItsRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RecordFile file = writeTenIdentifiers(dir, "S.CAN", 1000);
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        RecordFile copy = file;
        RecordData loaded;
        RecordLoader loader(loaded, threads);
        testing::internal::CaptureStdout();
        loader.read({&copy}, 5.8e11);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(loaded.ids.size(), 12u);  // ten identifiers and the two kind lists
        for (const auto& [id, list] : loaded.ids)
            EXPECT_LE(list.index.capacity(), stamps::indexSlots(5.8e11, 1000)) << "list " << id;
        loaded.end = 9.99;
        loader.finishIndex();
        for (const auto& [id, list] : loaded.ids)
            EXPECT_EQ(list.index.size(), stamps::indexSlots(9.99, list.entries.size())) << "list " << id;
    }
}

// Starting threads costs more than filing a small load: with three filing
// threads asked for, a load of a thousand records runs on the calling
// thread alone, and one of seventy thousand on three. The threads are
// counted while the calling thread reports progress.
TEST(RecordLoaderThreads, SmallLoadsStartNoThreads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int records;
        int helpers;  // threads started besides the calling one
    } cases[] = {{1000, 0}, {70000, 2}};
    Kernel& kernel = Kernel::instance();
    int window = 0;
    kernel.mainWindow = reinterpret_cast<DialogMain*>(&window);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records");
        RecordFile file = writeTenIdentifiers(dir, QString("T%1.CAN").arg(c.records), c.records);
        const int before = threadsNow();
        int most = 0;
        kernel.progressSink = [&most](int) { most = std::max(most, threadsNow()); };
        RecordData loaded;
        RecordLoader loader(loaded, 3);
        testing::internal::CaptureStdout();
        const auto loads = loader.read({&file}, 1000.0);
        testing::internal::GetCapturedStdout();
        kernel.progressSink = nullptr;
        EXPECT_EQ(loader.threads(), 3);
        EXPECT_EQ(loads.front().read, c.records);
        // A sanitizer may add a thread of its own to the first ones started.
        if (c.helpers == 0) {
            EXPECT_EQ(most, before);
        } else {
            EXPECT_GE(most - before, c.helpers);
        }
    }
    kernel.mainWindow = nullptr;
}
