#include "BoundedFile.h"

#include <QFile>
#include <QFileInfo>

namespace QARN {

FileRead readBoundedFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QIODevice::OpenMode mode)
{
    bytes.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | mode))
        return FileRead::NotOpened;
    const qint64 size = file.size();
    if (size > maxBytes)
        return FileRead::TooLarge;
    // A read allocates what it asks for: ask for the measured size and one
    // byte more, which tells whether the file has grown since; only then
    // read on, up to one byte past the limit.
    bytes = file.read(size + 1);
    if (bytes.size() > size)
        bytes += file.read(maxBytes + 1 - bytes.size());
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return FileRead::TooLarge;
    }
    return FileRead::Read;
}

} // namespace QARN
