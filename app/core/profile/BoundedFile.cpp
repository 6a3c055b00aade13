#include "BoundedFile.h"

#include "FileSystem/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace QARN {

namespace {

// A compiled-in resource (":/...") is no file on disk; Qt reads it from the
// program's own memory, which holds no FIFO and has an end.
FileRead readResource(const QString& path, qint64 maxBytes, QByteArray& bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | mode))
        return FileRead::NotOpened;
    if (file.size() > maxBytes)
        return FileRead::TooLarge;
    bytes = file.readAll();
    return FileRead::Read;
}

} // namespace

FileRead readBoundedFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QIODevice::OpenMode mode)
{
    bytes.clear();
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maxBytes, bytes, mode);
    // Checked and opened in one step: a path checked first and opened after
    // could be a FIFO by then, whose open blocks. No byte array holds more
    // than an int counts.
    const qint64 limit = qBound<qint64>(0, maxBytes, std::numeric_limits<int>::max() - 1);
    std::string text;
    switch (ZOLT::FileSystem::readRegularFile(QFile::encodeName(path).toStdString(), std::uint64_t(limit), text)) {
    case ZOLT::FileSystem::WholeFile::NotOpened:
        return FileRead::NotOpened;
    case ZOLT::FileSystem::WholeFile::TooLarge:
        return FileRead::TooLarge;
    default:
        break;
    }
    // As Qt reads a text file: every carriage return is dropped.
    if (mode & QIODevice::Text)
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    bytes = QByteArray(text.data(), static_cast<int>(text.size()));
    return FileRead::Read;
}

} // namespace QARN
