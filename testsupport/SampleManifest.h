#pragma once
// The generated sample card in the build (target sample_card) and the
// manifest it is written with: its power cycles, their files and values.
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace samplemanifest {

// The folder holding the sample card, its manifest and the sample profile.
inline QString sampleDir()
{
    return QString::fromStdString(testpaths::binaryDir()) + "/sample";
}

// The sample card's manifest; empty when the sample was not built.
inline QJsonObject manifest()
{
    QFile file(sampleDir() + "/manifest.json");
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The manifest's entry of a power cycle by number; empty when it has none.
inline QJsonObject manifestCycle(int number)
{
    for (const QJsonValue& cycle : manifest()["cycles"].toArray()) {
        if (cycle.toObject()["number"].toInt() == number)
            return cycle.toObject();
    }
    return QJsonObject();
}

} // namespace samplemanifest
