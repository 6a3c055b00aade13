#pragma once
// Exports the working record as a KML file: the flight path as an extruded
// line, timed placemarks with the display values of the selected parameters,
// and point marks at the limit exceedances and warning-lamp changes. The
// path is read from the fixed position identifiers below, whatever roles the
// profile gives its parameters. GUI thread only.

#include "ExportOptions.h"
#include "RecordData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomText>
#include <QString>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>

namespace QARN {

class Profile;

// A component below kKmlUnsetBelow has no sample.
constexpr double kKmlUnset = -1000.0;
constexpr double kKmlUnsetBelow = -999.0;

constexpr std::uint32_t kKmlLatitudeId = 0x40C;
constexpr std::uint32_t kKmlLongitudeId = 0x40D;
constexpr std::uint32_t kKmlAltitudeId = 0x40E;

// One time bucket of the path: degrees, degrees, metres.
struct KmlExportData {
    double latitude = kKmlUnset;
    double longitude = kKmlUnset;
    double altitude = kKmlUnset;

    // Latitude and longitude hold a sample: a place on the map. Without an
    // altitude it is written on the ground.
    bool hasPosition() const { return latitude >= kKmlUnsetBelow && longitude >= kKmlUnsetBelow; }
    bool hasAltitude() const { return altitude >= kKmlUnsetBelow; }
};

struct KmlExportPlacemarkEntry {
    std::string name;   // UTF-8 parameter name
    std::string value;  // UTF-8 display text with its unit
};

struct KmlExportPlacemark {
    std::map<std::string, KmlExportPlacemarkEntry> entries;  // by parameter name, byte order
    double latitude = kKmlUnset;
    double longitude = kKmlUnset;
    double altitude = kKmlUnset;
    QString name;       // start of the interval, "hh:mm:ss"
};

struct KmlExportError {
    std::list<std::pair<std::string, std::string>> entries;  // (name, value) in list order
    double latitude = kKmlUnset;
    double longitude = kKmlUnset;
    double altitude = kKmlUnset;
    QString name;       // start of the bucket, "hh:mm:ss"
};

class ExportKml {
public:
    ExportKml() = default;

    // Collects the maps from the record and writes the file; false when the
    // options are unusable or the file could not be written.
    bool exportData(RecordData& data, KmlExportOptions& options);
    // Refill placeMarks, limitMarks and warningMarks from the record on the
    // current pathBuckets. Always true.
    bool exportPlaceMarks(RecordData& data, KmlExportOptions& options);
    bool exportErrors(RecordData& data, KmlExportOptions& options);
    // Builds the document from the maps and writes it.
    bool exportFile(KmlExportOptions& options);
    // Appends <tag>text</tag> to parent; returns the text node.
    QDomText addData(QDomDocument& document, QDomElement& parent, const QString& tag, const std::string& text);

    // The bucket of a time, or false when it has none (no usable number).
    bool bucketOf(double time, int& bucket) const;

    std::map<int, KmlExportData> pathBuckets;
    std::map<int, KmlExportPlacemark> placeMarks;
    std::map<int, KmlExportError> limitMarks;
    std::map<int, KmlExportError> warningMarks;
    float timeStep = 1.0f;
    QString dateText;

private:
    void collectPath(RecordData& data, Profile& profile);
    void fillGaps();
    template <typename Entry>
    void collectMarks(const std::list<Entry>& list, std::map<int, KmlExportError>& marks);
};

} // namespace QARN
