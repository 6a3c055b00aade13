/*
 * Exports the second flight of the generated sample card through the KML and CSV wizards and
 * checks the written files against values computed here from the same records. SetUp loads the
 * manifest, profile and card, selects three parameters and adds a coolant limit. Each test then
 * queues the wizard handler, runs the ExportCommands call and reads the file back with GDAL or
 * Python through exportfixture. The expected track, placemarks or rows are rebuilt from data.ids
 * with Profile's own conversions. Profile and CardContainer are used through instance(), so the
 * selections and the loaded cycle made in SetUp are what the export code sees.
 */
#include "CardContainer.h"
#include "DialogExportCsv.h"
#include "DialogExportKml.h"
#include "DialogExportPath.h"
#include "ExportCommands.h"
#include "ExportCsv.h"
#include "ExportFixture.h"
#include "KmlCheck.h"
#include "Profile.h"
#include "QwtComboBox.h"
#include "TestPaths.h"
#include "WizardDriver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace QARN;
using namespace wizarddriver;

// A new user exports a flight of the sample card to KML and CSV through the
// wizards; the files are read by GDAL and Python's csv module and checked
// against the records they came from.
namespace {

// SetUp marks these as selected. The KML placemark fields are expected from exactly these three
// parameters.
const char* const kSelected[] = {"Lane A/Engine Speed A", "Lane A/Oil Temperature A", "Lane A/Oil Pressure Lamp A"};

class SampleFlight : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string sample = testpaths::binaryDir() + "/sample/";
        QFile file(QString::fromStdString(sample + "manifest.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no sample card; build the sample_card target";
        // The manifest's second cycle entry; SetUp stops if that cycle has no flights.
        const QJsonObject cycle = QJsonDocument::fromJson(file.readAll()).object()["cycles"].toArray().at(1).toObject();
        ASSERT_FALSE(cycle["flights"].toArray().isEmpty());

        Profile& profile = Profile::instance();
        ASSERT_TRUE(profile.loadProfile(QString::fromStdString(sample + "Profile.xml")));
        profile.setCurrentVariant(QStringLiteral("V2"));
        for (const char* path : kSelected)
            exportfixture::parameter(QString::fromUtf8(path)).selected = true;

        // The second flight of the flight cycle, loaded as the card browser
        // has the main window load it.
        CardContainer& card = CardContainer::instance();
        // data is a reference to the card's recordData, so loading the cycle fills the record both
        // the test and the export use.
        ASSERT_TRUE(card.readContainer(QString::fromStdString(sample + "card")));
        ASSERT_TRUE(card.loadCycle(static_cast<std::uint32_t>(cycle["number"].toInt()), 1));
        ASSERT_TRUE(data.flight.valid);
        // The first raw file of the cycle; the KML name is derived from it by kmlFileName.
        rawFile0 = QString::fromStdString(sample + "card/")
                   + cycle["files"].toArray().at(0).toObject()["name"].toString();
        // The coolant exceedance as the limit page would list it.
        RecordLimit limit;
        limit.time = cycle["events"].toObject()["coolantAbove105"].toDouble();
        limit.designation = "Lane A Coolant Temperature A";
        limit.valueText = "105.0 \xC2\xB0" "C";
        // The limit must fall inside the record so that its placemark has a track position.
        ASSERT_TRUE(limit.time > data.start && limit.time < data.end);
        data.limits.push_back(limit);
        profile.resetCoordinates();
    }

    // Returns the first parameter in device and parameter order with this CAN id and a non-empty
    // role. It throws if there is none, which fails the test.
    ProfileParameter& byId(std::uint32_t canId)
    {
        for (auto& device : Profile::instance().data().devices)
            for (auto& p : device.second.parameters)
                if (static_cast<std::uint32_t>(p.second.canId) == canId && p.second.role.size())
                    return p.second;
        throw std::runtime_error("no position parameter");
    }

    Home home;
    // Bound to the card's record, so it holds whatever the last loadCycle put there.
    RecordData& data = CardContainer::instance().recordData();
    QString rawFile0;
    ExportCommands commands{nullptr};
};

// Components start at 0, so a second that has only some of its samples keeps 0 for the others.
struct Position { double lon = 0, lat = 0, alt = 0; };

} // namespace

TEST_F(SampleFlight, KmlFromTheWizardOpensInGdalWithTrackAndPlacemarksOfTheRecord)
{
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        w->pathPage()->pathEdit()->setText(home.path());
        press(w, QWizard::NextButton);
        press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    ASSERT_EQ(commands.exportKml(data, rawFile0), ExportCommands::Written);
    // The wizard kept the proposed name, so the file is found under kmlFileName(rawFile0).
    const QString path = home.dir.filePath(ExportCommands::kmlFileName(rawFile0));
    // Every schema fault is reported on its own without stopping the test, so one run lists them
    // all.
    for (const std::string& fault : kmlcheck::schemaFaults(path))
        ADD_FAILURE() << fault;

    // The track as the records give it: per second, the last sample of
    // each component in metres and degrees.
    Profile& profile = Profile::instance();
    // The export has used Profile since SetUp's reset. Resetting again gives this recomputation
    // the same starting state as the export.
    profile.resetCoordinates();
    // Keyed by the whole second (time truncated), so a later sample in the same second overwrites
    // an earlier one. The map's ascending order matches the order of the path's points.
    std::map<int, Position> track;
    struct Component { std::uint32_t id; double Position::*field; };
    for (const Component c : {Component{0x40C, &Position::lat}, Component{0x40D, &Position::lon},
                              Component{0x40E, &Position::alt}}) {
        const ProfileParameter& p = byId(c.id);
        for (const RecordEntry& e : data.ids[c.id].entries)
            track[static_cast<int>(e.time)].*(c.field) = profile.getDouble(e, p, true);
    }
    // More than 300 distinct seconds, so the comparison below covers a long track and not a few
    // points.
    ASSERT_GT(track.size(), 300u);

    std::string error;
    const QJsonDocument read = exportfixture::readKmlWithGdal(path, error);
    ASSERT_TRUE(error.empty()) << error;
    const QJsonArray layers = read.object()["LIBKML"].toArray();
    ASSERT_EQ(layers.size(), 1);
    // One layer, named after the record's start date and time.
    EXPECT_EQ(layers.at(0).toObject()["name"].toString().toStdString(), "QARN Flightpath 17.5.2024 9:12:04");
    const QJsonArray features = layers.at(0).toObject()["features"].toArray();
    ASSERT_GE(features.size(), 2);

    // The path is the last feature. The placemarks come first and the limit mark just before the
    // path, which gives the "+ 2" checked below.
    const QJsonObject pathFeature = features.last().toObject();
    ASSERT_EQ(pathFeature["geometry"].toString().toStdString(), "LINESTRING");
    const QJsonArray points = pathFeature["points"].toArray();
    // One path point per track second.
    ASSERT_EQ(static_cast<std::size_t>(points.size()), track.size());
    int i = 0;
    for (const auto& t : track) {
        const QJsonArray p = points.at(i++).toArray();
        ASSERT_NEAR(p.at(0).toDouble(), t.second.lon, 1e-8) << "second " << t.first;
        ASSERT_NEAR(p.at(1).toDouble(), t.second.lat, 1e-8) << "second " << t.first;
        // Altitude is compared to about 5 cm, longitude and latitude to 1e-8 degrees.
        ASSERT_NEAR(p.at(2).toDouble(), t.second.alt, 0.051) << "second " << t.first;
    }

    // Placemarks: every 10 s of the record, the last value of each selected
    // parameter, standing where the path is at the last sample processed.
    struct Expected { std::map<std::string, std::string> values; int bucket = 0; };
    // Keyed by ten-second bucket: a sample at 123.4 s goes into bucket 12, whose placemark is
    // named "00:02:00".
    std::map<int, Expected> placemarks;
    for (const char* selected : kSelected) {
        const ProfileParameter& p = exportfixture::parameter(QString::fromUtf8(selected));
        const std::string field = p.name.toStdString();
        for (const RecordEntry& e : data.ids[static_cast<std::uint32_t>(p.canId)].entries) {
            // Samples in seconds without a track point are skipped, since such a placemark would
            // have no position.
            if (!track.count(static_cast<int>(e.time)))
                continue;
            int state = 0;
            QColor colour;
            // The displayed text, with the unit added in brackets when the parameter has one.
            QString text = profile.getDataString(e, p, state, colour);
            if (!p.currentUnit.isEmpty())
                text += " [" + p.currentUnit + "]";
            Expected& x = placemarks[static_cast<int>(e.time / 10.0)];
            x.values[field] = text.toStdString();
            // Parameters are processed one after the other. bucket therefore ends as the second of
            // the last sample of the last selected parameter that reached this bucket, not the
            // latest time in it.
            x.bucket = static_cast<int>(e.time);
        }
    }
    // The limit's whole second, used to look up where the path is at that time.
    const int limitBucket = static_cast<int>(data.limits.front().time);
    ASSERT_GT(placemarks.size(), 30u);
    // Equal counts mean one placemark per bucket that has samples, plus the limit mark and the
    // path.
    ASSERT_EQ(static_cast<std::size_t>(features.size()), placemarks.size() + 2);
    i = 0;
    for (const auto& item : placemarks) {
        const QJsonObject f = features.at(i++).toObject();
        const QJsonObject fields = f["fields"].toObject();
        const int s = item.first * 10;
        // Worked example: bucket 3727 gives s = 37270, which is "10:21:10".
        EXPECT_EQ(fields["Name"].toString(), QString::asprintf("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60));
        for (const auto& v : item.second.values) {
            // Field names in the read KML have their spaces replaced by underscores.
            const QString key = QString::fromStdString(v.first).replace(' ', '_');
            ASSERT_EQ(fields[key].toString().toStdString(), v.second) << "placemark " << item.first << " " << v.first;
        }
        // Each stored bucket second has a track entry, because samples without one were skipped
        // above.
        const Position& at = track.at(item.second.bucket);
        const QJsonArray p = f["points"].toArray().at(0).toArray();
        ASSERT_NEAR(p.at(0).toDouble(), at.lon, 1e-8) << "placemark " << item.first;
        ASSERT_NEAR(p.at(1).toDouble(), at.lat, 1e-8) << "placemark " << item.first;
    }
    // After the loop, i points at the feature after the last placemark, which is the limit mark.
    const QJsonObject limitMark = features.at(i).toObject();
    EXPECT_EQ(limitMark["fields"].toObject()["Lane_A_Coolant_Temperature_A"].toString().toStdString(),
              "105.0 \xC2\xB0" "C");
    const QJsonArray lp = limitMark["points"].toArray().at(0).toArray();
    // Only the latitude of the limit mark is compared with the track.
    EXPECT_NEAR(lp.at(1).toDouble(), track.at(limitBucket).lat, 1e-8);
}

TEST_F(SampleFlight, CsvFromTheWizardHoldsTheRecordOnTheTimeGrid)
{
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        w->pathPage()->pathEdit()->setText(home.path());
        press(w, QWizard::NextButton);
        // This key press is on the options page reached after one Next.
        QTest::keyClick(w->optionsPage()->parameterBox(), Qt::Key_Down);  // selected only
        press(w, QWizard::FinishButton);
    });
    ASSERT_EQ(commands.exportCsv(data), ExportCommands::Written);

    std::string error;
    const QJsonDocument read =
        exportfixture::readCsvWithPython(home.dir.filePath(QStringLiteral("ExportQarn.csv")), ';', error);
    ASSERT_TRUE(error.empty()) << error;
    const QJsonArray rows = read.array();

    // Columns in profile order.
    std::vector<const ProfileParameter*> columns;
    // Expected header: "Time", then every selected parameter in device-map and parameter-map
    // order.
    QJsonArray header{"Time"};
    for (auto& device : Profile::instance().data().devices)
        for (auto& p : device.second.parameters)
            if (p.second.selected) {
                columns.push_back(&p.second);
                header.append(p.second.name);
            }
    ASSERT_EQ(rows.at(0).toArray(), header);

    // Per column, the display text of each grid point (the last record there).
    Profile& profile = Profile::instance();
    std::vector<std::map<int, std::string>> texts(columns.size());
    std::map<int, bool> keys;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (const RecordEntry& e : data.ids[static_cast<std::uint32_t>(columns[c]->canId)].entries) {
            // Grid key in tenths of a second, rounded: 123.46 s gives 1235. A later sample with
            // the same key overwrites the earlier text.
            const int key = static_cast<int>(e.time * 10.0 + 0.5);
            int state = 0;
            QColor colour;
            texts[c][key] = profile.getDataString(e, *columns[c], state, colour).toStdString();
            keys[key] = true;
        }
    }
    // One row per distinct tenth that has a sample in any column; with the header row, rows.size()
    // must be one more.
    ASSERT_GT(keys.size(), 3000u);
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), keys.size() + 1);
    int r = 1;
    for (const auto& k : keys) {
        const QJsonArray row = rows.at(r++).toArray();
        ASSERT_EQ(static_cast<std::size_t>(row.size()), columns.size() + 1);
        // The time text is the grid point.
        const QStringList hms = row.at(0).toString().split(':');
        ASSERT_EQ(hms.size(), 3);
        // "10:21:10.5" gives 37270.5 s, which rounds to key 372705.
        const double seconds = hms[0].toInt() * 3600.0 + hms[1].toInt() * 60.0 + hms[2].toDouble();
        ASSERT_EQ(static_cast<int>(std::lround(seconds * 10.0)), k.first) << row.at(0).toString().toStdString();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // A column repeats its last text at or before the grid point. Before its first sample
            // the cell is empty.
            auto last = texts[c].upper_bound(k.first);
            const std::string expected = last == texts[c].begin() ? "" : std::prev(last)->second;
            ASSERT_EQ(row.at(static_cast<int>(c) + 1).toString().toStdString(), expected)
                << "row " << k.first << " column " << columns[c]->name.toStdString();
        }
    }
}
