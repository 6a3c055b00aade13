#pragma once
// Writes the files of a packed card input into the emptied scratch
// directory, for the fuzz targets that read a card directory.

#include "CardPack.h"
#include "FuzzTempDir.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

inline QDir& unpackCardIntoScratch(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    QDir& dir = fuzzScratch();
    for (const samplecard::PackedFile& packed : samplecard::unpackCard(data, size)) {
        QFile file(dir.filePath(QString::fromStdString(packed.name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        file.write(reinterpret_cast<const char*>(packed.bytes.data()), static_cast<qint64>(packed.bytes.size()));
    }
    return dir;
}
