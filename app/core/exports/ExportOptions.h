#pragma once
// The options of the two exports: plain value records that the main window
// holds for the whole run, the wizards edit and the writers read. Texts are
// UTF-8; colours are six lower-case hex digits rrggbb without "#".

#include <QString>

#include <cstdint>
#include <string>

namespace QARN {

class Property;

struct KmlExportOptions {
    std::string exportDir = ".";
    std::string exportFile;            // set by the main window before each export
    int timeStamp = 1;                 // seconds per path time step
    int lineWidth = 1;
    std::string lineColor = "ff0000";
    int lineAlpha = 255;
    bool polygonOn = true;             // path extruded down to the ground
    std::string polygonColor = "0000ff";
    int polygonAlpha = 100;
    bool placeMarkOn = true;
    int placeMarkIntervall = 10;       // placemark interval in time steps
    std::string placeMarkColor = "ffcc00";
    bool errorMarkOn = true;
    bool showLimit = true;
    bool showWarning = true;
    std::string errorMarkColor = "ff0000";
};

struct CsvExportOptions {
    std::string exportDir = ".";
    std::string exportFile;            // set by the main window before each export
    std::int8_t limiter = 59;          // field separator, ';'
    bool allParameter = false;         // the stored setting defaults to true
    std::uint32_t resolution = 100;    // row spacing in milliseconds
};

// Keyed fields from and to the settings store (memory only; the caller writes
// the file). exportFile is not a setting and stays as it is.
void readSettings(KmlExportOptions& options, const Property& settings);
void writeSettings(const KmlExportOptions& options, Property& settings);
void readSettings(CsvExportOptions& options, const Property& settings);
void writeSettings(const CsvExportOptions& options, Property& settings);

// The output file of an export: directory "/" file name. An empty directory
// means the working directory, never the file-system root.
QString exportFilePath(const std::string& directory, const std::string& file);

} // namespace QARN
