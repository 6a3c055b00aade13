/*
 * Copies the Kml and Csv export option records to and from the settings store under fixed keys,
 * and builds an export's output path. Each read passes a default-constructed record's field as the
 * getter's second argument. Each write stores the same keys back. The key strings in each read
 * function and its write function must match one for one, or a saved value is never read back.
 * exportFile is neither read nor written.
 */
#include "ExportOptions.h"

#include "Property.h"

namespace QARN {

void readSettings(KmlExportOptions& o, const Property& s)
{
    // d carries the member initialisers from the header, so each key's default stays equal to the
    // record's own default.
    const KmlExportOptions d;
    o.exportDir = s.getString("KmlExportDir", d.exportDir);
    o.timeStamp = s.getInt("KmlTimeStamp", d.timeStamp);
    o.lineWidth = s.getInt("KmlLineWidth", d.lineWidth);
    o.lineColor = s.getString("KmlLineColor", d.lineColor);
    o.lineAlpha = s.getInt("KmlLineAlpha", d.lineAlpha);
    o.polygonOn = s.getSwitch("KmlPolygonOn", d.polygonOn);
    o.polygonColor = s.getString("KmlPolygonColor", d.polygonColor);
    o.polygonAlpha = s.getInt("KmlPolygonAlpha", d.polygonAlpha);
    o.placeMarkOn = s.getSwitch("KmlPlaceMarkOn", d.placeMarkOn);
    o.placeMarkIntervall = s.getInt("KmlPlaceMarkIntervall", d.placeMarkIntervall);
    o.placeMarkColor = s.getString("KmlPlaceMarkColor", d.placeMarkColor);
    o.errorMarkOn = s.getSwitch("KmlErrorMarkOn", d.errorMarkOn);
    o.showLimit = s.getSwitch("KmlShowLimit", d.showLimit);
    o.showWarning = s.getSwitch("KmlShowWarning", d.showWarning);
    o.errorMarkColor = s.getString("KmlErrorMarkColor", d.errorMarkColor);
}

// Writes every setting field, under the keys readSettings uses, into the store only. Persisting
// the file is left to the caller.
void writeSettings(const KmlExportOptions& o, Property& s)
{
    s.setString("KmlExportDir", o.exportDir);
    s.setInt("KmlTimeStamp", o.timeStamp);
    s.setInt("KmlLineWidth", o.lineWidth);
    s.setString("KmlLineColor", o.lineColor);
    s.setInt("KmlLineAlpha", o.lineAlpha);
    s.setSwitch("KmlPolygonOn", o.polygonOn);
    s.setString("KmlPolygonColor", o.polygonColor);
    s.setInt("KmlPolygonAlpha", o.polygonAlpha);
    s.setSwitch("KmlPlaceMarkOn", o.placeMarkOn);
    s.setInt("KmlPlaceMarkIntervall", o.placeMarkIntervall);
    s.setString("KmlPlaceMarkColor", o.placeMarkColor);
    s.setSwitch("KmlErrorMarkOn", o.errorMarkOn);
    s.setSwitch("KmlShowLimit", o.showLimit);
    s.setSwitch("KmlShowWarning", o.showWarning);
    s.setString("KmlErrorMarkColor", o.errorMarkColor);
}

void readSettings(CsvExportOptions& o, const Property& s)
{
    const CsvExportOptions d;
    o.exportDir = s.getString("CsvExportDir", d.exportDir);
    // The separator is stored as an int and narrowed back to one byte. The default 59 is ';'.
    o.limiter = static_cast<std::int8_t>(s.getInt("CsvLimiter", d.limiter));
    // The record defaults to the selection only, the setting to all.
    o.allParameter = s.getSwitch("CsvAllParameter", true);
    // Resolution is a uint32 in the record but an int in the store, so it is converted both ways.
    o.resolution = static_cast<std::uint32_t>(s.getInt("CsvResolution", static_cast<int>(d.resolution)));
}

void writeSettings(const CsvExportOptions& o, Property& s)
{
    s.setString("CsvExportDir", o.exportDir);
    // The int8 separator is promoted to int, so ';' is stored as 59.
    s.setInt("CsvLimiter", o.limiter);
    s.setSwitch("CsvAllParameter", o.allParameter);
    s.setInt("CsvResolution", static_cast<int>(o.resolution));
}

QString exportFilePath(const std::string& directory, const std::string& file)
{
    // An empty directory becomes ".", so "" and "a.kml" give "./a.kml" rather than "/a.kml". "out"
    // and "a.kml" give "out/a.kml".
    const QString dir = directory.empty() ? QStringLiteral(".") : QString::fromStdString(directory);
    return dir + QLatin1Char('/') + QString::fromStdString(file);
}

} // namespace QARN
