#pragma once
// Writes the files of a packed card input into the scratch directory, for
// the fuzz targets that read a card directory; entries of the input before
// are removed unless this one writes them again (rewriting a file in place
// costs far less than removing and creating it).

#include "CardPack.h"
#include "FuzzTempDir.h"

#include <QFile>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>

inline QDir& unpackCardIntoScratch(const std::uint8_t* data, std::size_t size)
{
    QDir& dir = fuzzScratch();
    QSet<QString> written;
    for (const samplecard::PackedFile& packed : samplecard::unpackCard(data, size)) {
        const QString name = QString::fromStdString(packed.name);
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        file.write(reinterpret_cast<const char*>(packed.bytes.data()), static_cast<qint64>(packed.bytes.size()));
        written.insert(name);
    }
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!written.contains(name))
            dir.remove(name);
    return dir;
}
