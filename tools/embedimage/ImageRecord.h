#pragma once

#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace embedimage {

// One image file turned into the bytes of a compiled-in image record.
struct NamedRecord
{
    std::string name;
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> bytes;
};

// Record names become C++ identifiers in the generated code.
bool isRecordName(const std::string& name);

// Width, height, 4 (little-endian 32-bit each), RGBA rows top first, one zero.
std::vector<unsigned char> makeRecord(const QImage& image);

// Reads an image file (any format QImage reads: PNG, XPM...) into a record
// named after the file's base name. Prints one line and returns false when
// the file cannot be read or its name is not an identifier.
bool loadRecord(const QString& path, NamedRecord& record);

// Writes the declarations and the constant data. `headerInclude` is how the
// source includes the header.
bool writeSources(const std::vector<NamedRecord>& records, const std::string& headerPath,
                  const std::string& sourcePath, const std::string& headerInclude);

} // namespace embedimage
