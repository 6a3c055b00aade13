/*
 * Checks the KML document that ExportKml writes: the kml root in the KML 2.2 namespace, a document
 * name built from the record date, three styles coloured from the options, value, limit and
 * warning placemarks with ExtendedData, and the LineString path. Most tests fill a record through
 * position() and the frame helpers and call exportData. They then parse the result with
 * QDomDocument and run kmlcheck::schemaFaults over it. Several also read the file through
 * readKmlWithGdal with both the LIBKML and KML drivers, which must agree. One test fills
 * pathBuckets itself and calls exportFile, writing without collecting from a record.
 */
#include "CommaLocale.h"
#include "ExportFixture.h"
#include "ExportKml.h"
#include "KmlCheck.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <list>

using namespace QARN;
using namespace exportfixture;

// The written KML document: its structure, texts and colours, its validity
// against the KML 2.2 schema order, and what GDAL reads from it.
namespace {

class KmlDocument : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(loadTestProfile(dir.path()));
        options.exportDir = dir.path().toStdString();
        options.exportFile = "flight.kml";
        // The fixed date makes the document name predictable, read back as "7.5.2024 9:05:03".
        data.date = QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3));
    }

    QString path() const { return dir.filePath(QStringLiteral("flight.kml")); }

    // Latitude and longitude pass through degreesAndMinutes into float frames, so written
    // coordinates carry single precision. Altitude is stored as half metres, so 512.0 m becomes
    // 1024, and alt * 2 has to fit in int16.
    void position(double t, double lat, double lon, double alt)
    {
        add(data, floatFrame(kKmlLatitudeId, t, degreesAndMinutes(lat)));
        add(data, floatFrame(kKmlLongitudeId, t, degreesAndMinutes(lon)));
        add(data, shortFrame(kKmlAltitudeId, t, static_cast<std::int16_t>(alt * 2)));
    }

    // A limit exceedance or a lamp change as the limit and lamp pages list them.
    template <typename Entry>
    static void mark(std::list<Entry>& list, double time, const char* designation, const char* value)
    {
        Entry entry;
        entry.time = time;
        entry.designation = designation;
        entry.valueText = value;
        list.push_back(entry);
    }

    // Namespace processing is on so that namespaceURI is filled. A file that cannot be opened or
    // parsed fails the test and yields an empty document.
    QDomDocument read()
    {
        QDomDocument document;
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(document.setContent(&file, true));
        return document;
    }

    // Returns elements of the tag at any depth, in document order. Tests index styles and
    // placemarks by that order.
    static std::vector<QDomElement> all(const QDomDocument& document, const char* tag)
    {
        std::vector<QDomElement> out;
        const QDomNodeList list = document.elementsByTagName(QString::fromLatin1(tag));
        for (int i = 0; i < list.size(); ++i)
            out.push_back(list.at(i).toElement());
        return out;
    }

    // Follows the first child of each name in turn. A missing step leaves a null element whose
    // text is empty, so an absent element reads as "".
    static QString childText(const QDomElement& e, const char* path)
    {
        QDomElement at = e;
        for (const QString& part : QString::fromLatin1(path).split('/'))
            at = at.firstChildElement(part);
        return at.text();
    }

    // Each fault is reported as its own failure and the test goes on, so one run shows every
    // fault.
    void expectValid()
    {
        const std::vector<std::string> faults = kmlcheck::schemaFaults(path());
        for (const std::string& f : faults)
            ADD_FAILURE() << f;
    }

    QTemporaryDir dir;
    RecordData data;
    KmlExportOptions options;
    ExportKml kml;
};

} // namespace

TEST_F(KmlDocument, DefaultsGiveTheKmlColoursAndAValidDocument)
{
    position(0.0, 47.25, 8.5, 512.0);
    ASSERT_TRUE(kml.exportData(data, options));
    expectValid();

    const QDomDocument document = read();
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName().toStdString(), "kml");
    EXPECT_EQ(root.namespaceURI().toStdString(), "http://www.opengis.net/kml/2.2");
    // The date text has no leading zeros for day, month and hour, while minutes and seconds keep
    // two digits.
    EXPECT_EQ(childText(root, "Document/name").toStdString(), "QARN Flightpath 7.5.2024 9:05:03");

    const auto styles = all(document, "Style");
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_EQ(styles[0].attribute("id").toStdString(), "normalPlacemark");
    // KML colours are written alpha, blue, green, red, and placemark icons are fully opaque.
    EXPECT_EQ(childText(styles[0], "IconStyle/color").toStdString(), "ff00ccff");
    EXPECT_EQ(childText(styles[0], "LabelStyle/color").toStdString(), "ffffffff");
    EXPECT_EQ(styles[1].attribute("id").toStdString(), "errorPlacemark");
    EXPECT_EQ(childText(styles[1], "IconStyle/color").toStdString(), "ff0000ff");
    EXPECT_EQ(childText(styles[2], "LineStyle/color").toStdString(), "ff0000ff");
    EXPECT_EQ(childText(styles[2], "LineStyle/width").toStdString(), "1");
    EXPECT_EQ(childText(styles[2], "PolyStyle/color").toStdString(), "64ff0000");
    // The third style has no id. It sits inside the path placemark, where another test reads it as
    // Style/LineStyle.
    EXPECT_TRUE(styles[2].attribute("id").isEmpty());

    const auto placemarks = all(document, "Placemark");
    ASSERT_EQ(placemarks.size(), 1u);
    EXPECT_EQ(childText(placemarks[0], "LineString/extrude").toStdString(), "1");
    EXPECT_EQ(childText(placemarks[0], "LineString/altitudeMode").toStdString(), "absolute");
    // Eight decimals; the position frames' single precision shows in the last ones.
    const QString coordinates = childText(placemarks[0], "LineString/coordinates");
    // Each point is longitude, latitude, altitude followed by a line break. The angles carry eight
    // decimals and the altitude one; the last decimal digit is left free.
    EXPECT_TRUE(QRegularExpression("^8\\.5000000\\d,47\\.2500000\\d,512\\.0\n$").match(coordinates).hasMatch())
        << coordinates.toStdString();
}

TEST_F(KmlDocument, ColourOptionsBecomeAlphaBlueGreenRed)
{
    struct Case { const char* colour; int alpha; const char* icon; const char* line; };
    // Take "123456": red 12, green 34 and blue 56 are written ff563412 for icons and, with alpha
    // 128, 80563412 for line and polygon. Hex letters come out lower case, text that is not hex
    // gives black, and alpha is clamped, 300 to ff and -4 to 00. Icons keep ff whatever alpha is
    // set.
    const Case cases[] = {
        {"123456", 128, "ff563412", "80563412"},
        {"ABCDEF", 0, "ffefcdab", "00efcdab"},
        {"nothex", 255, "ff000000", "ff000000"},
        {"", 300, "ff000000", "ff000000"},
        {"ff8000", -4, "ff0080ff", "000080ff"},
    };
    for (const Case& c : cases) {
        options.placeMarkColor = c.colour;
        options.errorMarkColor = c.colour;
        options.lineColor = c.colour;
        options.lineAlpha = c.alpha;
        options.polygonColor = c.colour;
        options.polygonAlpha = c.alpha;
        // Each pass writes over the file of the previous pass.
        ASSERT_TRUE(kml.exportData(data, options));
        const auto styles = all(read(), "Style");
        ASSERT_EQ(styles.size(), 3u);
        EXPECT_EQ(childText(styles[0], "IconStyle/color").toStdString(), c.icon) << c.colour;
        EXPECT_EQ(childText(styles[1], "IconStyle/color").toStdString(), c.icon) << c.colour;
        EXPECT_EQ(childText(styles[2], "LineStyle/color").toStdString(), c.line) << c.colour;
        EXPECT_EQ(childText(styles[2], "PolyStyle/color").toStdString(), c.line) << c.colour;
        expectValid();
    }
}

TEST_F(KmlDocument, PathSkipsBucketsWithoutAWholePositionAndUsesAPointWhateverTheLocale)
{
    // The locale stays active for the whole test, and the coordinates must still use a point.
    const testlocale::CommaLocale comma(dir.path().toLocal8Bit().toStdString());
    ASSERT_TRUE(comma.active());
    // The buckets are set by hand. exportFile writes them as they stand, without exportData
    // collecting from a record.
    kml.pathBuckets[0] = KmlExportData{47.25, 8.5, 512.34};
    kml.pathBuckets[1] = KmlExportData{};  // never set
    kml.pathBuckets[2] = KmlExportData{-33.5, -70.25, -12.06};
    // Bucket 3 has latitude and longitude but an unset altitude while the others have one. The
    // expected path leaves it out, together with the never-set bucket 1.
    kml.pathBuckets[3] = KmlExportData{47.0, 8.0, kKmlUnset};
    options.polygonOn = false;
    options.lineWidth = 4;
    ASSERT_TRUE(kml.exportFile(options));
    expectValid();
    const QDomDocument document = read();
    const auto placemarks = all(document, "Placemark");
    ASSERT_EQ(placemarks.size(), 1u);
    // Altitude is written to one decimal: 512.34 becomes 512.3 and -12.06 becomes -12.1.
    EXPECT_EQ(childText(placemarks[0], "LineString/coordinates").toStdString(),
              "8.50000000,47.25000000,512.3\n-70.25000000,-33.50000000,-12.1\n");
    // With polygonOn false the path is not extruded, yet the inline style still carries a
    // PolyStyle colour.
    EXPECT_EQ(childText(placemarks[0], "LineString/extrude").toStdString(), "0");
    EXPECT_EQ(childText(placemarks[0], "Style/LineStyle/width").toStdString(), "4");
    EXPECT_FALSE(childText(placemarks[0], "Style/PolyStyle/color").isEmpty());
}

TEST_F(KmlDocument, PlacemarkDataStandInByteOrderAndProfileTextsStayText)
{
    position(0.0, 47.0, 8.0, 400.0);
    // All four value samples, from 0.1 to 0.4 s, fall into the first placemark interval with the
    // position at 0 s.
    add(data, ushortFrame(601, 0.1, 1));  // b
    add(data, ushortFrame(602, 0.2, 2));  // A
    add(data, ushortFrame(603, 0.3, 3));  // C
    add(data, ushortFrame(620, 0.4, 5));  // name and unit with markup
    for (const char* p : {"Engine/b", "Engine/A", "Engine/C", "Spare/\xC3\x96l <script>\"T\"; x, y & z"})
        parameter(QString::fromUtf8(p)).selected = true;
    // The designation carries markup, and the value carries a control byte and a byte that is not
    // UTF-8.
    mark(data.limits, 0.5, "Engine <img src=x onerror=alert(1)>", "6000 \x01rpm \xff");
    ASSERT_TRUE(kml.exportData(data, options));
    expectValid();

    const QDomDocument document = read();
    // No markup from the profile reaches the document as elements.
    for (const char* tag : {"b", "script", "i", "img"})
        EXPECT_EQ(document.elementsByTagName(QString::fromLatin1(tag)).size(), 0) << tag;

    const auto placemarks = all(document, "Placemark");
    ASSERT_EQ(placemarks.size(), 3u);  // values, limit, path
    EXPECT_EQ(childText(placemarks[0], "name").toStdString(), "00:00:00");
    EXPECT_EQ(childText(placemarks[0], "styleUrl").toStdString(), "#normalPlacemark");
    std::vector<std::string> names, displayNames, values;
    for (QDomElement d = placemarks[0].firstChildElement("ExtendedData").firstChildElement("Data"); !d.isNull();
         d = d.nextSiblingElement("Data")) {
        names.push_back(d.attribute("name").toStdString());
        displayNames.push_back(d.firstChildElement("displayName").text().toStdString());
        values.push_back(d.firstChildElement("value").text().toStdString());
    }
    // Data entries come in byte order of their names, upper case before lower, not in the profile
    // order b, A, C.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "b", "\xC3\x96l <script>\"T\"; x, y & z"}));
    // A viewer renders these as HTML: bold names, the profile's own
    // characters escaped so they show as written.
    EXPECT_EQ(displayNames, (std::vector<std::string>{"<b>A</b>", "<b>C</b>", "<b>b</b>",
                                                      "<b>\xC3\x96l &lt;script&gt;&quot;T&quot;; x, y &amp; z</b>"}));
    // A value with a unit is followed by the unit in brackets, and the unit's markup is escaped
    // like the names.
    EXPECT_EQ(values, (std::vector<std::string>{"2", "3", "1", "5 [&lt;i&gt;bar&lt;/i&gt;]"}));
    EXPECT_EQ(childText(placemarks[0], "Point/altitudeMode").toStdString(), "absolute");

    // The limit placemark uses the error style, with its designation as display name and its value
    // text as value.
    EXPECT_EQ(childText(placemarks[1], "styleUrl").toStdString(), "#errorPlacemark");
    const QDomElement limitData = placemarks[1].firstChildElement("ExtendedData").firstChildElement("Data");
    EXPECT_EQ(limitData.firstChildElement("displayName").text().toStdString(),
              "<b>Engine &lt;img src=x onerror=alert(1)&gt;</b>");
    // Control characters cannot stand in XML; bytes that are no UTF-8 show
    // as the replacement character.
    EXPECT_EQ(limitData.firstChildElement("value").text().toStdString(), "6000 rpm \xEF\xBF\xBD");
}

TEST_F(KmlDocument, ARecordWithoutPositionsGivesStylesAndAnEmptyPath)
{
    // With an invalid date the name is "QARN Flightpath " with its trailing space.
    data.date = QDateTime();
    add(data, ushortFrame(500, 1.0, 2400));
    // Engine speed is selected, but there is no position to place a value mark, so only the path
    // placemark is written.
    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    ASSERT_TRUE(kml.exportData(data, options));
    expectValid();
    const QDomDocument document = read();
    EXPECT_EQ(childText(document.documentElement(), "Document/name").toStdString(), "QARN Flightpath ");
    EXPECT_EQ(all(document, "Style").size(), 3u);
    const auto placemarks = all(document, "Placemark");
    ASSERT_EQ(placemarks.size(), 1u);
    EXPECT_TRUE(childText(placemarks[0], "LineString/coordinates").isEmpty());

    // Readers open it: one path without points.
    std::string error;
    const QJsonDocument gdal = readKmlWithGdal(path(), error);
    ASSERT_TRUE(error.empty()) << error;
    // Both GDAL drivers must read the empty path as one feature without points.
    for (const char* driver : {"LIBKML", "KML"}) {
        const QJsonArray features = gdal.object()[driver].toArray().at(0).toObject()["features"].toArray();
        ASSERT_EQ(features.size(), 1) << driver;
        EXPECT_TRUE(features.at(0).toObject()["points"].toArray().isEmpty()) << driver;
    }
}

TEST_F(KmlDocument, OutputPathFailuresAndTheEmptyDirectory)
{
    options.exportDir = dir.filePath(QStringLiteral("missing")).toStdString();
    // The missing directory is not created and no KML file appears in the temporary directory.
    EXPECT_FALSE(kml.exportData(data, options));
    EXPECT_TRUE(QDir(dir.path()).entryList(QStringList{"*.kml"}).isEmpty());

    // An emptied directory field means the working directory, not "/".
    const QString old = QDir::currentPath();
    // The working directory is restored before the assertions, so a failure does not move later
    // tests.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    options.exportDir.clear();
    options.exportFile = "here.kml";
    const bool written = kml.exportData(data, options);
    QDir::setCurrent(old);
    EXPECT_TRUE(written);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("here.kml"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/here.kml")));

    // An existing file is replaced.
    options.exportDir = dir.path().toStdString();
    QFile old2(dir.filePath(QStringLiteral("here.kml")));
    ASSERT_TRUE(old2.open(QIODevice::WriteOnly));
    old2.write("stale content that is longer than nothing");
    old2.close();
    ASSERT_TRUE(kml.exportData(data, options));
    // The stale content is longer than the exported file would need to be unmatched, so the schema
    // check passes only if none of its bytes survive past the new document.
    EXPECT_TRUE(kmlcheck::schemaFaults(dir.filePath(QStringLiteral("here.kml"))).empty());
}

// A card that records latitude and longitude but no altitude: the path and
// the placemarks stand on the ground instead of being left out.
TEST_F(KmlDocument, PositionsWithoutAltitudeStandOnTheGround)
{
    std::vector<std::array<double, 2>> track;
    // Twenty positions one second apart, with no altitude frames. Each engine speed sample falls
    // half a second later into the same bucket.
    for (int i = 0; i < 20; ++i) {
        const double lat = 47.0 + i * 0.0002;
        const double lon = 8.0 + i * 0.0003;
        add(data, floatFrame(kKmlLatitudeId, i * 1.0, degreesAndMinutes(lat)));
        add(data, floatFrame(kKmlLongitudeId, i * 1.0, degreesAndMinutes(lon)));
        track.push_back({lon, lat});
    }
    for (int s = 0; s < 20; ++s)
        add(data, ushortFrame(500, s + 0.5, static_cast<std::uint16_t>(2000 + s)));
    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    mark(data.limits, 12.4, "Engine Speed", "5900 rpm");
    ASSERT_TRUE(kml.exportData(data, options));
    expectValid();

    const QDomDocument document = read();
    const auto placemarks = all(document, "Placemark");
    ASSERT_EQ(placemarks.size(), 4u);  // placemarks at 0 s and 10 s, the limit, the path
    // With no altitude anywhere, the points and the path are clamped to the ground, and GDAL reads
    // their height as 0.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(childText(placemarks[i], "Point/altitudeMode").toStdString(), "clampToGround") << i;
    EXPECT_EQ(childText(placemarks[3], "LineString/altitudeMode").toStdString(), "clampToGround");

    std::string error;
    const QJsonDocument gdal = readKmlWithGdal(path(), error);
    ASSERT_TRUE(error.empty()) << error;
    for (const char* driver : {"LIBKML", "KML"}) {
        const QJsonArray features = gdal.object()[driver].toArray().at(0).toObject()["features"].toArray();
        ASSERT_EQ(features.size(), 4) << driver;
        const QJsonArray points = features.at(3).toObject()["points"].toArray();
        ASSERT_EQ(static_cast<std::size_t>(points.size()), track.size()) << driver;
        for (int i = 0; i < points.size(); ++i) {
            const QJsonArray p = points.at(i).toArray();
            EXPECT_NEAR(p.at(0).toDouble(), track[i][0], 1e-5) << driver << " point " << i;
            EXPECT_NEAR(p.at(1).toDouble(), track[i][1], 1e-5) << driver << " point " << i;
            EXPECT_EQ(p.at(2).toDouble(), 0.0) << driver << " point " << i;
        }
        // The limit mark stands where the path is in its bucket (12 s).
        const QJsonObject mark = features.at(2).toObject();
        EXPECT_EQ(mark["geometry"].toString().toStdString(), "POINT") << driver;
        const QJsonArray at = mark["points"].toArray().at(0).toArray();
        EXPECT_NEAR(at.at(0).toDouble(), track[12][0], 1e-5) << driver;
        EXPECT_NEAR(at.at(1).toDouble(), track[12][1], 1e-5) << driver;
    }
}

TEST_F(KmlDocument, GdalReadsTheTrackThePlacemarksAndTheMarks)
{
    // A straight climb north-east, one position every 0.5 s for 30 s.
    std::vector<std::array<double, 3>> track;
    // Positions come every 0.5 s into one-second buckets, so odd i is the later sample of bucket i
    // / 2. That makes track[k] the position of bucket k.
    for (int i = 0; i < 60; ++i) {
        const double lat = 47.0 + i * 0.0002;
        const double lon = 8.0 + i * 0.0003;
        const double alt = 400.0 + i * 1.5;
        position(i * 0.5, lat, lon, alt);
        if (i % 2 == 1)  // the last sample of each 1 s bucket stays
            track.push_back({lon, lat, alt});
    }
    // Engine speed comes at s + 0.25 s. Placemark 0 covers up to the sample at 9.25 s, which sits
    // in bucket 9. The limit at 12.4 s lands in bucket 12 and the warning at 20.0 s in bucket 20,
    // as buckets[] lists.
    for (int s = 0; s < 30; ++s)
        add(data, ushortFrame(500, s + 0.25, static_cast<std::uint16_t>(2000 + s * 10)));
    parameter(QStringLiteral("Engine/Engine Speed")).selected = true;
    mark(data.limits, 12.4, "Engine Speed", "5900 rpm");
    mark(data.warnings, 20.0, "Oil Pressure Lamp", "1: Amber");
    ASSERT_TRUE(kml.exportData(data, options));
    expectValid();

    std::string error;
    const QJsonDocument read = readKmlWithGdal(path(), error);
    ASSERT_TRUE(error.empty()) << error;

    for (const char* driver : {"LIBKML", "KML"}) {
        const QJsonArray layers = read.object()[driver].toArray();
        ASSERT_EQ(layers.size(), 1) << driver;
        const QJsonArray features = layers.at(0).toObject()["features"].toArray();
        // Three placemarks of values (0 s, 10 s, 20 s), one limit, one warning, the path.
        ASSERT_EQ(features.size(), 6) << driver;

        // Features come as value placemarks, then the limit, the warning and finally the path.
        const QJsonObject path = features.at(5).toObject();
        EXPECT_EQ(path["geometry"].toString().toStdString(), "LINESTRING") << driver;
        const QJsonArray points = path["points"].toArray();
        ASSERT_EQ(static_cast<std::size_t>(points.size()), track.size()) << driver;
        for (int i = 0; i < points.size(); ++i) {
            const QJsonArray p = points.at(i).toArray();
            EXPECT_NEAR(p.at(0).toDouble(), track[i][0], 1e-5) << driver << " point " << i;
            EXPECT_NEAR(p.at(1).toDouble(), track[i][1], 1e-5) << driver << " point " << i;
            // The altitude tolerance matches the single decimal the document writes.
            EXPECT_NEAR(p.at(2).toDouble(), track[i][2], 0.05) << driver << " point " << i;
        }

        // Value placemarks are named by the start of their interval; the limit and the warning by
        // the whole second of their bucket.
        const char* names[] = {"00:00:00", "00:00:10", "00:00:20", "00:00:12", "00:00:20"};
        // Each placemark stands where the path is at its last sample.
        const int buckets[] = {9, 19, 29, 12, 20};
        for (int f = 0; f < 5; ++f) {
            const QJsonObject feature = features.at(f).toObject();
            EXPECT_EQ(feature["geometry"].toString().toStdString(), "POINT") << driver << " " << f;
            EXPECT_EQ(feature["fields"].toObject()["Name"].toString().toStdString(), names[f]) << driver << " " << f;
            const QJsonArray p = feature["points"].toArray().at(0).toArray();
            EXPECT_NEAR(p.at(0).toDouble(), track[buckets[f]][0], 1e-5) << driver << " " << f;
            EXPECT_NEAR(p.at(1).toDouble(), track[buckets[f]][1], 1e-5) << driver << " " << f;
            EXPECT_NEAR(p.at(2).toDouble(), track[buckets[f]][2], 0.05) << driver << " " << f;
        }
    }
    // The values are named data of their placemarks (GDAL puts "_" for blanks in field names).
    const QJsonArray features = read.object()["LIBKML"].toArray().at(0).toObject()["features"].toArray();
    // Placemark 0 holds the last speed it covers, 2000 + 9 * 10 = 2090, and placemark 1 holds
    // 2190. The limit keeps its own value text, without brackets.
    EXPECT_EQ(features.at(0).toObject()["fields"].toObject()["Engine_Speed"].toString().toStdString(), "2090 [rpm]");
    EXPECT_EQ(features.at(1).toObject()["fields"].toObject()["Engine_Speed"].toString().toStdString(), "2190 [rpm]");
    EXPECT_EQ(features.at(3).toObject()["fields"].toObject()["Engine_Speed"].toString().toStdString(), "5900 rpm");
    EXPECT_EQ(features.at(4).toObject()["fields"].toObject()["Oil_Pressure_Lamp"].toString().toStdString(), "1: Amber");
}
