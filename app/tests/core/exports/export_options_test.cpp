/*
 * Checks that readSettings and writeSettings move the KML and CSV export option records to and
 * from a Property store under fixed keys, and that exportFilePath joins a directory and file name.
 * Reading from an empty store overwrites every keyed field with a fallback, while exportFile has
 * no key and keeps whatever the record held. A round trip through an XML config file checks the
 * exact text stored for each key, then the parsed values. Further tables check how stored texts
 * are parsed per field kind and how paths are joined.
 */
#include "ExportOptions.h"
#include "Property.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace QARN;

// The option records and the settings keys they are remembered under.

TEST(ExportOptions, AnEmptyStoreGivesTheDefaultsWithAllParametersForCsv)
{
    // A fresh Property holds no keys, so each keyed field takes readSettings' fallback rather than
    // its prior value: exportDir "/somewhere" becomes "." and timeStamp 9 becomes 1.
    Property settings;
    KmlExportOptions kml;
    kml.exportDir = "/somewhere";
    kml.exportFile = "keep.kml";
    kml.timeStamp = 9;
    readSettings(kml, settings);
    const KmlExportOptions d;
    EXPECT_EQ(kml.exportDir, ".");
    EXPECT_EQ(kml.exportFile, "keep.kml");
    EXPECT_EQ(kml.timeStamp, 1);
    EXPECT_EQ(kml.lineWidth, 1);
    EXPECT_EQ(kml.lineColor, "ff0000");
    EXPECT_EQ(kml.lineAlpha, 255);
    EXPECT_TRUE(kml.polygonOn);
    EXPECT_EQ(kml.polygonColor, "0000ff");
    EXPECT_EQ(kml.polygonAlpha, 100);
    EXPECT_TRUE(kml.placeMarkOn);
    EXPECT_EQ(kml.placeMarkIntervall, 10);
    EXPECT_EQ(kml.placeMarkColor, "ffcc00");
    EXPECT_TRUE(kml.errorMarkOn && kml.showLimit && kml.showWarning);
    EXPECT_EQ(kml.errorMarkColor, "ff0000");

    CsvExportOptions csv;
    EXPECT_FALSE(csv.allParameter);  // the record's own default
    csv.exportFile = "keep.csv";
    // The fallback used when reading differs from the record's initializer: allParameter starts
    // false but comes back true from an empty store.
    readSettings(csv, settings);
    EXPECT_EQ(csv.exportDir, ".");
    EXPECT_EQ(csv.exportFile, "keep.csv");
    EXPECT_EQ(csv.limiter, ';');
    EXPECT_TRUE(csv.allParameter);
    EXPECT_EQ(csv.resolution, 100u);
}

TEST(ExportOptions, EveryKeyedFieldIsStoredAndReadBack)
{
    // The temporary directory and the ini file in it are removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("QARN.ini")).toStdString();

    KmlExportOptions kml;
    kml.exportDir = "/data/\xC3\xBC" "ber";
    // exportFile has no settings key, so this text never reaches the file and the stored table
    // below has no entry for it.
    kml.exportFile = "not stored.kml";
    kml.timeStamp = 5;
    kml.lineWidth = 3;
    kml.lineColor = "12ab34";
    kml.lineAlpha = 128;
    kml.polygonOn = false;
    kml.polygonColor = "00ff00";
    kml.polygonAlpha = 7;
    kml.placeMarkOn = false;
    kml.placeMarkIntervall = 35;
    kml.placeMarkColor = "abcdef";
    kml.errorMarkOn = false;
    kml.showLimit = false;
    kml.showWarning = false;
    kml.errorMarkColor = "010203";
    CsvExportOptions csv;
    csv.exportDir = "/tmp/csv";
    // The limiter is stored as its character code, so the tab appears as "9" in the file.
    csv.limiter = '\t';
    csv.allParameter = false;
    csv.resolution = 10;

    Property settings;
    settings.setConfigFile(file);
    writeSettings(kml, settings);
    writeSettings(csv, settings);
    // The file on disk is written here, after both records have set their keys in the same store.
    ASSERT_TRUE(settings.writeXmlFile());

    // Expected raw texts per key: booleans as "false", numbers in decimal, the CSV limiter as a
    // decimal character code.
    const std::map<std::string, std::string> stored = {
        {"KmlExportDir", "/data/\xC3\xBC" "ber"}, {"KmlTimeStamp", "5"}, {"KmlLineWidth", "3"},
        {"KmlLineColor", "12ab34"}, {"KmlLineAlpha", "128"}, {"KmlPolygonOn", "false"},
        {"KmlPolygonColor", "00ff00"}, {"KmlPolygonAlpha", "7"}, {"KmlPlaceMarkOn", "false"},
        {"KmlPlaceMarkIntervall", "35"}, {"KmlPlaceMarkColor", "abcdef"}, {"KmlErrorMarkOn", "false"},
        {"KmlShowLimit", "false"}, {"KmlShowWarning", "false"}, {"KmlErrorMarkColor", "010203"},
        {"CsvExportDir", "/tmp/csv"}, {"CsvLimiter", "9"}, {"CsvAllParameter", "false"}, {"CsvResolution", "10"},
    };
    Property reread;
    reread.setConfigFile(file);
    ASSERT_TRUE(reread.readXmlFile());
    for (const auto& key : stored)
        EXPECT_EQ(reread.getString(key.first, "<absent>"), key.second) << key.first;

    KmlExportOptions kmlBack;
    readSettings(kmlBack, reread);
    kml.exportFile.clear();
    EXPECT_EQ(kmlBack.exportDir, kml.exportDir);
    EXPECT_EQ(kmlBack.timeStamp, kml.timeStamp);
    EXPECT_EQ(kmlBack.lineWidth, kml.lineWidth);
    EXPECT_EQ(kmlBack.lineColor, kml.lineColor);
    EXPECT_EQ(kmlBack.lineAlpha, kml.lineAlpha);
    EXPECT_EQ(kmlBack.polygonOn, kml.polygonOn);
    EXPECT_EQ(kmlBack.polygonColor, kml.polygonColor);
    EXPECT_EQ(kmlBack.polygonAlpha, kml.polygonAlpha);
    EXPECT_EQ(kmlBack.placeMarkOn, kml.placeMarkOn);
    EXPECT_EQ(kmlBack.placeMarkIntervall, kml.placeMarkIntervall);
    EXPECT_EQ(kmlBack.placeMarkColor, kml.placeMarkColor);
    EXPECT_EQ(kmlBack.errorMarkOn, kml.errorMarkOn);
    EXPECT_EQ(kmlBack.showLimit, kml.showLimit);
    EXPECT_EQ(kmlBack.showWarning, kml.showWarning);
    EXPECT_EQ(kmlBack.errorMarkColor, kml.errorMarkColor);
    CsvExportOptions csvBack;
    readSettings(csvBack, reread);
    EXPECT_EQ(csvBack.exportDir, csv.exportDir);
    EXPECT_EQ(csvBack.limiter, csv.limiter);
    EXPECT_EQ(csvBack.allParameter, csv.allParameter);
    EXPECT_EQ(csvBack.resolution, csv.resolution);
}

TEST(ExportOptions, StoredTextsAreReadByTheirKind)
{
    // Each case puts one key text into an otherwise empty store and compares the read-back field
    // as an int.
    struct Case { const char* key; const char* text; int expected; };
    // Booleans accept "true" in any letter case but not "yes" or "1"; numbers take leading digits
    // ("12px" gives 12, "abc" gives 0) and keep a sign; the limiter code is turned into a
    // character, 124 giving '|' and 44 giving ','.
    const Case cases[] = {
        {"KmlPolygonOn", "True", 1},    {"KmlPolygonOn", "TRUE", 1}, {"KmlPolygonOn", "yes", 0},
        {"KmlPolygonOn", "1", 0},       {"KmlTimeStamp", "12px", 12}, {"KmlTimeStamp", "abc", 0},
        {"KmlLineAlpha", "-3", -3},     {"CsvLimiter", "124", '|'},  {"CsvLimiter", "44", ','},
        {"CsvAllParameter", "false", 0}, {"CsvResolution", "50", 50},
    };
    for (const Case& c : cases) {
        Property settings;
        settings.setString(c.key, c.text);
        KmlExportOptions kml;
        CsvExportOptions csv;
        readSettings(kml, settings);
        readSettings(csv, settings);
        // Maps each key to its field converted to int, so bool, char and unsigned fields share one
        // comparison.
        const std::map<std::string, int> got = {
            {"KmlPolygonOn", kml.polygonOn}, {"KmlTimeStamp", kml.timeStamp}, {"KmlLineAlpha", kml.lineAlpha},
            {"CsvLimiter", csv.limiter},    {"CsvAllParameter", csv.allParameter},
            {"CsvResolution", static_cast<int>(csv.resolution)},
        };
        EXPECT_EQ(got.at(c.key), c.expected) << c.key << " = " << c.text;
    }
}

TEST(ExportOptions, OutputPathJoinsDirectoryAndFile)
{
    struct Case { const char* dir; const char* file; const char* path; };
    // An empty directory is treated as "."; other directories are joined with a single "/" and
    // UTF-8 names pass through unchanged.
    const Case cases[] = {
        {"", "ExportQarn.csv", "./ExportQarn.csv"},
        {".", "a.kml", "./a.kml"},
        {"/tmp/out", "a.kml", "/tmp/out/a.kml"},
        {"/tmp/\xC3\xBC", "\xC3\xA4.kml", "/tmp/\xC3\xBC/\xC3\xA4.kml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportFilePath(c.dir, c.file).toUtf8().toStdString(), c.path) << c.dir;
}
