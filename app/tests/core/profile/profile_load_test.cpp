/*
 * Tests for Profile cover the variant filter, loading an XML profile into the model, and the
 * model's behaviour on reload, on unit switches and on bad input. Most cases write text into a
 * temporary directory through the fixture, wrap it in a CanAerospaceProfile root and load it into
 * a Profile of their own, not the singleton. The test then checks the model through data(),
 * variants() and lookups by parameter path. Loading without a variant reads only the variant list;
 * setCurrentVariant or a variant argument builds the rest. The last group resets the settings and
 * the singleton so each case starts as a new process does.
 */
#include "Profile.h"
#include "Property.h"
#include "RecordData.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace QARN;

namespace {

// Each case gets a fresh temporary directory and a Profile of its own, so loads in one case leave
// nothing behind for another.
class ProfileLoad : public testing::Test {
protected:
    // Every path from file() lies inside this directory, so the case stops here if it could not be
    // made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the text under the given name and returns the full path; a failed write is recorded
    // but the case goes on, so the later load shows the effect.
    QString file(const char* name, const std::string& text)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(testfiles::writeText(path, text));
        return path;
    }

    // The root attributes are the ones ModelFollowsTheFile reads back: version "2", profileId
    // "P1", name "Test" and comment "c".
    static std::string wrap(const std::string& body)
    {
        return "<CanAerospaceProfile version=\"2\" profileId=\"P1\" name=\"Test\" comment=\"c\">\n" + body
               + "</CanAerospaceProfile>\n";
    }

    // Searches every device and every parameter for a matching path, in map order, and returns the
    // first hit.
    const ProfileParameter& byPath(const QString& path)
    {
        for (const auto& device : profile.data().devices)
            for (const auto& p : device.second.parameters)
                if (p.second.path == path)
                    return p.second;
        // A static default keeps the returned reference valid after a miss, so the caller can
        // still read its fields while the failure is recorded.
        static const ProfileParameter none;
        ADD_FAILURE() << "no parameter " << path.toStdString();
        return none;
    }

    QTemporaryDir dir;
    Profile profile;
};

// Shared model used by several cases. Lamp lists value 1 twice, as "1" and "0x1". The last
// threshold has an unknown colour and state. Device B repeats the GroundSpeed role, uses an octal
// id "012", a non-numeric id "abc", an unknown type and enum name, a lower-case error type, and a
// second ErrorMatrix with id 1810.
const char* const kModel = R"(
  <Variants>
    <Variant name="First" id="V1" color="#ff0000"/>
    <Variant name="Second" id="V2" color="green"/>
  </Variants>
  <UnitConversions>
    <Unit unitMetric="m" unitImperial="ft"/>
    <Unit unitMetric="bar" unitImperial="psi" factor="14.5" offset="0.5"/>
  </UnitConversions>
  <EnumList>
    <Enum name="Lamp">
      <Value val="0" label="Off"/>
      <Value val="1" label="On"/>
      <Value val="0x1" label="Lit"/>
    </Enum>
  </EnumList>
  <ThresholdList>
    <Threshold name="Speed">
      <Value val="0" color="#00ff00" state="OK"/>
      <Value val="100.5" color="#ffff00" state="WARNING"/>
      <Value val="200" color="red" state="LIMIT"/>
      <Value val="300" color="nonsense" state="ALARM"/>
    </Threshold>
  </ThresholdList>
  <Device name="A">
    <Parameter name="Speed" id="0x12C" dataType="USHORT" startByte="4" factor="0.5" offset="1" precision="2"
               unitMetric="m" unitImperial="ft" viewId="SpeedA" qarnDataType="GroundSpeed"
               enumId="Lamp" thresholdId="Speed" errorType="Warning"/>
    <ErrorMatrix id="1810" name="Faults A"/>
    <Parameter name="Bit0" id="1810" dataType="BLONG" startBit="0" endBit="0" errorType="Fault"/>
    <Parameter name="Bit3" id="1810" dataType="BLONG" startBit="3" endBit="3" errorType="Info"/>
  </Device>
  <Device name="B">
    <Parameter name="Speed" id="012" dataType="NOSUCHTYPE" qarnDataType="GroundSpeed" enumId="Unknown" errorType="fault"/>
    <Parameter name="Plain" id="abc"/>
    <ErrorMatrix id="1810" name="Faults A again"/>
    <Parameter name="Bit3 again" id="1810" dataType="BLONG" startBit="3" endBit="3"/>
  </Device>
)";

} // namespace

// Each row is a variant, a comma-separated list and the expected result. Entries are trimmed, so "
// V1 , V2 " admits V2. An exclusion beats an inclusion, as in "V2,!V2". A list with only
// exclusions admits everything else. Empty entries are ignored. The empty variant is admitted by
// any list. Names are case-sensitive. "! V2", with a space, does not exclude V2.
TEST(ProfileVariantFilter, ListsAdmitAndExclude)
{
    Profile profile;
    struct Case { const char* variant; const char* list; bool admitted; };
    const Case cases[] = {
        {"V2", "V2,!V2", false},
        {"V1", "!V2", true},
        {"V2", "!V2", false},
        {"V2", " V1 , V2 ", true},
        {"V3", " V1 , V2 ", false},
        {"V2", ",,", true},
        {"V2", "! V2", true},
        {"V2", "", true},
        {"", "V1,!V2", true},
        {"v2", "V2", false},
        {"V2", "!V1,!V3", true},
        {"V2", "!", true},
    };
    // The message names the variant and the list, so a failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(profile.checkVariant(QString::fromLatin1(c.variant), QString::fromLatin1(c.list)), c.admitted)
            << c.variant << " in '" << c.list << "'";

    // The element overload reads the "variant" attribute; an element without one admits any
    // variant.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Device"));
    EXPECT_TRUE(profile.checkVariant(QStringLiteral("V2"), element));
    // Once the attribute is "V1", only V1 passes.
    element.setAttribute(QStringLiteral("variant"), QStringLiteral("V1"));
    EXPECT_FALSE(profile.checkVariant(QStringLiteral("V2"), element));
    EXPECT_TRUE(profile.checkVariant(QStringLiteral("V1"), element));
}

// A one-argument load reads the variant list only, so no devices exist until a variant is chosen.
TEST_F(ProfileLoad, VariantListIsReadWithoutTheModel)
{
    const QString path = file("p.xml", wrap(kModel));
    ASSERT_TRUE(profile.loadProfile(path));
    const std::vector<ProfileVariant> variants = profile.variants();
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].name, QStringLiteral("First"));
    EXPECT_EQ(variants[0].id, QStringLiteral("V1"));
    EXPECT_EQ(variants[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(variants[1].colour, QColor(0, 128, 0)) << "SVG colour names";
    EXPECT_TRUE(profile.data().devices.empty());

    // The variant change rebuilds the model from the remembered file; neither device in kModel has
    // a variant attribute, so both appear for V2.
    profile.setCurrentVariant(QStringLiteral("V2"));
    EXPECT_EQ(profile.currentVariant(), QStringLiteral("V2"));
    EXPECT_EQ(profile.data().devices.size(), 2u);
}

TEST_F(ProfileLoad, ModelFollowsTheFile)
{
    ASSERT_TRUE(profile.loadProfile(file("p.xml", wrap(kModel)), QStringLiteral("V2")));
    const ProfileInfo& info = profile.data();
    EXPECT_EQ(info.version, QStringLiteral("2"));
    EXPECT_EQ(info.profileId, QStringLiteral("P1"));
    EXPECT_EQ(info.name, QStringLiteral("Test"));
    EXPECT_EQ(info.comment, QStringLiteral("c"));

    // Units: the "factor" attribute defaults to 0, not 1.
    ASSERT_EQ(info.units.count("m_ft"), 1u);
    // Keys join the metric and imperial unit names with an underscore, so "m" and "ft" give
    // "m_ft".
    EXPECT_EQ(info.units.at("m_ft").factor, 0.0);
    EXPECT_EQ(info.units.at("m_ft").offset, 0.0);
    EXPECT_EQ(info.units.at("bar_psi").factor, 14.5);
    EXPECT_EQ(info.units.at("bar_psi").offset, 0.5);

    // Enumerations: a later value replaces an earlier one.
    ASSERT_EQ(info.enums.size(), 1u);
    // Enumerations are keyed from 1 in file order. Values are keyed by number, and "0x1" reads as
    // hex 1, so "Lit" replaces "On", leaving keys 0 and 1.
    const ProfileEnum& lamp = info.enums.at(1);
    EXPECT_EQ(lamp.name, QStringLiteral("Lamp"));
    ASSERT_EQ(lamp.values.size(), 2u);
    EXPECT_EQ(lamp.values.at(1).label, QStringLiteral("Lit"));

    // Thresholds in file order; unknown states count as OK, unknown colours are invalid.
    const ProfileThr& speed = info.thresholds.at(1);
    ASSERT_EQ(speed.values.size(), 4u);
    // The iterator walks 0, 100.5, 200 and 300 in file order; the row at 300 has state "ALARM" and
    // colour "nonsense".
    auto t = speed.values.begin();
    EXPECT_EQ(t->colour, QColor(0, 255, 0));
    EXPECT_EQ((++t)->value, 100.5);
    EXPECT_EQ(t->state, StateWarning);
    EXPECT_EQ((++t)->state, StateLimit);
    EXPECT_EQ(t->colour, QColor(Qt::red));
    EXPECT_EQ((++t)->state, StateOk);
    EXPECT_FALSE(t->colour.isValid());

    // Devices numbered from 1, parameters in file order with their paths.
    ASSERT_EQ(info.devices.size(), 2u);
    // Device keys are 1 and 2, in the order the devices appear.
    EXPECT_EQ(info.devices.at(1).name, QStringLiteral("A"));
    EXPECT_EQ(info.devices.at(2).name, QStringLiteral("B"));
    QStringList paths;
    for (const auto& p : info.devices.at(1).parameters)
        paths << p.second.path;
    EXPECT_EQ(paths, (QStringList{"A/Speed", "A/Bit0", "A/Bit3"}));

    // "0x12C" reads as hex 300. USHORT gives type 7 and "Warning" gives error type 2. "Lamp" and
    // "Speed" resolve to key 1 of their lists. With the default metric system the label is "m".
    const ProfileParameter& a = byPath("A/Speed");
    EXPECT_EQ(a.canId, 300);
    EXPECT_EQ(a.dataType, 7);
    EXPECT_EQ(a.startByte, 4);
    EXPECT_EQ(a.factor, 0.5);
    EXPECT_EQ(a.offset, 1.0);
    EXPECT_EQ(a.precision, 2);
    EXPECT_EQ(a.unit[UnitMetric], QStringLiteral("m"));
    EXPECT_EQ(a.unit[UnitImperial], QStringLiteral("ft"));
    EXPECT_EQ(a.currentUnit, QStringLiteral("m"));
    EXPECT_EQ(a.viewId, QStringLiteral("SpeedA"));
    EXPECT_EQ(a.role, QStringLiteral("GroundSpeed"));
    EXPECT_EQ(a.enumId, 1);
    EXPECT_EQ(a.thresholdId, 1);
    EXPECT_EQ(a.errorType, 2);
    EXPECT_FALSE(a.selected);

    // "012" is octal 1·8+2 = 10. Without factor or precision attributes the defaults are 1 and 6.
    const ProfileParameter& b = byPath("B/Speed");
    EXPECT_EQ(b.canId, 10) << "leading 0 reads octal";
    EXPECT_EQ(b.dataType, 0) << "unknown type name";
    EXPECT_EQ(b.enumId, 0) << "unknown enumeration name";
    EXPECT_EQ(b.errorType, 0) << "names are case-sensitive";
    EXPECT_EQ(b.factor, 1.0);
    EXPECT_EQ(b.precision, 6);

    // "abc" is not a number and gives id 0. With no unit attributes the current label stays empty.
    const ProfileParameter& plain = byPath("B/Plain");
    EXPECT_EQ(plain.canId, 0);
    EXPECT_EQ(plain.currentUnit, QString());
    // Together with A/Speed this gives the error type order Info 1, Warning 2, Fault 3.
    EXPECT_EQ(byPath("A/Bit0").errorType, 3);
    EXPECT_EQ(byPath("A/Bit3").errorType, 1);

    // Lookup maps hold copies, the later parameter winning.
    EXPECT_EQ(info.parametersById.at(300).path, QStringLiteral("A/Speed"));
    // Id 1810 is used by A/Bit0, A/Bit3 and B/Bit3 again; the last one read holds the key.
    EXPECT_EQ(info.parametersById.at(1810).path, QStringLiteral("B/Bit3 again"));
    // B/Plain's failed id still enters the map, under key 0.
    EXPECT_EQ(info.parametersById.at(0).path, QStringLiteral("B/Plain"));
    // A/Speed and B/Speed share the role "GroundSpeed"; B comes later and wins.
    EXPECT_EQ(info.parametersByRole.at("GroundSpeed").path, QStringLiteral("B/Speed"));
    // Parameters without qarnDataType are not entered under an empty role.
    EXPECT_EQ(info.parametersByRole.count(""), 0u);
    EXPECT_EQ(info.parametersById.at(300).currentUnit, QString()) << "copies keep no unit label";

    // Fault matrices collect only later parameters, every matrix of the id.
    ASSERT_EQ(info.faultMatrices.size(), 2u);
    // The first 1810 matrix, in device A, collects A/Bit0 at bit 0 and A/Bit3 at bit 3; B/Bit3
    // again then takes bit 3. The second matrix, in device B, sees only B/Bit3 again.
    const FaultMatrix& first = info.faultMatrices.front();
    EXPECT_EQ(first.id, 1810);
    EXPECT_EQ(first.name, QStringLiteral("Faults A"));
    ASSERT_EQ(first.bits.size(), 2u);
    EXPECT_EQ(first.bits.at(0).path, QStringLiteral("A/Bit0"));
    EXPECT_EQ(first.bits.at(3).path, QStringLiteral("B/Bit3 again"));
    const FaultMatrix& second = info.faultMatrices.back();
    ASSERT_EQ(second.bits.size(), 1u);
    EXPECT_EQ(second.bits.at(3).path, QStringLiteral("B/Bit3 again"));
}

// enumId and thresholdId names resolve only against lists already read when the parameter is
// reached.
TEST_F(ProfileLoad, NamesResolveOnlyToEarlierElements)
{
    const std::string body = R"(
      <Device name="D">
        <Parameter name="Before" enumId="E" thresholdId="T"/>
        <Parameter name="NoNames"/>
      </Device>
      <EnumList><Enum name="E"/><Enum name="X"/><Enum/></EnumList>
      <ThresholdList><Threshold name="T"/></ThresholdList>
      <Device name="D2">
        <Parameter name="After" enumId="E" thresholdId="T"/>
        <Parameter name="NoNames"/>
      </Device>
      <EnumList><Enum name="E"/></EnumList>
      <Device name="D3"><Parameter name="Later" enumId="E"/></Device>
    )";
    // An empty variant builds the full model, since every element passes the filter for it.
    ASSERT_TRUE(profile.loadProfile(file("p.xml", wrap(body)), QString()));
    EXPECT_EQ(byPath("D/Before").enumId, 0);
    EXPECT_EQ(byPath("D/Before").thresholdId, 0);
    EXPECT_EQ(byPath("D/NoNames").enumId, 0);
    // E is the first enumeration read, so it is key 1.
    EXPECT_EQ(byPath("D2/After").enumId, 1);
    EXPECT_EQ(byPath("D2/After").thresholdId, 1);
    // A nameless enumeration catches every later parameter without "enumId".
    EXPECT_EQ(byPath("D2/NoNames").enumId, 3);
    EXPECT_EQ(byPath("D2/NoNames").thresholdId, 0);
    // A later enumeration of the same name takes the name over.
    EXPECT_EQ(byPath("D3/Later").enumId, 4);
    // Keys 1 to 3 come from the first list (E, X and the nameless one), and key 4 from the second.
    EXPECT_EQ(profile.data().enums.size(), 4u);
}

// Filtering drops the whole element with its children, at each level where a variant attribute
// appears.
TEST_F(ProfileLoad, VariantFilterSkipsWholeElements)
{
    const std::string body = R"(
      <UnitConversions variant="V1"><Unit unitMetric="m" unitImperial="ft" factor="3"/></UnitConversions>
      <UnitConversions><Unit unitMetric="m" unitImperial="yd" factor="1.1" variant="!V2"/></UnitConversions>
      <EnumList><Enum name="E" variant="V1"><Value val="1" label="one"/></Enum>
                <Enum name="E"><Value val="1" label="uno" variant="V1"/><Value val="2" label="due"/></Enum></EnumList>
      <Device name="Both"><Parameter name="P" variant="V1"/><Parameter name="Q" variant=" V2 "/></Device>
      <Device name="OnlyV1" variant="V1"><Parameter name="R"/></Device>
    )";
    const QString path = file("p.xml", wrap(body));
    // For V2 the first UnitConversions, the "!V2" unit, the first E, the "uno" value and device
    // OnlyV1 are all dropped. " V2 " still passes after trimming.
    ASSERT_TRUE(profile.loadProfile(path, QStringLiteral("V2")));
    const ProfileInfo& info = profile.data();
    EXPECT_EQ(info.units.count("m_ft"), 0u);
    EXPECT_EQ(info.units.count("m_yd"), 0u);
    ASSERT_EQ(info.enums.size(), 1u);
    EXPECT_EQ(info.enums.at(1).values.size(), 1u);
    // Only "due" remains, keyed by its value 2.
    EXPECT_EQ(info.enums.at(1).values.at(2).label, QStringLiteral("due"));
    ASSERT_EQ(info.devices.size(), 1u);
    ASSERT_EQ(info.devices.at(1).parameters.size(), 1u);
    EXPECT_EQ(info.devices.at(1).parameters.begin()->second.path, QStringLiteral("Both/Q"));

    // For V1 both devices and both enumerations appear, and the V1-only conversion with factor 3
    // is read.
    ASSERT_TRUE(profile.loadProfile(path, QStringLiteral("V1")));
    EXPECT_EQ(info.devices.size(), 2u);
    EXPECT_EQ(info.enums.size(), 2u);
    EXPECT_EQ(info.units.at("m_ft").factor, 3.0);
    // Conversions of the earlier load stay; only the enumerations and devices are replaced.
    ASSERT_TRUE(profile.loadProfile(path, QStringLiteral("V2")));
    // The V2 load skips m_ft, yet the entry from the V1 load is still there.
    EXPECT_EQ(info.units.count("m_ft"), 1u);
    EXPECT_EQ(info.devices.size(), 1u);
}

// Parameter keys come from a uid counter that keeps rising across loads and constructions; device
// and enumeration keys restart at 1.
TEST_F(ProfileLoad, ReloadKeepsUidsGrowingAndRestartsIds)
{
    const QString path = file("p.xml", wrap(kModel));
    ASSERT_TRUE(profile.loadProfile(path, QStringLiteral("V2")));
    int firstMax = 0;
    for (const auto& p : profile.data().devices.at(1).parameters)
        firstMax = std::max(firstMax, p.first);
    ASSERT_TRUE(profile.loadProfile(path, QStringLiteral("V2")));
    const auto& params = profile.data().devices.at(1).parameters;
    EXPECT_GT(params.begin()->first, firstMax);
    // Each parameter's map key equals its uid.
    EXPECT_EQ(params.begin()->second.uid.value(), params.begin()->first);
    EXPECT_EQ(profile.data().devices.begin()->first, 1);
    EXPECT_EQ(profile.data().enums.begin()->first, 1);

    // A copy keeps its number, a new parameter takes the next one.
    const ProfileParameter copy = params.begin()->second;
    EXPECT_EQ(copy.uid.value(), params.begin()->first);
    // Two parameters made in a row take consecutive uids: if fresh gets n, fresher gets n+1.
    const ProfileParameter fresh;
    const ProfileParameter fresher;
    EXPECT_EQ(fresher.uid.value(), fresh.uid.value() + 1);
}

// Switching the unit system rewrites the current label of the parameters already loaded.
TEST_F(ProfileLoad, UnitSystemSetsCurrentLabels)
{
    ASSERT_TRUE(profile.loadProfile(file("p.xml", wrap(kModel)), QStringLiteral("V2")));
    profile.setCurrentUnit(UnitImperial);
    EXPECT_EQ(profile.currentUnit(), UnitImperial);
    EXPECT_EQ(byPath("A/Speed").currentUnit, QStringLiteral("ft"));
    profile.setCurrentUnit(UnitMetric);
    EXPECT_EQ(byPath("A/Speed").currentUnit, QStringLiteral("m"));
    // 5 is neither metric nor imperial; the system falls back to metric and the labels follow.
    profile.setCurrentUnit(static_cast<EUnit>(5));
    EXPECT_EQ(profile.currentUnit(), UnitMetric);
    EXPECT_EQ(byPath("A/Speed").currentUnit, QStringLiteral("m"));

    // A load applies the current system to its new parameters.
    profile.setCurrentUnit(UnitImperial);
    // The second load runs while imperial is set, so its new parameters start with "ft".
    ASSERT_TRUE(profile.loadProfile(file("p.xml", wrap(kModel)), QStringLiteral("V2")));
    EXPECT_EQ(byPath("A/Speed").currentUnit, QStringLiteral("ft"));
}

// A good V2 model is loaded first; each bad input must then fail, log its failure and leave both
// the model and the variant list as they were.
TEST_F(ProfileLoad, BadFilesKeepTheModel)
{
    const QString good = file("good.xml", wrap(kModel));
    ASSERT_TRUE(profile.loadProfile(good));
    profile.setCurrentVariant(QStringLiteral("V2"));
    ASSERT_EQ(profile.data().devices.size(), 2u);

    // Cut in half, so the root never closes.
    std::string truncated = wrap(kModel);
    truncated.resize(truncated.size() / 2);
    // l0 holds 15 characters and each of l1 to l9 holds ten references to the one before, so &l9;
    // would expand to 10^9 copies of l0, about 15·10^9 characters.
    std::string entities = "<!DOCTYPE p [<!ENTITY l0 \"lollollollollol\">";
    for (int i = 1; i < 10; ++i) {
        const std::string prev = "&l" + std::to_string(i - 1) + ";";
        std::string body;
        for (int k = 0; k < 10; ++k)
            body += prev;
        entities += "<!ENTITY l" + std::to_string(i) + " \"" + body + "\">";
    }
    entities += "]>" + wrap("<Device name=\"&l9;\"/>");
    // 100000 nested Device tags, none of them closed.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Device>";
    // Besides bad content, a missing file and a directory must also fail.
    const QString bad[] = {
        file("truncated.xml", truncated),
        file("other.xml", "<QARN><Device name=\"X\"/></QARN>"),
        file("text.xml", "not xml at all"),
        file("empty.xml", ""),
        file("entities.xml", entities),
        file("deep.xml", wrap(deep)),
        dir.filePath(QStringLiteral("missing.xml")),
        dir.path(),
    };
    for (const QString& path : bad) {
        // Standard output is captured so the log lines can be checked.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(profile.loadProfile(path, QStringLiteral("V2"))) << path.toStdString();
        const std::string out = testing::internal::GetCapturedStdout();
        // The start line, then one line that names the file and the failure.
        const std::string start = "Profile::loadProfil <" + path.toStdString() + "> <V2>\n";
        // A match at position 0 means the output begins with the start line.
        EXPECT_EQ(out.rfind(start, 0), 0u) << out;
        // The file's path must appear again after the start line, in the failure line.
        EXPECT_NE(out.find(path.toStdString(), start.size()), std::string::npos) << out;
        EXPECT_EQ(profile.data().devices.size(), 2u) << path.toStdString();
        EXPECT_EQ(profile.data().parametersById.count(300), 1u);

        testing::internal::CaptureStdout();
        // The variant reader fails the same inputs, with one of two messages depending on how far
        // it got.
        EXPECT_FALSE(profile.loadVariants(path));
        const std::string variantsOut = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(variantsOut.find("Profile::loadVariants Error could not load <" + path.toStdString() + ">\n")
                        != std::string::npos
                    || variantsOut == "Profile::loadVariants Not a CanAerospaceProfile\n")
            << variantsOut;
        EXPECT_EQ(profile.variants().size(), 2u);
    }
}

// Because the first load takes no variant, the model starts with no devices.
TEST_F(ProfileLoad, FailedVariantReadStillRemembersThePath)
{
    const QString good = file("good.xml", wrap(kModel));
    const QString other = file("other.xml", "<QARN/>");
    ASSERT_TRUE(profile.loadProfile(good));
    // The failed load still becomes the remembered path.
    EXPECT_FALSE(profile.loadProfile(other));
    // The variant change now reads the remembered (bad) file and keeps the model.
    profile.setCurrentVariant(QStringLiteral("V1"));
    // The model stays empty, yet the new variant is kept.
    EXPECT_TRUE(profile.data().devices.empty());
    EXPECT_EQ(profile.currentVariant(), QStringLiteral("V1"));
}

// clear() empties the model lists and lookup maps but keeps the unit conversions, the profile
// name, the variants and the current variant.
TEST_F(ProfileLoad, ClearKeepsUnitsAndVariants)
{
    const QString path = file("p.xml", wrap(kModel));
    ASSERT_TRUE(profile.loadProfile(path));
    profile.setCurrentVariant(QStringLiteral("V2"));
    profile.clear();
    const ProfileInfo& info = profile.data();
    EXPECT_TRUE(info.devices.empty());
    EXPECT_TRUE(info.enums.empty());
    EXPECT_TRUE(info.thresholds.empty());
    EXPECT_TRUE(info.faultMatrices.empty());
    EXPECT_TRUE(info.parametersById.empty());
    EXPECT_TRUE(info.parametersByRole.empty());
    EXPECT_EQ(info.units.size(), 2u);
    EXPECT_EQ(info.name, QStringLiteral("Test"));
    EXPECT_EQ(profile.variants().size(), 2u);
    EXPECT_EQ(profile.currentVariant(), QStringLiteral("V2"));
}

// Asking for a role that is not mapped inserts a default parameter under it, with type 0 and id 0.
TEST_F(ProfileLoad, MissingRoleAddsDefaultParameter)
{
    ASSERT_TRUE(profile.loadProfile(file("p.xml", wrap(kModel)), QStringLiteral("V2")));
    EXPECT_EQ(profile.getParameterFromQarnType("GroundSpeed").path, QStringLiteral("B/Speed"));
    EXPECT_EQ(profile.data().parametersByRole.count("Track"), 0u);
    const ProfileParameter track = profile.getParameterFromQarnType("Track");
    EXPECT_EQ(track.dataType, 0);
    EXPECT_EQ(track.canId, 0);
    EXPECT_EQ(profile.data().parametersByRole.count("Track"), 1u);
    RecordEntry entry;
    entry.data[1] = 2;
    // Even with data in the record, the default parameter decodes to 0.0.
    EXPECT_EQ(profile.getDouble(entry, track, true), 0.0);
}

// Start positions outside the record are logged once at load, and such parameters decode as no
// data.
TEST_F(ProfileLoad, OutOfRecordPositionsAreReportedOnceAndDecodeAsNoData)
{
    const std::string body = R"(
      <Device name="D">
        <Parameter name="Far" id="1" dataType="ULONG" startByte="25"/>
        <Parameter name="Negative" id="2" dataType="CHAR" startByte="-1"/>
        <Parameter name="Huge" id="3" dataType="SHORT" startByte="2147483647"/>
        <Parameter name="Edge" id="4" dataType="LONG" startByte="24"/>
        <Parameter name="NoRule" id="5" dataType="ACHAR" startByte="999"/>
      </Device>
    )";
    testing::internal::CaptureStdout();
    // An empty variant admits every parameter, so all five are checked.
    ASSERT_TRUE(profile.loadProfile(file("p.xml", wrap(body)), QString()));
    const std::string out = testing::internal::GetCapturedStdout();
    // A second search from just past the first hit must fail, so each name is logged exactly once.
    for (const char* name : {"D/Far", "D/Negative", "D/Huge"}) {
        const std::string needle = std::string("Profile::loadProfile parameter <") + name + ">";
        const auto at = out.find(needle);
        EXPECT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find(needle, at + 1), std::string::npos) << "reported once: " << out;
    }
    // LONG at byte 24 is accepted while ULONG at 25 is logged; ACHAR at 999 draws no message at
    // all.
    EXPECT_EQ(out.find("D/Edge"), std::string::npos) << out;
    EXPECT_EQ(out.find("D/NoRule"), std::string::npos) << out;

    RecordEntry entry;
    // The value bytes are filled, so a result of 0.0 comes from the position check and not from
    // empty data.
    entry.data[1] = 4;
    for (int i = 4; i < 8; ++i)
        entry.data[i] = 0xFF;
    int state = 9;
    QColor colour(Qt::black);
    EXPECT_EQ(profile.getDouble(entry, byPath("D/Far"), state, colour, true), 0.0);
    // The state passed in, 9, is left untouched.
    EXPECT_EQ(state, 9);
    EXPECT_EQ(profile.getDataString(entry, byPath("D/Far"), state, colour), QStringLiteral("Datatype 4 not implemented"));
    EXPECT_EQ(profile.getDataString(entry, byPath("D/Huge"), state, colour), QStringLiteral("Datatype 4 not implemented"));
    EXPECT_EQ(profile.getDouble(entry, byPath("D/Negative"), true), 0.0);
}

// Elements without attributes, numbers that overflow, "nan", unparseable colours, an unknown child
// element, text, comments and a Parameter outside any Device must all load.
TEST_F(ProfileLoad, HostileValuesLoadWithoutHarm)
{
    const std::string body = R"(
      <Variants><Variant/><Variant id="V2" color="#zzzzzz"/></Variants>
      <UnitConversions><Unit factor="1e999" offset="nan"/></UnitConversions>
      <EnumList><Enum><Value val="99999999999999999999" label=""/><Value/></Enum></EnumList>
      <ThresholdList><Threshold><Value val="-1e400"/><Value val="abc"/></Threshold></ThresholdList>
      <Device>
        <Parameter/>
        <Parameter id="0xFFFFFFFFFF" startByte="4" startBit="-5" endBit="99999999999" precision="2147483647"
                   dataType="BLONG" factor="1e999" offset="-1e999"/>
        <ErrorMatrix/>
        <Parameter name="&lt;&amp;&gt;" dataType="FLOAT" qarnDataType="Latitude"/>
        <Unknown><Parameter name="deep"/></Unknown>
        text
      </Device>
      <Device name="">
        <!-- comment -->
      </Device>
      <Parameter name="top level is ignored"/>
    )";
    ASSERT_TRUE(profile.loadProfile(file("p.xml", wrap(body))));
    // The file is loaded variant-free first, then built for V2 by the variant change.
    profile.setCurrentVariant(QStringLiteral("V2"));
    const ProfileInfo& info = profile.data();
    ASSERT_EQ(info.devices.size(), 2u);
    // Only the three direct Parameter children count; the one inside Unknown and the loose text
    // are not taken.
    EXPECT_EQ(info.devices.at(1).parameters.size(), 3u);
    // Empty unit names give the key "_"; factor "1e999" overflows and leaves the default 0.
    EXPECT_EQ(info.units.at("_").factor, 0.0);
    // The overflowing value and the value with no val both land on key 0.
    EXPECT_EQ(info.enums.at(1).values.count(0), 1u);
    EXPECT_EQ(info.thresholds.at(1).values.size(), 2u);
    EXPECT_EQ(info.faultMatrices.size(), 1u);
    EXPECT_EQ(profile.variants().size(), 2u);
    EXPECT_FALSE(profile.variants()[1].colour.isValid());

    // Every parameter decodes and formats without harm.
    RecordEntry entry;
    // Each parameter is decoded three ways from the same filled record; formatted text must stay
    // under 100 characters.
    entry.data[1] = 5;
    for (int i = 4; i < 8; ++i)
        entry.data[i] = 0xA5;
    for (const auto& device : info.devices) {
        for (const auto& p : device.second.parameters) {
            int state = 0;
            QColor colour;
            profile.getDouble(entry, p.second, state, colour, true);
            const QString text = profile.getDataString(entry, p.second, state, colour);
            EXPECT_LT(text.size(), 100) << p.second.path.toStdString();
            profile.getInt(entry, p.second);
        }
    }
}

namespace {

// The singleton takes its unit system from the settings on its first use.
// Each case starts without one, as a new process does; every profile built
// reads the settings, so the cases leave them as a new process has them.
class ProfileSingleton : public testing::Test {
protected:
    // The reset runs before and after each case, so no case sees another's unit setting.
    void SetUp() override { startAfresh(); }
    void TearDown() override { startAfresh(); }

    static void startAfresh()
    {
        // Settings go back to a default Property before the singleton is dropped, so the next
        // instance() reads clean settings.
        Property::instance() = Property();
        Profile::resetForTests();
    }
};

} // namespace

TEST_F(ProfileSingleton, TakesTheUnitSystemFromTheSettings)
{
    // A stored 1 selects imperial on the first use; later calls return the same object.
    Property::instance().setInt("Unit", 1);
    EXPECT_EQ(Profile::instance().currentUnit(), UnitImperial);
    EXPECT_EQ(&Profile::instance(), &Profile::instance());
}

TEST_F(ProfileSingleton, UnknownStoredUnitCountsAsMetric)
{
    // 7 is neither system and reads as metric.
    Property::instance().setInt("Unit", 7);
    EXPECT_EQ(Profile::instance().currentUnit(), UnitMetric);
}
