#pragma once
// The generated sample card and the shipped sample profile, loaded the way
// the program loads them, for the tests that decode the card.
#include "Profile.h"
#include "RecordData.h"
#include "RecordFile.h"
#include "SampleParameters.h"
#include "SampleManifest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace samplecardtest {

using samplemanifest::manifest;
using samplemanifest::sampleDir;

inline const samplecard::SampleParameter& row(const char* name)
{
    for (const samplecard::SampleParameter& r : samplecard::kSampleParameters)
        if (std::string(r.name) == name)
            return r;
    throw std::runtime_error(name);
}

class SampleCardFixture : public testing::Test {
protected:
    void SetUp() override
    {
        root = manifest();
        ASSERT_FALSE(root.isEmpty()) << "no manifest; build the sample_card target";
        ASSERT_TRUE(profile.loadProfile(sampleDir() + "/Profile.xml"));
        profile.setCurrentVariant(QStringLiteral("V2"));
        ASSERT_FALSE(profile.data().devices.empty());
    }

    QJsonObject cycle(int index) const { return root["cycles"].toArray().at(index).toObject(); }

    // The records of one card file.
    static void readFile(const QString& name, QARN::RecordData& data)
    {
        QARN::RecordFile file;
        file.readRecordInfo(sampleDir() + "/card/" + name);
        file.readRecordData(data);
    }

    // The records of one power cycle, its files read in order; the
    // coordinate filter restarts as it does for every load.
    QARN::RecordData load(const QJsonObject& cycle)
    {
        QARN::RecordData data;
        for (const QJsonValue f : cycle["files"].toArray())
            readFile(f.toObject()["name"].toString(), data);
        profile.resetCoordinates();
        return data;
    }

    const QARN::ProfileParameter& parameter(const samplecard::SampleParameter& r)
    {
        const QString path = QString::fromUtf8(r.device) + "/" + QString::fromUtf8(r.name);
        for (const auto& device : profile.data().devices)
            for (const auto& p : device.second.parameters)
                if (p.second.path == path)
                    return p.second;
        throw std::runtime_error(r.name);
    }

    QJsonObject root;
    QARN::Profile profile;
};

} // namespace samplecardtest
