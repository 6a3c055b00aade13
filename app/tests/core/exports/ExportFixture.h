#pragma once
// Small hand-built records and a test profile for the export tests, and the
// outside readers (GDAL, Python's csv module) that check the written files.

#include "Profile.h"
#include "RecordData.h"

#include <QJsonDocument>
#include <QString>

#include <cstdint>
#include <string>

namespace exportfixture {

// A profile with the three position identifiers (altitude scaled by 0.5),
// an engine speed in rpm (id 500), a lamp enumeration (id 1800, bits 0-1),
// parameters named "b", "A" and "C" (ids 601..603), a unitless "Plain"
// (id 604), a "Speed" in two devices (ids 610, 611), and one whose name and
// unit carry markup and separators (id 620). One variant "V1"; imperial
// altitude is feet.
std::string profileXml();
// Writes the profile into dir and loads it into the profile singleton, which
// starts as a new process has it.
bool loadTestProfile(const QString& dir);
// The parameter of that device/name path in the profile singleton.
QARN::ProfileParameter& parameter(const QString& path);

// Frames with a big-endian value in bytes 4..7.
QARN::RecordEntry floatFrame(std::uint32_t canId, double time, float value);
QARN::RecordEntry shortFrame(std::uint32_t canId, double time, std::int16_t value);
QARN::RecordEntry ushortFrame(std::uint32_t canId, double time, std::uint16_t value);
void add(QARN::RecordData& data, const QARN::RecordEntry& entry);
// Degrees as the position frames carry them (ddmm.mmmm).
float degreesAndMinutes(double degrees);

// The features of a KML file as GDAL reads it, by driver ("LIBKML", "KML").
QJsonDocument readKmlWithGdal(const QString& path, std::string& error);
// The rows of a CSV file as Python's csv module reads it.
QJsonDocument readCsvWithPython(const QString& path, char separator, std::string& error);

} // namespace exportfixture
