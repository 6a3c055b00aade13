#pragma once
// Reading a whole settings, profile, project or style file: outside input,
// so only regular files (a FIFO or a device such as /dev/zero would block
// or never end) and only up to a size the caller names.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

namespace QARN {

enum class FileRead { Read, NotOpened, TooLarge };

// Reads the whole file into `bytes` when it is a regular file that opens
// and holds at most `maxBytes`; `bytes` is left empty otherwise. With
// QIODevice::Text in `mode` carriage returns are dropped, as Qt's text mode
// does; other flags change nothing.
FileRead readBoundedFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                         QIODevice::OpenMode mode = QIODevice::NotOpen);

} // namespace QARN
