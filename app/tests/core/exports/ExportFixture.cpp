/*
 * Builds what the export tests share: writes a fixed XML profile and loads it into the Profile
 * singleton, makes RecordEntry frames with a type code in byte 1 and a big-endian value in bytes 4
 * to 7, appends them to a RecordData, and runs Python scripts that read the written KML and CSV
 * files back as JSON. loadTestProfile must run before parameter(), which looks paths up in the
 * loaded singleton.
 */
#include "ExportFixture.h"

#include "TestCommand.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace QARN;

namespace exportfixture {

std::string profileXml()
{
    return R"(<CanAerospaceProfile version="1" profileId="T" name="Export test" comment="">
  <Variants>
    <Variant name="One" id="V1" color="#ff0000"/>
  </Variants>
  <UnitConversions>
    <Unit unitMetric="m" unitImperial="ft" factor="3.28084" offset="0"/>
  </UnitConversions>
  <EnumList>
    <Enum name="Lamp">
      <Value val="0" label="Off"/>
      <Value val="1" label="Amber"/>
      <Value val="2" label="Red; &quot;flashing&quot;"/>
    </Enum>
  </EnumList>
  <Device name="Nav">
    <Parameter name="Latitude" id="1036" dataType="FLOAT" startByte="4" unitMetric="deg" unitImperial="deg" precision="6" qarnDataType="Latitude"/>
    <Parameter name="Longitude" id="1037" dataType="FLOAT" startByte="4" unitMetric="deg" unitImperial="deg" precision="6" qarnDataType="Longitude"/>
    <Parameter name="Altitude" id="1038" dataType="SHORT" startByte="4" factor="0.5" unitMetric="m" unitImperial="ft" precision="1" qarnDataType="Altitude"/>
  </Device>
  <Device name="Engine">
    <Parameter name="Engine Speed" id="500" dataType="USHORT" startByte="4" unitMetric="rpm" unitImperial="rpm" precision="0"/>
    <Parameter name="Lamp" id="1800" dataType="BSHORT" startByte="4" startBit="0" endBit="1" enumId="Lamp"/>
    <Parameter name="b" id="601" dataType="USHORT" startByte="4"/>
    <Parameter name="A" id="602" dataType="USHORT" startByte="4"/>
    <Parameter name="C" id="603" dataType="USHORT" startByte="4"/>
    <Parameter name="Plain" id="604" dataType="USHORT" startByte="4"/>
    <Parameter name="Speed" id="610" dataType="USHORT" startByte="4" unitMetric="kt" unitImperial="kt"/>
  </Device>
  <Device name="Spare">
    <Parameter name="Speed" id="611" dataType="USHORT" startByte="4" unitMetric="kt" unitImperial="kt"/>
    <Parameter name="Öl &lt;script&gt;&quot;T&quot;; x, y &amp; z" id="620" dataType="USHORT" startByte="4" unitMetric="&lt;i&gt;bar&lt;/i&gt;" unitImperial="psi"/>
  </Device>
</CanAerospaceProfile>
)";
}

// Fails if the file can't be written, the profile doesn't load, or it loads without devices.
bool loadTestProfile(const QString& dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("Profile.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = profileXml();
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    // A new profile, as a new process has it: no unit system or selection
    // left from another case.
    Profile::resetForTests();
    Profile& profile = Profile::instance();
    if (!profile.loadProfile(path))
        return false;
    profile.setCurrentVariant(QStringLiteral("V1"));
    return !profile.data().devices.empty();
}

// Searches every device's parameters and returns the first whose path matches; an unknown path
// throws, so the test stops there instead of working on a wrong parameter.
ProfileParameter& parameter(const QString& path)
{
    for (auto& device : Profile::instance().data().devices)
        for (auto& p : device.second.parameters)
            if (p.second.path == path)
                return p.second;
    throw std::runtime_error("no parameter " + path.toStdString());
}

namespace {

RecordEntry frame(std::uint32_t canId, double time, std::uint32_t bigEndianValue)
{
    RecordEntry e;
    e.canId = canId;
    e.kind = 2;
    e.time = time;
    // tenths comes from the same time, so the two fields agree.
    e.tenths = tenthsOf(time);
    // Most significant byte first: 0x12345678 puts 0x12 in byte 4 and 0x78 in byte 7.
    e.data[4] = static_cast<std::uint8_t>(bigEndianValue >> 24);
    e.data[5] = static_cast<std::uint8_t>(bigEndianValue >> 16);
    e.data[6] = static_cast<std::uint8_t>(bigEndianValue >> 8);
    e.data[7] = static_cast<std::uint8_t>(bigEndianValue);
    return e;
}

} // namespace

RecordEntry floatFrame(std::uint32_t canId, double time, float value)
{
    std::uint32_t bits = 0;
    // memcpy takes the float's bit pattern as it is, without a numeric conversion.
    std::memcpy(&bits, &value, sizeof bits);
    RecordEntry e = frame(canId, time, bits);
    e.data[1] = 2;
    return e;
}

RecordEntry shortFrame(std::uint32_t canId, double time, std::int16_t value)
{
    // Only bytes 4 and 5 carry the 16-bit value and bytes 6 and 7 stay zero, e.g. -2 gives FF FE
    // 00 00.
    RecordEntry e = frame(canId, time, static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16);
    e.data[1] = 6;
    return e;
}

RecordEntry ushortFrame(std::uint32_t canId, double time, std::uint16_t value)
{
    RecordEntry e = frame(canId, time, static_cast<std::uint32_t>(value) << 16);
    e.data[1] = 7;
    return e;
}

void add(RecordData& data, const RecordEntry& entry)
{
    // Appends to the id's list, creating it on first use, and counts the entry; entries keep call
    // order, so calls out of time order leave the list out of time order.
    data.ids[entry.canId].entries.push_back(entry);
    ++data.entryCount;
}

// Whole degrees times 100 plus the fraction in minutes: 47.5 gives 4700 + 30 = 4730. The int cast
// truncates toward zero, so -47.5 gives -4700 - 30 = -4730.
float degreesAndMinutes(double degrees)
{
    const double whole = static_cast<int>(degrees);
    return static_cast<float>(whole * 100.0 + (degrees - whole) * 60.0);
}

namespace {

using testcmd::quoted;

// Runs the script from the source tree's export test folder and parses its standard output as
// JSON. error is set only on a nonzero status or unparsable output, holding at most 2000
// characters of it; otherwise it is left untouched, and the document is returned either way.
QJsonDocument runScript(const char* script, const std::string& arguments, std::string& error)
{
    // Debian's interpreter: the GDAL bindings live there, not in a
    // virtual environment that may come first on PATH.
    const std::string path = testpaths::sourceDir() + "/app/tests/core/exports/" + script;
    int status = 0;
    const std::string out = testcmd::runPython(path, arguments, status);
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out), &parse);
    if (status != 0 || parse.error != QJsonParseError::NoError)
        error = std::string(script) + " failed (status " + std::to_string(status) + "): " + out.substr(0, 2000);
    return document;
}

} // namespace

QJsonDocument readKmlWithGdal(const QString& path, std::string& error)
{
    return runScript("read_kml.py", quoted(path.toStdString()), error);
}

QJsonDocument readCsvWithPython(const QString& path, char separator, std::string& error)
{
    // The separator is passed as its character code in decimal, e.g. ';' as 59.
    return runScript("read_csv.py", quoted(path.toStdString()) + " " + std::to_string(static_cast<int>(separator)), error);
}

} // namespace exportfixture
