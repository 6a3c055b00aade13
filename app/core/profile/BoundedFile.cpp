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
    if (file.size() > maxBytes)
        return FileRead::TooLarge;
    // The file may have grown since it was measured: read one byte more
    // than allowed to notice.
    bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return FileRead::TooLarge;
    }
    return FileRead::Read;
}

} // namespace QARN
