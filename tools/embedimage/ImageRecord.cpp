#include "ImageRecord.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace embedimage {

namespace {

void appendWord(std::vector<unsigned char>& bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
}

// Writes to a temporary file first so that an interrupted build never leaves
// a half-written source that looks up to date.
bool writeFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::printf("embedimage writeFile: cannot open <%s>\n", temporary.c_str());
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            std::printf("embedimage writeFile: cannot write <%s>\n", temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::printf("embedimage writeFile: cannot replace <%s>\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool isRecordName(const std::string& name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

std::vector<unsigned char> makeRecord(const QImage& image)
{
    // RGBA8888 keeps the bytes red, green, blue, alpha in memory on any host.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const quint32 width = static_cast<quint32>(rgba.width());
    const quint32 height = static_cast<quint32>(rgba.height());

    std::vector<unsigned char> bytes;
    bytes.reserve(12 + static_cast<std::size_t>(width) * height * 4 + 1);
    appendWord(bytes, width);
    appendWord(bytes, height);
    appendWord(bytes, 4);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        bytes.insert(bytes.end(), row, row + static_cast<std::size_t>(width) * 4);
    }
    bytes.push_back(0);
    return bytes;
}

bool loadRecord(const QString& path, NamedRecord& record)
{
    const std::string name = QFileInfo(path).completeBaseName().toStdString();
    if (!isRecordName(name)) {
        std::printf("embedimage loadRecord: <%s> does not name a record\n", path.toUtf8().constData());
        return false;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::printf("embedimage loadRecord: cannot read <%s>: %s\n", path.toUtf8().constData(),
                    reader.errorString().toUtf8().constData());
        return false;
    }
    record.name = name;
    record.width = static_cast<unsigned int>(image.width());
    record.height = static_cast<unsigned int>(image.height());
    record.bytes = makeRecord(image);
    return true;
}

bool writeSources(const std::vector<NamedRecord>& records, const std::string& headerPath,
                  const std::string& sourcePath, const std::string& headerInclude)
{
    std::ostringstream header;
    header << "#pragma once\n\n"
              "// Compiled-in image records (layout in EmbeddedImage.h), generated at\n"
              "// build time from the program's image files. Do not edit.\n\n";
    for (const NamedRecord& record : records)
        header << "alignas(4) extern const unsigned char " << record.name << "[]; // " << record.width
               << " x " << record.height << "\n";

    std::ostringstream source;
    source << "// Generated at build time from the program's image files. Do not edit.\n"
           << "#include \"" << headerInclude << "\"\n";
    static const char digits[] = "0123456789abcdef";
    for (const NamedRecord& record : records) {
        source << "\nalignas(4) extern const unsigned char " << record.name << "[" << record.bytes.size()
               << "] = {";
        for (std::size_t i = 0; i < record.bytes.size(); ++i) {
            if (i % 16 == 0)
                source << "\n";
            const unsigned char b = record.bytes[i];
            source << "0x" << digits[b >> 4] << digits[b & 0xF] << ",";
        }
        source << "\n};\n";
    }
    return writeFile(headerPath, header.str()) && writeFile(sourcePath, source.str());
}

} // namespace embedimage
