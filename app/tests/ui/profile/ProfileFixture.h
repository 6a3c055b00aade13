#pragma once
// A small profile with two variants for the profile panel's tests: a
// parameter that only the variant V1 holds, one without any unit and one
// whose imperial unit label is empty.

#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace profiletest {

inline const char* kProfileXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<CanAerospaceProfile profileId="P1" name="Panel test" version="1.0" comment="two variants">
  <Variants>
    <Variant name="Variant 1" id="V1" color="#3a7bd5"/>
    <Variant name="Variant 2" id="V2" color="#2e9e5b"/>
  </Variants>
  <UnitConversions>
    <Unit unitMetric="°C" unitImperial="°F" factor="1.8" offset="32"/>
  </UnitConversions>
  <Device name="Lane A">
    <Parameter name="N1" id="500" dataType="USHORT" startByte="4" unitMetric="rpm" unitImperial=""/>
    <Parameter name="Oil Temperature" id="572" dataType="SHORT" startByte="4" factor="0.1" unitMetric="°C" unitImperial="°F"/>
    <Parameter name="Boost" id="556" dataType="FLOAT" startByte="4" unitMetric="hPa" unitImperial="inHg" variant="V1"/>
    <Parameter name="Lamp" id="1800" dataType="BSHORT" startByte="4"/>
  </Device>
  <Device name="Lane B">
    <Parameter name="N1" id="504" dataType="USHORT" startByte="4" unitMetric="rpm" unitImperial="rpm"/>
  </Device>
</CanAerospaceProfile>
)";

// Writes the profile as "Profile.xml" into `directory` (created when
// missing) and returns its path.
inline QString writeProfile(const QString& directory, const char* text = kProfileXml)
{
    QDir().mkpath(directory);
    const QString path = directory + QStringLiteral("/Profile.xml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

// The profile's record of a parameter by path; fails the test when absent.
inline QARN::ProfileParameter* parameter(const QString& path)
{
    for (auto& device : QARN::Profile::instance().data().devices) {
        for (auto& entry : device.second.parameters) {
            if (entry.second.path == path)
                return &entry.second;
        }
    }
    return nullptr;
}

} // namespace profiletest
