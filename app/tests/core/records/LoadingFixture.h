#pragma once
// A small profile whose role parameters are plain floats (factor 1), so the
// tests put exact values into records, and helpers that fill the card
// container's working data set by hand.

#include "CardContainer.h"
#include "Profile.h"
#include "RecordData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace loading {

enum : std::uint32_t {
    kLatitude = 1036,
    kLongitude = 1037,
    kAltitude = 1038,
    kSpeed = 1039,
    kTrack = 1040,
    kThrottle = 596,
    kFuelA = 524,
    kFuelB = 528,
    kOil = 564,  // with thresholds: LIMIT below 1, OK from 1, WARNING from 6
};

inline const char* kProfileXml = R"(<CanAerospaceProfile profileId="T" name="test" version="1">
  <Variants><Variant name="One" id="V1" color="#ffffff"/></Variants>
  <UnitConversions>
    <Unit unitMetric="m" unitImperial="ft" factor="3.280839895" offset="0"/>
    <Unit unitMetric="km/h" unitImperial="kt" factor="0.539956803" offset="0"/>
  </UnitConversions>
  <ThresholdList>
    <Threshold name="Oil">
      <Value state="LIMIT" val="0" color="#ff0000"/>
      <Value state="OK" val="1" color="#00c000"/>
      <Value state="WARNING" val="6" color="#ffd000"/>
    </Threshold>
  </ThresholdList>
  <Device name="Lane A">
    <Parameter name="Latitude" id="1036" dataType="FLOAT" startByte="4" qarnDataType="Latitude" unitMetric="deg" unitImperial="deg"/>
    <Parameter name="Longitude" id="1037" dataType="FLOAT" startByte="4" qarnDataType="Longitude" unitMetric="deg" unitImperial="deg"/>
    <Parameter name="Altitude" id="1038" dataType="FLOAT" startByte="4" qarnDataType="Altitude" unitMetric="m" unitImperial="ft"/>
    <Parameter name="Ground Speed" id="1039" dataType="FLOAT" startByte="4" qarnDataType="GroundSpeed" unitMetric="km/h" unitImperial="kt"/>
    <Parameter name="Track" id="1040" dataType="FLOAT" startByte="4" qarnDataType="Track" unitMetric="deg" unitImperial="deg"/>
    <Parameter name="Throttle" id="596" dataType="FLOAT" startByte="4" qarnDataType="ThrottleA" unitMetric="%" unitImperial="%"/>
    <Parameter name="Fuel A" id="524" dataType="FLOAT" startByte="4" qarnDataType="FuelA" unitMetric="l/h" unitImperial="l/h"/>
    <Parameter name="Fuel B" id="528" dataType="FLOAT" startByte="4" qarnDataType="FuelB" unitMetric="l/h" unitImperial="l/h"/>
    <Parameter name="Oil Pressure" id="564" dataType="FLOAT" startByte="4" thresholdId="Oil" unitMetric="bar" unitImperial="bar"/>
  </Device>
</CanAerospaceProfile>
)";

// Loads kProfileXml into the process's profile. The profile and the card
// container start as a new process has them, so that no case sees another's
// records, flights or unit system.
inline ::testing::AssertionResult loadTestProfile(QTemporaryDir& dir)
{
    QARN::CardContainer::resetForTests();
    QARN::Profile::resetForTests();
    const QString path = dir.filePath(QStringLiteral("Profile.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kProfileXml) < 0)
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    file.close();
    QARN::Profile& profile = QARN::Profile::instance();
    if (!profile.loadProfile(path))
        return ::testing::AssertionFailure() << "profile not loaded";
    profile.setCurrentVariant(QStringLiteral("V1"));
    if (profile.data().parametersById.size() != 9)
        return ::testing::AssertionFailure() << "profile has " << profile.data().parametersById.size() << " parameters";
    return ::testing::AssertionSuccess();
}

inline QARN::ProfileParameter parameter(std::uint32_t id)
{
    return QARN::Profile::instance().data().parametersById[id];
}

// A record of a float parameter: the value big-endian in bytes 4..7.
inline QARN::RecordEntry entry(std::uint32_t id, double time, float value)
{
    QARN::RecordEntry e;
    e.data[0] = 10;
    e.data[1] = 2;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        e.data[4 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    e.kind = 2;
    e.canId = id;
    e.time = time;
    e.tenths = QARN::tenthsOf(time);
    return e;
}

// Degrees as the unit sends them: ddmm.mmmm.
inline float degreesMinutes(double degrees)
{
    const double whole = std::trunc(degrees);
    return static_cast<float>(whole * 100.0 + (degrees - whole) * 60.0);
}

inline void add(std::uint32_t id, double time, float value)
{
    QARN::CardContainer::instance().data.ids[id].entries.push_back(entry(id, time, value));
}

// Fills a list from (time, value) pairs.
inline void fill(std::uint32_t id, const std::vector<std::pair<double, float>>& records)
{
    for (const auto& [t, v] : records)
        add(id, t, v);
}

} // namespace loading
