/*
 * Tests RecordFile, which reads a record file's header and record count with readRecordInfo and
 * then appends its records to a shared RecordData with readRecordData, together with the
 * FileProgress counter behind its progress reports. Each test builds a file byte by byte with the
 * recordbytes Writer, Header, Record and simpleFile helpers in a temporary directory, reads it
 * back and checks fields, byte order, times, counts and reported percentages. Here every
 * readRecordData call follows readRecordInfo on the same object. TZ is fixed to UTC so header
 * dates read alike everywhere, and the Kernel's window and sink are cleared after each test.
 */
#include "Kernel.h"
#include "RecordBytes.h"
#include "RecordFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace QARN;
using namespace recordbytes;

namespace {

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Header dates are built as local time; forcing UTC makes the expected QDateTime values
        // hold on any machine.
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

    // Every file lives in the fixture's temporary directory, which goes away with the fixture.
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    // Reads only the header and count into a fresh RecordFile; tests then call readRecordData on
    // the returned object to load the records.
    RecordFile readInfo(const std::string& file)
    {
        RecordFile f;
        f.readRecordInfo(QString::fromStdString(file));
        return f;
    }

    QTemporaryDir dir;
};

// Fake main window: the loaders never dereference it, they only check it.
DialogMain* fakeWindow()
{
    // A static int, so the address stays valid after the function returns and across tests.
    static int dummy;
    return reinterpret_cast<DialogMain*>(&dummy);
}

} // namespace

TEST_F(RecordFileTest, DefaultObjectIsEmpty)
{
    RecordFile f;
    EXPECT_TRUE(f.recordInfo().path.isEmpty());
    EXPECT_FALSE(f.recordInfo().date.isValid());
    EXPECT_EQ(f.recordInfo().start, 0.0);
    EXPECT_EQ(f.recordInfo().end, 0.0);
    EXPECT_EQ(f.recordInfo().recordCount, 0);
    EXPECT_FALSE(f.recordInfo().newCycle);
    EXPECT_FALSE(f.swapBytes);
}

// Both byte orders, and a first word that is neither mark, read the same
// fields; the frame's data bytes are never swapped.
TEST_F(RecordFileTest, ReadsEveryFieldInBothByteOrders)
{
    struct Case {
        const char* name;
        bool big;
        std::uint16_t mark;
        bool foreign;  // mark is garbage: fields still read as the other order
    };
    // The host's own order decides which case needs swapping: a file written in the host's order
    // needs none, the opposite order does.
    const bool little = hostIsLittle();
    const Case cases[] = {
        {"host.CAN", !little, 0xABBA, false},
        {"swapped.CAN", little, 0xABBA, false},
        {"foreign.CAN", little, 0x1234, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w(c.big);
        Header h;
        h.mark = c.mark;
        h.stampHigh = 0;
        h.stampLow = 32;
        std::vector<std::uint8_t> bytes = w.header(h);
        Record r;
        r.kind = 0x0203;
        r.canId = 0x0A0B0C0D;
        r.byte8 = 0xE8;
        r.byte9 = 0xE9;
        // Stamps count 32,000,000 ticks a second, as the 10 s stamp of 320000000 below shows, and
        // the high word is worth 2^32 ticks: high 1 and low 32 give 4294967328 ticks, 134.217728 s
        // plus 1 microsecond.
        r.stampHigh = 1;
        r.stampLow = 32;
        w.append(bytes, r);
        Record second = r;
        setTime(second, 12.34);
        second.canId = 0x40C;
        w.append(bytes, second);
        ASSERT_TRUE(writeFile(path(c.name), bytes));

        RecordFile f = readInfo(path(c.name));
        // The file in host order is read without swapping; the swapped file and the one with the
        // unknown mark are both read with swapping on.
        EXPECT_EQ(f.swapBytes, c.big == little || c.foreign);
        const RecordInfo& info = f.recordInfo();
        EXPECT_EQ(info.recordCount, 2);
        EXPECT_EQ(info.busType, 3);
        EXPECT_EQ(info.ecuSerial, 0x01020304u);
        EXPECT_STREQ(info.softwarePartA, "PARTA");
        EXPECT_STREQ(info.ecuType, "ECUTYPE");
        EXPECT_STREQ(info.engineSerial, "ENGSER");
        EXPECT_STREQ(info.engineType, "ENGTYPE");
        EXPECT_STREQ(info.softwarePartB, "PARTB");
        EXPECT_STREQ(info.dezSwVersion, "DEZ");
        EXPECT_EQ(info.date, QDateTime(QDate(2024, 5, 17), QTime(9, 12, 4), Qt::LocalTime));
        // start is the first record's time, not the header's own stamp of 1 microsecond, and end
        // is the second record's time.
        EXPECT_DOUBLE_EQ(info.start, 134.217728 + 1e-6);
        EXPECT_NEAR(info.end, 12.34, 1e-9);

        RecordData data;
        f.readRecordData(data);
        ASSERT_EQ(data.ids[0x0A0B0C0D].entries.size(), 1u);
        const RecordEntry& e = data.ids[0x0A0B0C0D].entries.front();
        EXPECT_EQ(std::vector<std::uint8_t>(e.data, e.data + 8), std::vector<std::uint8_t>(r.data, r.data + 8));
        EXPECT_EQ(e.byte8, 0xE8);
        EXPECT_EQ(e.byte9, 0xE9);
        EXPECT_EQ(e.kind, 0x0203);
        EXPECT_EQ(e.word16, 0x1617);
        EXPECT_EQ(e.word18, 0x1819);
        EXPECT_EQ(e.stampHigh, 1u);
        EXPECT_EQ(e.stampLow, 32u);
        EXPECT_DOUBLE_EQ(e.time, 134.217728 + 1e-6);
        EXPECT_EQ(e.flag, 0);
        EXPECT_EQ(data.ids[0x40C].entries.size(), 1u);
        // The entry's first 28 bytes mirror the stored record in host order.
        std::uint32_t id;
        // Bytes 12 to 15 of the entry hold the identifier in host order.
        std::memcpy(&id, reinterpret_cast<const unsigned char*>(&e) + 12, 4);
        EXPECT_EQ(id, 0x0A0B0C0Du);
    }
}

TEST_F(RecordFileTest, TenthsRoundToTheNearestTenth)
{
    const struct {
        double time;
        std::uint32_t tenths;
    } cases[] = {{12.34, 123}, {12.36, 124}, {0.0, 0}, {0.05, 1}};
    Writer w(!hostIsLittle());
    std::vector<std::uint8_t> bytes = w.header(Header{});
    for (const auto& c : cases) {
        Record r;
        setTime(r, c.time);
        w.append(bytes, r);
    }
    ASSERT_TRUE(writeFile(path("t.CAN"), bytes));
    RecordData data;
    RecordFile f = readInfo(path("t.CAN"));
    f.readRecordData(data);
    // A default Record is filed under 1039, so all four records land in this one list, in written
    // order.
    const auto& entries = data.ids[1039].entries;
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(entries[i].tenths, cases[i].tenths) << cases[i].time;
}

// Short files: the count comes from the size, a partial record is ignored,
// and header fields beyond the end read as zero.
TEST_F(RecordFileTest, CountsRecordsFromTheFileSize)
{
    Header h;
    h.stampLow = 320000000;  // 10 s
    // Five records after the 128-byte header; each case keeps only the first size bytes of this
    // file.
    const std::vector<std::uint8_t> full = simpleFile(true, h, 5);

    // The count is (size - 128) / 28, whole records after the header, truncated toward zero, so
    // short files give negative counts: 0 bytes give -128 / 28 = -4, 100 give -1, 127 give 0. 128
    // + 4 * 28 + 10 bytes hold four whole records and a part of a fifth, which is dropped; a count
    // of zero or below loads nothing.
    struct Case {
        const char* name;
        std::size_t size;
        int count;
        std::size_t loaded;
    } cases[] = {
        {"empty.CAN", 0, -4, 0},
        {"short.CAN", 100, -1, 0},
        {"almost.CAN", 127, 0, 0},
        {"header.CAN", 128, 0, 0},
        {"partial.CAN", 128 + 28 * 4 + 10, 4, 4},
        {"full.CAN", full.size(), 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path(c.name), std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size))));
        RecordFile f = readInfo(path(c.name));
        EXPECT_EQ(f.recordInfo().recordCount, c.count);
        RecordData data;
        f.readRecordData(data);
        EXPECT_EQ(data.ids[1039].entries.size(), c.loaded);
        EXPECT_EQ(data.entryCount, static_cast<int>(c.loaded));
    }

    RecordFile header = readInfo(path("header.CAN"));
    // With no whole record, start is the header's own stamp, 10 s, and end stays 0.
    EXPECT_DOUBLE_EQ(header.recordInfo().start, 10.0);
    EXPECT_EQ(header.recordInfo().end, 0.0);

    RecordFile partial = readInfo(path("partial.CAN"));
    // end comes from the last whole record, the fourth one.
    EXPECT_NEAR(partial.recordInfo().end, 1.3, 1e-9);

    // 100 bytes end inside software part B: it and everything after is empty.
    RecordFile shortFile = readInfo(path("short.CAN"));
    EXPECT_STREQ(shortFile.recordInfo().engineType, "ENGTYPE");
    EXPECT_STREQ(shortFile.recordInfo().softwarePartB, "");
    EXPECT_STREQ(shortFile.recordInfo().dezSwVersion, "");
    // The date fields lie within the first 100 bytes, so the date still forms.
    EXPECT_TRUE(shortFile.recordInfo().date.isValid());

    RecordFile empty = readInfo(path("empty.CAN"));
    EXPECT_FALSE(empty.recordInfo().date.isValid());
    EXPECT_EQ(empty.recordInfo().ecuSerial, 0u);
}

TEST_F(RecordFileTest, TextFieldsStopAtTheirFirstZero)
{
    Header h;
    h.texts[0] = "ABCDEFGHIJKLM";  // all 13 bytes used
    h.texts[1] = std::string("AB\0DEF", 6);
    // Text slot 0 is read as software part A, slot 1 as ECU type and slot 5 as the DEZ version, as
    // the checks below show.
    h.texts[5] = "1234567";
    ASSERT_TRUE(writeFile(path("x.CAN"), simpleFile(false, h, 0)));
    RecordFile f = readInfo(path("x.CAN"));
    EXPECT_STREQ(f.recordInfo().softwarePartA, "ABCDEFGHIJKLM");
    // A zero byte ends the field: AB, a zero, then DEF reads as AB alone.
    EXPECT_STREQ(f.recordInfo().ecuType, "AB");
    EXPECT_STREQ(f.recordInfo().dezSwVersion, "1234567");
}

TEST_F(RecordFileTest, HeaderDates)
{
    // Month 0 or 13, day 0, an all-zero date and 29 February of a non-leap year give no date at
    // all; an hour of 25 or a minute of 60 keeps the date and sets the time to midnight.
    const struct {
        int year, month, day, hour, minute, second;
        QDateTime expected;
    } cases[] = {
        {2024, 5, 17, 9, 12, 4, QDateTime(QDate(2024, 5, 17), QTime(9, 12, 4))},
        {2024, 0, 17, 9, 12, 4, QDateTime()},
        {2024, 13, 1, 0, 0, 0, QDateTime()},
        {2024, 5, 0, 0, 0, 0, QDateTime()},
        {0, 0, 0, 0, 0, 0, QDateTime()},
        {2023, 2, 29, 0, 0, 0, QDateTime()},
        {2024, 5, 17, 25, 0, 0, QDateTime(QDate(2024, 5, 17), QTime(0, 0))},
        {2024, 5, 17, 10, 60, 0, QDateTime(QDate(2024, 5, 17), QTime(0, 0))},
    };
    int i = 0;
    for (const auto& c : cases) {
        Header h;
        h.year = c.year;
        h.month = c.month;
        h.day = c.day;
        h.hour = c.hour;
        h.minute = c.minute;
        h.second = c.second;
        const std::string file = path(("d" + std::to_string(i++) + ".CAN").c_str());
        ASSERT_TRUE(writeFile(file, simpleFile(true, h, 1)));
        RecordFile f = readInfo(file);
        // Validity is always compared; the value only when a date is expected.
        EXPECT_EQ(f.recordInfo().date.isValid(), c.expected.isValid()) << file;
        if (c.expected.isValid()) {
            EXPECT_EQ(f.recordInfo().date, c.expected) << file;
        }
    }
}

// Kind 0 and 1 records are also filed under their pseudo-identifiers,
// without becoming those lists' last entry.
TEST_F(RecordFileTest, FilesKindsUnderPseudoIdentifiers)
{
    Writer w(false);
    std::vector<std::uint8_t> bytes = w.header(Header{});
    // Times run from 2 to 6 s, so kind 0 sits at 2 and 5 s and kind 1 at 3 s.
    const std::uint16_t kinds[] = {0, 1, 2, 0, 7};
    double t = 1.0;
    for (std::uint16_t kind : kinds) {
        Record r;
        r.kind = kind;
        r.canId = 0x40C;
        setTime(r, t += 1.0);
        w.append(bytes, r);
    }
    ASSERT_TRUE(writeFile(path("k.CAN"), bytes));
    RecordFile f = readInfo(path("k.CAN"));
    RecordData data;
    f.readRecordData(data);
    EXPECT_EQ(data.ids[0x40C].entries.size(), 5u);
    // All five also stay in their own identifier's list, whose last entry is the record at 6 s.
    EXPECT_DOUBLE_EQ(data.ids[0x40C].last.time, 6.0);
    ASSERT_EQ(data.ids[kKind0ListId].entries.size(), 2u);
    EXPECT_DOUBLE_EQ(data.ids[kKind0ListId].entries[0].time, 2.0);
    EXPECT_DOUBLE_EQ(data.ids[kKind0ListId].entries[1].time, 5.0);
    // The pseudo lists keep a default last entry, with time and identifier 0.
    EXPECT_EQ(data.ids[kKind0ListId].last.time, 0.0);
    EXPECT_EQ(data.ids[kKind0ListId].last.canId, 0u);
    ASSERT_EQ(data.ids[kKind1ListId].entries.size(), 1u);
    EXPECT_DOUBLE_EQ(data.ids[kKind1ListId].entries[0].time, 3.0);
    // Three lists: the identifier and the two pseudo-identifiers; kinds 2 and 7 get none of their
    // own.
    EXPECT_EQ(data.ids.size(), 3u);
}

// Reading appends to the data set; the file's times widen over every record
// read since the data set's count was last zero.
TEST_F(RecordFileTest, ReadingAppendsAndWidensTimes)
{
    ASSERT_TRUE(writeFile(path("a.CAN"), simpleFile(false, Header{}, 3, 5.0)));
    // b starts earlier, at 1.0 s, and is written in the other byte order.
    ASSERT_TRUE(writeFile(path("b.CAN"), simpleFile(true, Header{}, 2, 1.0)));
    RecordFile a = readInfo(path("a.CAN"));
    RecordFile b = readInfo(path("b.CAN"));
    RecordData data;
    a.readRecordData(data);
    EXPECT_EQ(data.entryCount, 3);
    EXPECT_DOUBLE_EQ(a.recordInfo().start, 5.0);
    EXPECT_NEAR(a.recordInfo().end, 5.2, 1e-9);
    b.readRecordData(data);
    EXPECT_EQ(data.entryCount, 5);
    // b's own range 1.0..1.1 against its previous 1.0..1.1: unchanged
    EXPECT_DOUBLE_EQ(b.recordInfo().start, 1.0);
    // Reading a again appends its three records once more instead of replacing them.
    a.readRecordData(data);
    EXPECT_EQ(data.entryCount, 8);
    ASSERT_EQ(data.ids[1039].entries.size(), 8u);
    // Entries keep reading order, not time order: a's three, then b's at indices 3 and 4, then a's
    // again from index 5.
    EXPECT_DOUBLE_EQ(data.ids[1039].entries[3].time, 1.0);
    EXPECT_DOUBLE_EQ(data.ids[1039].entries[5].time, 5.0);
}

// Percentages reach the main window only while one is registered.
TEST_F(RecordFileTest, ReportsWholePercentagesOncePerValue)
{
    std::vector<int> reports;
    // The sink captures this test's vector; TearDown clears it before the vector goes away.
    Kernel::instance().progressSink = [&reports](int p) { reports.push_back(p); };
    const struct {
        int records;
        std::vector<int> expected;
    } cases[] = {{4, {25, 50, 75}}, {3, {33, 66}}, {1, {}}};
    Kernel::instance().mainWindow = fakeWindow();
    for (const auto& c : cases) {
        const std::string file = path(("p" + std::to_string(c.records) + ".CAN").c_str());
        ASSERT_TRUE(writeFile(file, simpleFile(false, Header{}, c.records)));
        reports.clear();
        RecordFile f = readInfo(file);
        RecordData data;
        f.readRecordData(data);
        EXPECT_EQ(reports, c.expected) << c.records;
    }

    // 100 records: every whole percentage from 1 to 99, each once (whole
    // numbers, no single-precision rounding that skips one).
    ASSERT_TRUE(writeFile(path("p100.CAN"), simpleFile(false, Header{}, 100)));
    reports.clear();
    RecordFile f = readInfo(path("p100.CAN"));
    RecordData data;
    f.readRecordData(data);
    std::vector<int> everyPercent(99);
    std::iota(everyPercent.begin(), everyPercent.end(), 1);
    EXPECT_EQ(reports, everyPercent);

    // A second load starts again from 0.
    reports.clear();
    f.readRecordData(data);
    EXPECT_EQ(reports.front(), 1);

    // Without a main window nothing is reported and the load still works.
    Kernel::instance().mainWindow = nullptr;
    reports.clear();
    RecordData quiet;
    f.readRecordData(quiet);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(quiet.entryCount, 100);
}

// The reports, worked out block by block, are those a record-by-record
// count makes: the same values in the same order, also for counts past 2^24
// that single precision cannot hold.
TEST(FileProgress, BlocksReportWhatEveryRecordWould)
{
    // Counts from 1 to just past 2^24, among them the prime 7919, so blocks rarely divide them
    // evenly.
    for (const std::int64_t records : std::vector<std::int64_t>{1, 3, 4, 100, 7919, (1LL << 24) + 17}) {
        std::vector<int> byRecord;
        int last = 0;
        for (std::int64_t i = 0; i < records; ++i) {
            // Reference: the percentage of records done before record i, in 64-bit integers; each
            // change from the previous value is one report.
            const int p = static_cast<int>(i * 100 / records);
            if (p != last)
                byRecord.push_back(last = p);
        }
        for (const std::int64_t block : std::vector<std::int64_t>{1, 7, 4096, records}) {
            // Block sizes above 4096 run only as a single block for the whole file, where one call
            // has to report every percentage crossed.
            if (block > 4096 && block != records)
                continue;
            if (block == 1 && records > 100000)
                continue;  // a block per record is the loop above
            FileProgress steps(records);
            std::vector<int> reported;
            for (std::int64_t done = 0; done < records;) {
                // The last block is cut at records, so done ends exactly at the count.
                done = std::min(records, done + block);
                steps.advance(done, [&](int p) { reported.push_back(p); });
            }
            EXPECT_EQ(reported, byRecord) << records << " records in blocks of " << block;
            // last() is the most recent percentage reported, 0 when none was.
            EXPECT_EQ(steps.last(), byRecord.empty() ? 0 : byRecord.back());
        }
    }
}

TEST_F(RecordFileTest, ReportsFilesThatCannotBeOpened)
{
    // A FIFO and a directory exist on disk yet must be reported as not openable, like the missing
    // path.
    ASSERT_EQ(::mkfifo(path("fifo.CAN").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(path("dir.CAN").c_str(), 0700), 0);
    for (const char* name : {"missing.CAN", "fifo.CAN", "dir.CAN"}) {
        SCOPED_TRACE(name);
        const std::string file = path(name);
        testing::internal::CaptureStdout();
        RecordFile f = readInfo(file);  // a FIFO must not block here
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "RecordFile::readRecordInfo: Could not open " + file + "\n");
        // The path is kept even when opening fails, and each reader prints the failure under its
        // own name.
        EXPECT_EQ(f.recordInfo().path.toStdString(), file);
        EXPECT_FALSE(f.recordInfo().date.isValid());
        EXPECT_EQ(f.recordInfo().recordCount, 0);

        RecordData data;
        testing::internal::CaptureStdout();
        f.readRecordData(data);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "RecordFile::readRecordData: Could not open " + file + "\n");
        EXPECT_TRUE(data.ids.empty());
    }
}

// Files are read in parts: records that straddle the parts stay intact.
TEST_F(RecordFileTest, ReadsFilesLargerThanOnePart)
{
    // 8195 records, more than twice 4096, with identifiers 100 to 106 in turn and each record's
    // index in data bytes 4 and 5.
    const int count = 4096 * 2 + 3;
    Writer w(true);
    std::vector<std::uint8_t> bytes = w.header(Header{});
    for (int i = 0; i < count; ++i) {
        Record r;
        r.canId = static_cast<std::uint32_t>(100 + i % 7);
        r.data[4] = static_cast<std::uint8_t>(i);
        r.data[5] = static_cast<std::uint8_t>(i >> 8);
        setTime(r, i * 0.01);
        w.append(bytes, r);
    }
    ASSERT_TRUE(writeFile(path("big.CAN"), bytes));
    RecordFile f = readInfo(path("big.CAN"));
    RecordData data;
    f.readRecordData(data);
    EXPECT_EQ(data.entryCount, count);
    int seen = 0;
    for (std::uint32_t id = 100; id < 107; ++id) {
        const auto& entries = data.ids[id].entries;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            // Entry k of identifier id was record id - 100 + 7k; its bytes and time must match
            // that record, so nothing was split or shifted between parts.
            const int i = static_cast<int>(id - 100 + 7 * k);
            ASSERT_EQ(entries[k].data[4] | (entries[k].data[5] << 8), i & 0xFFFF);
            ASSERT_NEAR(entries[k].time, i * 0.01, 1e-6);
        }
        seen += static_cast<int>(entries.size());
        EXPECT_EQ(data.ids[id].last.time, entries.back().time);
    }
    EXPECT_EQ(seen, count);
}

// Sizes past 32 bits: the count, the last record's stamp and a count that
// does not fit the 32-bit field (sparse files, nothing is written to disk).
TEST_F(RecordFileTest, MeasuresFilesOfTwoGigabytesAndMore)
{
    const struct {
        const char* name;
        std::int64_t records;
        std::int32_t count;
    } cases[] = {
        {"2g.CAN", 80000000, 80000000},
        {"huge.CAN", std::int64_t(INT32_MAX) + 5, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        Writer w(true);
        std::vector<std::uint8_t> head = w.header(Header{});
        Record first, last;
        setTime(first, 3.0);
        setTime(last, 7000.5);
        w.append(head, first);
        std::vector<std::uint8_t> tail;
        w.append(tail, last);
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // The last record sits at 128 + 28 * (records - 1); for 80,000,000 records the file is
        // 2,240,000,128 bytes, past 2^31. Only the header and the last record are written, leaving
        // a hole between them.
        const off_t lastAt = 128 + off_t(28) * (c.records - 1);
        const bool written = ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size())
            && ::pwrite(fd, tail.data(), tail.size(), lastAt) == ssize_t(tail.size());
        ::close(fd);
        if (!written)
            GTEST_SKIP() << "the temporary file system holds no sparse file of this size";

        testing::internal::CaptureStdout();
        RecordFile f = readInfo(file);
        const std::string out = testing::internal::GetCapturedStdout();
        // A count past INT32_MAX is clamped to INT32_MAX and a RecordFile message is printed; a
        // count that fits prints nothing.
        EXPECT_EQ(f.recordInfo().recordCount, c.count);
        EXPECT_EQ(f.recordCount, c.count);
        EXPECT_DOUBLE_EQ(f.recordInfo().start, 3.0);
        // end is read from the last record at its computed offset, past the 32-bit range.
        EXPECT_NEAR(f.recordInfo().end, 7000.5, 1e-6);
        EXPECT_EQ(out.find("RecordFile::") == std::string::npos, c.records <= INT32_MAX) << out;
    }
}

TEST_F(RecordFileTest, FieldReadersReverseOnlyWhenAsked)
{
    const unsigned char block[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 'a', 'b', 'c'};
    for (bool swap : {false, true}) {
        RecordFile f;
        f.swapBytes = swap;
        int pos = 0;
        std::uint16_t u16;
        std::uint32_t u32;
        std::int8_t c;
        char text[4];
        f.getbUShort(block, pos, u16);
        f.getbUInt(block, pos, u32);
        // The block readers take a position and move it on by the field's size: 2, then 4, ending
        // at 6.
        EXPECT_EQ(pos, 6);
        std::uint16_t expect16;
        std::uint32_t expect32;
        std::memcpy(&expect16, block, 2);
        std::memcpy(&expect32, block + 2, 4);
        EXPECT_EQ(u16, swap ? __builtin_bswap16(expect16) : expect16);
        EXPECT_EQ(u32, swap ? __builtin_bswap32(expect32) : expect32);
        // Three characters are copied into the 4-byte buffer and terminated; the text reads the
        // same with or without swapping.
        f.getbString(block, pos, text, 3);
        EXPECT_STREQ(text, "abc");
        pos = 0;
        f.getbChar(block, pos, c);
        EXPECT_EQ(c, 1);
        EXPECT_EQ(pos, 1);
    }

    // A stream reader that runs out of bytes zeroes its target.
    const std::string file = path("two.bin");
    // Three bytes: the 16-bit read succeeds, then the 32-bit read finds only one byte left.
    ASSERT_TRUE(writeFile(file, {0xAB, 0xBA, 0x01}));
    FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    RecordFile f;
    std::uint16_t mark = 0;
    EXPECT_EQ(f.getUShort(in, mark), 1);
    std::uint32_t value = 77;
    EXPECT_EQ(f.getUInt(in, value), 0);
    // The short read returned 0 and set the target to 0 instead of leaving 77.
    EXPECT_EQ(value, 0u);
    char text[8] = "abc";
    EXPECT_EQ(f.getString(in, text, 5), 0);
    // At the end of the file the string read returns 0 and leaves an empty string.
    EXPECT_STREQ(text, "");
    std::fclose(in);
}
