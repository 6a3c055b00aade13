/*
 * Checks the CSV exporter's output. The file holds a header of Time and the chosen columns, then
 * one row per grid point that has a record, with each value held from earlier rows. The tests also
 * cover quoting, time text, encoding, refused options and file failures. Each test fills a
 * RecordData with the shared add and ushortFrame helpers, selects parameters of the profile that
 * SetUp loads, and calls exportData with the fixture's CsvExportOptions. It then reads the file as
 * raw bytes or through Python's csv module, so another reader judges the quoting. Data, options
 * and selections persist within a test, so loops reset what each pass changes.
 */
#include "ExportCsv.h"
#include "ExportFixture.h"
#include "Profile.h"
#include "SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>

using namespace QARN;
using namespace exportfixture;

// The CSV table on its time grid, read back by Python's csv module.
namespace {

using Table = std::vector<std::vector<std::string>>;

class CsvExport : public testing::Test {
protected:
    // The profile must be loaded first, since parameter() lookups and every column name come from
    // it. The exportFile set here must match the name that path() builds.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(loadTestProfile(dir.path()));
        options.exportDir = dir.path().toStdString();
        options.exportFile = "ExportQarn.csv";
    }

    QString path() const { return dir.filePath(QStringLiteral("ExportQarn.csv")); }

    // Paths are group/name as the profile lists them. A selection stays set for the rest of the
    // test, including later passes of a loop.
    void select(std::initializer_list<const char*> paths)
    {
        for (const char* p : paths)
            parameter(QString::fromUtf8(p)).selected = true;
    }

    // The file as Python's csv module reads it.
    Table readBack()
    {
        std::string error;
        const QJsonDocument document = readCsvWithPython(path(), static_cast<char>(options.limiter), error);
        EXPECT_TRUE(error.empty()) << error;
        Table table;
        for (const QJsonValue row : document.array()) {
            table.emplace_back();
            for (const QJsonValue cell : row.toArray())
                table.back().push_back(cell.toString().toStdString());
        }
        return table;
    }

    // Raw bytes show what the parsed table hides: which fields are quoted, the doubled quotes, the
    // line ends and the encoding.
    std::string bytes()
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    // The directory is removed with the fixture, so each test starts empty.
    QTemporaryDir dir;
    RecordData data;
    CsvExportOptions options;
    ExportCsv csv;
};

} // namespace

TEST_F(CsvExport, RowsOnTheGridHoldEachValueUntilItsNextRecord)
{
    add(data, ushortFrame(500, 0.96, 2300));
    // Both 0.96 s and 1.04 s fall on the 1.000 grid point and the later record, 2400, is kept. The
    // record at 2.0 s gives 2500, and the lamp record at 2.04 s also lands on 2.000. Rows exist
    // only at 1.0, 1.5 and 2.0, the points that have records.
    add(data, ushortFrame(500, 1.04, 2400));  // same grid point: the later one
    add(data, ushortFrame(500, 2.0, 2500));
    add(data, ushortFrame(604, 1.5, 7));
    add(data, ushortFrame(1800, 2.04, 2));
    select({"Engine/Engine Speed", "Engine/Lamp", "Engine/Plain", "Engine/A"});  // A has no records
    options.allParameter = false;
    ASSERT_TRUE(csv.exportData(data, options));

    // Columns follow profile order, not the order given to select(). A never has a record and
    // stays empty. Plain is empty until its record at 1.5 s and then keeps 7. The lamp value shows
    // as its enumeration text.
    const Table expected = {
        {"Time", "Engine Speed", "Lamp", "A", "Plain"},
        {"0:00:01.000", "2400", "", "", ""},
        {"0:00:01.500", "2400", "", "", "7"},
        {"0:00:02.000", "2500", "2: Red; \"flashing\"", "", "7"},
    };
    EXPECT_EQ(readBack(), expected);
}

TEST_F(CsvExport, AllParametersBecomeColumnsInProfileOrder)
{
    add(data, ushortFrame(610, 0.0, 1));
    options.allParameter = true;
    ASSERT_TRUE(csv.exportData(data, options));
    const Table table = readBack();
    ASSERT_EQ(table.size(), 2u);
    // With allParameter set, every profile parameter becomes a column whether it has records or
    // not. The two parameters named Speed stay separate columns.
    EXPECT_EQ(table[0], (std::vector<std::string>{"Time", "Latitude", "Longitude", "Altitude", "Engine Speed", "Lamp",
                                                  "b", "A", "C", "Plain", "Speed", "Speed",
                                                  "\xC3\x96l <script>\"T\"; x, y & z"}));
    // Time is index 0, so index 10 is the first Speed column and the frame 610 record lands there.
    // The second Speed column, at index 11, stays empty.
    EXPECT_EQ(table[1][10], "1");
    EXPECT_EQ(table[1][11], "");
}

TEST_F(CsvExport, FieldsWithSeparatorsQuotesOrBreaksAreQuoted)
{
    add(data, ushortFrame(1800, 0.0, 2));
    add(data, ushortFrame(620, 0.0, 5));
    select({"Engine/Lamp", "Spare/\xC3\x96l <script>\"T\"; x, y & z"});
    options.allParameter = false;
    // The lamp text and the column name both hold quote characters, so they need quoting under
    // every separator, not only under ';' and ','.
    for (char separator : {';', ',', '\t', '|'}) {
        options.limiter = separator;
        ASSERT_TRUE(csv.exportData(data, options)) << separator;
        const Table expected = {
            {"Time", "Lamp", "\xC3\x96l <script>\"T\"; x, y & z"},
            {"0:00:00.000", "2: Red; \"flashing\"", "5"},
        };
        EXPECT_EQ(readBack(), expected) << "separator " << static_cast<int>(separator);
    }
    // Unquoted fields stay as they are.
    EXPECT_EQ(bytes(), "Time|Lamp|\"\xC3\x96l <script>\"\"T\"\"; x, y & z\"\n0:00:00.000|\"2: Red; \"\"flashing\"\"\"|5\n");
}

TEST_F(CsvExport, TimeTextOfTheGridPoint)
{
    struct Case { std::uint32_t resolution; double time; const char* text; };
    // Times round to the nearest multiple of the resolution in milliseconds. For example, 1234.46
    // s at 100 ms gives 1234.5, 61.26 s at 50 ms gives 61.25, and 3599.6 s at 1000 ms rounds to
    // 3600 and carries into the hour. Hours do not wrap at 24, so 90000 s reads 25:00:00.000. At
    // 100 ms, 0.05 s is expected to go up to 0.100.
    const Case cases[] = {
        {100, 1234.46, "0:20:34.500"},
        {10, 123.454, "0:02:03.450"},
        {100, 90000.0, "25:00:00.000"},
        {100, 0.04, "0:00:00.000"},
        {100, 0.05, "0:00:00.100"},
        {50, 61.26, "0:01:01.250"},
        {1000, 3599.6, "1:00:00.000"},
    };
    select({"Engine/Engine Speed"});
    options.allParameter = false;
    for (const Case& c : cases) {
        // The fixture keeps data between passes, so each case starts from an empty record.
        data = RecordData();
        add(data, ushortFrame(500, c.time, 1));
        options.resolution = c.resolution;
        ASSERT_TRUE(csv.exportData(data, options));
        const Table table = readBack();
        ASSERT_EQ(table.size(), 2u) << c.time;
        EXPECT_EQ(table[1][0], c.text) << c.time << " at " << c.resolution << " ms";
    }
}

TEST_F(CsvExport, NoColumnsGiveTheHeaderAlone)
{
    // No parameter is selected, so there is no column and no data row is written even though a
    // record exists. The file is the header alone.
    add(data, ushortFrame(500, 1.0, 2400));
    options.allParameter = false;
    ASSERT_TRUE(csv.exportData(data, options));
    EXPECT_EQ(bytes(), "Time\n");
}

TEST_F(CsvExport, WrittenAsUtf8WhateverTheLocale)
{
    QTextCodec* before = QTextCodec::codecForLocale();
    // ISO-8859-1 is set as the locale codec, so any text that went through the locale would not
    // come out as UTF-8.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    add(data, ushortFrame(620, 0.0, 5));
    select({"Spare/\xC3\x96l <script>\"T\"; x, y & z"});
    options.allParameter = false;
    const bool written = csv.exportData(data, options);
    // The codec is restored before any assertion, so a failure does not leave it set for later
    // tests.
    QTextCodec::setCodecForLocale(before);
    ASSERT_TRUE(written);
    // The eight bytes are Time, the separator, the opening quote and the two UTF-8 bytes of the
    // name's first character.
    EXPECT_EQ(bytes().substr(0, 8), "Time;\"\xC3\x96");
}

TEST_F(CsvExport, RecordsOffTheGridAreLeftOut)
{
    // A record at a NaN time and one at 1e12 s are expected to be left out without failing the
    // export. Only the 3.0 s record makes a row.
    add(data, ushortFrame(500, std::numeric_limits<double>::quiet_NaN(), 1));
    add(data, ushortFrame(500, 1e12, 2));
    add(data, ushortFrame(500, 3.0, 3));
    select({"Engine/Engine Speed"});
    options.allParameter = false;
    ASSERT_TRUE(csv.exportData(data, options));
    EXPECT_EQ(readBack(), (Table{{"Time", "Engine Speed"}, {"0:00:03.000", "3"}}));
}

TEST_F(CsvExport, FileFailuresAndUnusableOptions)
{
    add(data, ushortFrame(500, 1.0, 2400));
    // The missing directory is not created and the export reports failure.
    options.exportDir = dir.filePath(QStringLiteral("missing")).toStdString();
    EXPECT_FALSE(csv.exportData(data, options));

    options.exportDir = dir.path().toStdString();
    struct Case { std::uint32_t resolution; char limiter; };
    // A zero resolution is refused, as is a limiter that is a quote, a line break or NUL. No file
    // may exist afterwards.
    for (const Case c : {Case{0, ';'}, Case{100, '"'}, Case{100, '\n'}, Case{100, '\r'}, Case{100, '\0'}}) {
        options.resolution = c.resolution;
        options.limiter = c.limiter;
        EXPECT_FALSE(csv.exportData(data, options)) << c.resolution << " " << static_cast<int>(c.limiter);
        EXPECT_FALSE(QFile::exists(path()));
    }

    // An emptied directory means the working directory.
    options.resolution = 100;
    options.limiter = ';';
    // The working directory is restored before the assertions, so a failure does not move later
    // tests.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    options.exportDir.clear();
    const bool written = csv.exportData(data, options);
    QDir::setCurrent(old);
    EXPECT_TRUE(written);
    EXPECT_TRUE(QFile::exists(path()));

    // An existing file is replaced.
    options.exportDir = dir.path().toStdString();
    select({"Engine/Engine Speed"});
    options.allParameter = false;
    // The export in the working directory already wrote this file. The exact byte check shows that
    // it is replaced whole, not appended to.
    ASSERT_TRUE(csv.exportData(data, options));
    EXPECT_EQ(bytes(), "Time;Engine Speed\n0:00:01.000;2400\n");
}

// A disk that fills up during the export, whether the file fits in one
// buffer or takes many, and a FIFO at the file's name: the export fails
// with its line, the earlier file stays as it was and nothing is left
// beside it; the FIFO is neither opened nor replaced.
TEST_F(CsvExport, AFailedWriteKeepsTheEarlierFileAndSaysSo)
{
    select({"Engine/Engine Speed"});
    options.allParameter = false;
    const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
    // The FIFO sits beside the exported file through every case and must still be a FIFO at the
    // end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct Case {
        const char* what;
        int rows;
        bool atFifo;
        const char* line;
    } cases[] = {
        {"one buffer", 70, false, "could not write"},
        {"many buffers", 6000, false, "could not write"},
        {"a FIFO", 70, true, "could not open"},
    };
    for (const Case& c : cases) {
        data = RecordData();
        for (int i = 0; i < c.rows; ++i)
            add(data, ushortFrame(500, i, static_cast<std::uint16_t>(1000 + i)));
        options.exportFile = "ExportQarn.csv";
        // A first, unlimited export gives the full file size for this row count.
        ASSERT_TRUE(csv.exportData(data, options)) << c.what;
        const qint64 size = QFileInfo(path()).size();
        // That file is then overwritten with this short content, which the failed export must
        // leave untouched.
        const std::string earlier = "Time;Engine Speed\n0:00:00.000;1\n";
        {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(earlier.data(), static_cast<qint64>(earlier.size()));
        }
        const QString target = c.atFifo ? fifo : path();
        options.exportFile = QFileInfo(target).fileName().toStdString();
        // The listing includes hidden and system entries, so any leftover temporary file beside
        // the target would show.
        const auto everything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        const QStringList before = QDir(dir.path()).entryList(everything);

        bool written = true;
        testing::internal::CaptureStdout();
        // The export runs inside testfs::returnsWithoutWriter with the FIFO's path, which the test
        // requires to report true. FileSizeLimit caps file size 100 bytes below the full file, so
        // writing stops partway.
        const bool returned = testfs::returnsWithoutWriter(QFile::encodeName(fifo).toStdString(), [&] {
            testfs::FileSizeLimit limit(static_cast<std::uint64_t>(size - 100));
            ASSERT_TRUE(limit.active());
            written = csv.exportData(data, options);
        });
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(returned) << c.what;
        EXPECT_FALSE(written) << c.what << ": " << size << " bytes";
        // Stdout must hold exactly one line, naming writeFile, the failing step and the target
        // path.
        EXPECT_EQ(out, "ExportCsv::writeFile " + std::string(c.line) + " <" + target.toStdString() + ">\n") << c.what;
        EXPECT_EQ(bytes(), earlier) << c.what;
        struct stat status;
        EXPECT_TRUE(::stat(QFile::encodeName(fifo).constData(), &status) == 0 && S_ISFIFO(status.st_mode)) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(everything), before) << c.what;
    }
}

// Every name the file system takes is written, up to its 255 bytes, also
// in a script of three bytes a character; the export leaves nothing else.
TEST_F(CsvExport, EveryNameTheFileSystemTakesIsWritten)
{
    add(data, ushortFrame(500, 1.0, 2400));
    select({"Engine/Engine Speed"});
    options.allParameter = false;
    // The encoded lengths are 241 + 4 = 245, 246 + 4 = 250 and 251 + 4 = 255 bytes. 83 copies of
    // U+6F22 at three UTF-8 bytes each, plus 4, give 253. All are within the 255-byte limit
    // checked below.
    const QString names[] = {QString(241, 'a') + ".csv", QString(246, 'b') + ".csv", QString(251, 'c') + ".csv",
                             QString(83, QChar(0x6F22)) + ".csv"};
    for (const QString& name : names) {
        const QByteArray bytes = QFile::encodeName(name);
        SCOPED_TRACE(bytes.size());
        ASSERT_LE(bytes.size(), 255);
        options.exportFile = name.toStdString();
        testing::internal::CaptureStdout();
        const bool written = csv.exportData(data, options);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(written) << out;
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), "Time;Engine Speed\n0:00:01.000;2400\n");
        file.close();
        // The patterns also match hidden files, so any temporary name the export left would
        // appear. The file is removed after each pass, so the next listing starts empty.
        EXPECT_EQ(QDir(dir.path()).entryList({"*.csv", ".*"}, QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{name});
        ASSERT_TRUE(file.remove());
    }
}
