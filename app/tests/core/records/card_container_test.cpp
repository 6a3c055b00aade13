#include "CardContainer.h"
#include "Kernel.h"
#include "RecordBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace QARN;
using namespace recordbytes;

namespace {

class CardContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(dir.isValid());
    }

    // The kernel outlives the test: leave no main window or sink pointing
    // into this test's stack.
    void TearDown() override
    {
        Kernel::instance().mainWindow = nullptr;
        Kernel::instance().progressSink = nullptr;
    }

    // A record file whose last record lies at `end` seconds; undated when
    // `date` is invalid.
    void card(const char* name, const QDateTime& date, double end, bool big = false)
    {
        ASSERT_TRUE(writeFile(path(name), simpleFile(big, headerDated(date), 2, end - 0.1)));
    }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, file] : CardContainer::instance().recordFiles())
            names.push_back(name.toStdString());
        return names;
    }

    QTemporaryDir dir;
};

const QDateTime kDate(QDate(2024, 5, 17), QTime(10, 0, 0));

} // namespace

TEST_F(CardContainerTest, ListsRecordFilesBySuffix)
{
    for (const char* name : {"A.CAN", "b.can", "c.jnb", "d.Can", "e.CAN.bak", "CAN", ".f.CAN"})
        card(name, kDate, 10.0);
    ASSERT_EQ(::mkdir(path("g.CAN").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(path("A.CAN").c_str(), path("link.can").c_str()), 0);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(CardContainer::instance().readContainer(dir.path()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CardContainer::readContainer: Path <" + dir.path().toStdString() + "> NrFiles 7\n"),
              std::string::npos) << out;
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"A.CAN", "CAN", "b.can", "c.jnb", "link.can"}));
    EXPECT_EQ(CardContainer::instance().files.at("b.can").recordInfo().path.toStdString(), path("b.can"));
}

TEST_F(CardContainerTest, OrdersFilesByCharacterCode)
{
    card("a.CAN", kDate, 1.0);
    card("B.CAN", kDate, 1.0);
    card("_.CAN", kDate, 1.0);
    ASSERT_TRUE(CardContainer::instance().readContainer(dir.path()));
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"B.CAN", "_.CAN", "a.CAN"}));
}

// Undated files open power cycles and are dated back from their successor.
TEST_F(CardContainerTest, RepairsDatesAndNumbersCycles)
{
    const QDateTime d = kDate;
    const QDateTime none;
    struct Expect {
        std::uint32_t number;
        const char* name;
        QDateTime date;
        std::vector<std::string> files;
        double end;
    };
    const struct Case {
        const char* title;
        std::vector<std::pair<const char*, std::pair<QDateTime, double>>> files;
        std::vector<Expect> cycles;
    } cases[] = {
        {"dated, undated, dated",
         {{"X.CAN", {d.addSecs(-3600), 100.0}}, {"Y.CAN", {none, 50.0}}, {"Z.CAN", {d, 70.0}}},
         {{0, "", d.addSecs(-3600), {"X.CAN"}, 100.0}, {1, "Cycle 1", d.addSecs(-50), {"Y.CAN", "Z.CAN"}, 70.0}}},
        {"two undated before a dated one",
         {{"Y1.CAN", {none, 30.0}}, {"Y2.CAN", {none, 40.5}}, {"Z.CAN", {d, 20.0}}},
         {{1, "Cycle 1", none, {"Y1.CAN"}, 30.0}, {2, "Cycle 2", d.addMSecs(-40500), {"Y2.CAN", "Z.CAN"}, 20.0}}},
        {"undated last file",
         {{"A.CAN", {d, 10.0}}, {"B.CAN", {none, 12.0}}},
         {{0, "", d, {"A.CAN"}, 10.0}, {1, "Cycle 1", none, {"B.CAN"}, 12.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir card;
        for (const auto& [name, fact] : c.files) {
            ASSERT_TRUE(writeFile(card.filePath(name).toStdString(),
                                  simpleFile(true, headerDated(fact.first), 3, fact.second - 0.2)));
        }
        CardContainer& cc = CardContainer::instance();
        ASSERT_TRUE(cc.readContainer(card.path()));
        const auto cycles = cc.recordCycles();
        ASSERT_EQ(cycles.size(), c.cycles.size());
        for (const Expect& e : c.cycles) {
            SCOPED_TRACE(e.number);
            ASSERT_EQ(cycles.count(e.number), 1u);
            const RecordCycle& cycle = cycles.at(e.number);
            EXPECT_EQ(cycle.name.toStdString(), e.name);
            EXPECT_EQ(cycle.date.isValid(), e.date.isValid());
            if (e.date.isValid()) {
                EXPECT_EQ(cycle.date, e.date) << cycle.date.toString(Qt::ISODateWithMs).toStdString();
            }
            std::vector<std::string> names;
            for (const RecordFile& f : cycle.files)
                names.push_back(f.recordInfo().path.section('/', -1).toStdString());
            EXPECT_EQ(names, e.files);
            EXPECT_NEAR(cycle.end, e.end, 1e-9);
            EXPECT_TRUE(cycle.flights.empty());
        }
        // Undated files keep their newCycle mark after the repair.
        for (const auto& [name, fact] : c.files)
            EXPECT_EQ(cc.files.at(name).recordInfo().newCycle, !fact.first.isValid()) << name;
    }
}

// A file too short for a header is kept, undated, and opens a cycle.
TEST_F(CardContainerTest, KeepsBrokenFilesAsUndated)
{
    card("A.CAN", kDate, 10.0);
    ASSERT_TRUE(writeFile(path("B.CAN"), {0xBA, 0xAB, 0x01}));
    card("C.CAN", kDate.addSecs(3600), 30.0);
    CardContainer& cc = CardContainer::instance();
    ASSERT_TRUE(cc.readContainer(dir.path()));
    const RecordInfo& broken = cc.files.at("B.CAN").recordInfo();
    EXPECT_TRUE(broken.newCycle);
    EXPECT_LT(broken.recordCount, 1);
    // Its end is 0: dated back by nothing from its successor.
    EXPECT_EQ(broken.date, kDate.addSecs(3600));
    ASSERT_EQ(cc.cycles.size(), 2u);
    EXPECT_EQ(cc.cycles.at(1).files.size(), 2u);
}

TEST_F(CardContainerTest, ReportsScanProgress)
{
    std::vector<int> reports;
    Kernel::instance().mainWindow = reinterpret_cast<DialogMain*>(&reports);
    Kernel::instance().progressSink = [&reports](int p) { reports.push_back(p); };
    for (const char* name : {"a.CAN", "b.CAN", "c.CAN", "notes.txt"})
        card(name, kDate, 2.0);
    ASSERT_TRUE(CardContainer::instance().readContainer(dir.path()));
    // Record reads report nothing for two records; the scan 0, 25, 50, 75, 100.
    EXPECT_EQ(reports, (std::vector<int>{0, 25, 50, 75, 100}));
}

TEST_F(CardContainerTest, MissingDirectoryChangesNothing)
{
    card("a.CAN", kDate, 2.0);
    CardContainer& cc = CardContainer::instance();
    ASSERT_TRUE(cc.readContainer(dir.path()));
    cc.data.start = 42.0;
    EXPECT_FALSE(cc.readContainer(dir.filePath("nowhere")));
    EXPECT_EQ(cc.path, dir.path());
    EXPECT_EQ(cc.files.size(), 1u);
    EXPECT_EQ(cc.cycles.size(), 1u);
    EXPECT_EQ(cc.data.start, 42.0);

    // A second card replaces files and cycles but leaves the loaded data.
    QTemporaryDir other;
    ASSERT_TRUE(cc.readContainer(other.path()));
    EXPECT_TRUE(cc.files.empty());
    EXPECT_TRUE(cc.cycles.empty());
    EXPECT_EQ(cc.data.start, 42.0);
}

TEST_F(CardContainerTest, NameIsTheLastPathElement)
{
    CardContainer& cc = CardContainer::instance();
    ASSERT_TRUE(cc.readContainer(dir.path()));
    EXPECT_EQ(cc.name(), dir.path().section('/', -1));
    ASSERT_TRUE(cc.readContainer(dir.path() + "/"));
    EXPECT_EQ(cc.name(), QString());
}

TEST_F(CardContainerTest, ClearEmptiesOnlyTheFiles)
{
    card("a.CAN", kDate, 2.0);
    CardContainer& cc = CardContainer::instance();
    ASSERT_TRUE(cc.readContainer(dir.path()));
    cc.clear();
    EXPECT_TRUE(cc.files.empty());
    EXPECT_EQ(cc.cycles.size(), 1u);
    cc.calcCycles();
    EXPECT_TRUE(cc.cycles.empty());
}
