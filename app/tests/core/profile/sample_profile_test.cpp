#include "Profile.h"
#include "SampleParameters.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace QARN;
using namespace samplecard;

// The profile that ships with the program, checked field by field against
// the table the sample card is generated from.
namespace {

QString samplePath()
{
    return QString::fromStdString(testpaths::binaryDir() + "/sample/Profile.xml");
}

class SampleProfile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.loadProfile(samplePath())) << samplePath().toStdString();
        profile.setCurrentVariant(QStringLiteral("V2"));
    }

    const ProfileParameter* find(const SampleParameter& row)
    {
        const QString path = QString::fromUtf8(row.device) + "/" + QString::fromUtf8(row.name);
        for (const auto& device : profile.data().devices)
            for (const auto& p : device.second.parameters)
                if (p.second.path == path)
                    return &p.second;
        return nullptr;
    }

    QString enumName(int id)
    {
        auto it = profile.data().enums.find(id);
        return it == profile.data().enums.end() ? QString() : it->second.name;
    }

    QString thresholdName(int id)
    {
        auto it = profile.data().thresholds.find(id);
        return it == profile.data().thresholds.end() ? QString() : it->second.name;
    }

    Profile profile;
};

int errorCode(const char* text)
{
    return std::strcmp(text, "Info") == 0 ? 1 : std::strcmp(text, "Warning") == 0 ? 2 : std::strcmp(text, "Fault") == 0 ? 3 : 0;
}

} // namespace

TEST_F(SampleProfile, HasBothVariantsAndTheDefault)
{
    const std::vector<ProfileVariant> variants = profile.variants();
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].id, QStringLiteral("V1"));
    EXPECT_EQ(variants[1].id, QStringLiteral("V2"));
    EXPECT_TRUE(variants[0].colour.isValid());
    EXPECT_TRUE(variants[1].colour.isValid());
    EXPECT_FALSE(variants[0].name.isEmpty());
    EXPECT_EQ(profile.data().profileId, QStringLiteral("QARN-SAMPLE"));
}

TEST_F(SampleProfile, EveryTableRowIsAParameter)
{
    std::size_t total = 0;
    for (const auto& device : profile.data().devices)
        total += device.second.parameters.size();
    EXPECT_EQ(total, kSampleParameterCount);

    for (const SampleParameter& row : kSampleParameters) {
        const ProfileParameter* p = find(row);
        ASSERT_NE(p, nullptr) << row.name;
        EXPECT_EQ(p->canId, static_cast<int32_t>(row.canId)) << row.name;
        EXPECT_EQ(p->dataType, row.dataTypeCode) << row.name;
        EXPECT_EQ(p->startByte, row.startByte) << row.name;
        EXPECT_EQ(p->startBit, row.startBit) << row.name;
        EXPECT_EQ(p->endBit, row.endBit) << row.name;
        EXPECT_EQ(p->factor, row.factor) << row.name;
        EXPECT_EQ(p->offset, row.offset) << row.name;
        EXPECT_EQ(p->precision, row.precision) << row.name;
        EXPECT_EQ(p->unit[UnitMetric], QString::fromUtf8(row.unitMetric)) << row.name;
        EXPECT_EQ(p->unit[UnitImperial], QString::fromUtf8(row.unitImperial)) << row.name;
        EXPECT_EQ(p->role, QString::fromUtf8(row.role)) << row.name;
        EXPECT_EQ(enumName(p->enumId), QString::fromUtf8(row.enumName)) << row.name;
        EXPECT_EQ(thresholdName(p->thresholdId), QString::fromUtf8(row.thresholdName)) << row.name;
        EXPECT_EQ(p->errorType, errorCode(row.errorType)) << row.name;
        EXPECT_EQ(p->viewId, QString::fromUtf8(row.viewId)) << row.name;
        EXPECT_FALSE(p->viewId.isEmpty()) << row.name;
    }
}

TEST_F(SampleProfile, DevicesForBothLanes)
{
    ASSERT_EQ(profile.data().devices.size(), 2u);
    EXPECT_EQ(profile.data().devices.at(1).name, QStringLiteral("Lane A"));
    EXPECT_EQ(profile.data().devices.at(2).name, QStringLiteral("Lane B"));
}

TEST_F(SampleProfile, RolesTheProgramLooksUp)
{
    for (const char* role : {"Latitude", "Longitude", "Altitude", "GroundSpeed", "Track", "ThrottleA", "FuelA", "FuelB"}) {
        ASSERT_EQ(profile.data().parametersByRole.count(QString::fromLatin1(role)), 1u) << role;
        EXPECT_NE(profile.data().parametersByRole.at(QString::fromLatin1(role)).dataType, 0) << role;
    }
}

TEST_F(SampleProfile, FaultMatricesCollectTheirBits)
{
    const std::list<FaultMatrix>& matrices = profile.data().faultMatrices;
    ASSERT_EQ(matrices.size(), std::size(kSampleFaultMatrices));
    auto matrix = matrices.begin();
    for (const SampleFaultMatrix& m : kSampleFaultMatrices) {
        EXPECT_EQ(matrix->id, static_cast<int32_t>(m.canId));
        EXPECT_EQ(matrix->name, QString::fromUtf8(m.name));
        std::set<int> expectedBits;
        for (const SampleParameter& row : kSampleParameters)
            if (row.canId == m.canId)
                expectedBits.insert(row.startBit);
        std::set<int> bits;
        for (const auto& bit : matrix->bits) {
            bits.insert(bit.first);
            EXPECT_NE(bit.second.errorType, 0) << bit.second.path.toStdString();
        }
        EXPECT_EQ(bits, expectedBits);
        EXPECT_FALSE(bits.empty());
        ++matrix;
    }
}

TEST_F(SampleProfile, EnumerationsThresholdsAndUnits)
{
    std::size_t enumValues = 0;
    for (const auto& e : profile.data().enums)
        enumValues += e.second.values.size();
    EXPECT_EQ(enumValues, std::size(kSampleEnumValues));
    for (const SampleEnumValue& v : kSampleEnumValues) {
        bool found = false;
        for (const auto& e : profile.data().enums)
            if (e.second.name == QString::fromUtf8(v.enumName) && e.second.values.count(v.value))
                found = e.second.values.at(v.value).label == QString::fromUtf8(v.label);
        EXPECT_TRUE(found) << v.enumName << " " << v.value;
    }

    std::size_t thresholdValues = 0;
    for (const auto& t : profile.data().thresholds)
        thresholdValues += t.second.values.size();
    EXPECT_EQ(thresholdValues, std::size(kSampleThresholdValues));
    std::set<int> states;
    for (const auto& t : profile.data().thresholds) {
        std::vector<const SampleThresholdValue*> rows;
        for (const SampleThresholdValue& v : kSampleThresholdValues)
            if (t.second.name == QString::fromUtf8(v.thresholdName))
                rows.push_back(&v);
        ASSERT_EQ(rows.size(), t.second.values.size()) << t.second.name.toStdString();
        auto row = rows.begin();
        for (const ProfileThrValue& value : t.second.values) {
            EXPECT_EQ(value.value, (*row)->value);
            EXPECT_EQ(value.colour, QColor(QString::fromLatin1((*row)->colour)));
            states.insert(value.state);
            ++row;
        }
    }
    EXPECT_EQ(states, (std::set<int>{StateOk, StateWarning, StateLimit}));

    for (const SampleUnitConversion& c : kSampleUnitConversions) {
        const QString key = QString::fromUtf8(c.unitMetric) + "_" + QString::fromUtf8(c.unitImperial);
        ASSERT_EQ(profile.data().units.count(key), 1u) << key.toStdString();
        EXPECT_EQ(profile.data().units.at(key).factor, c.factor);
        EXPECT_EQ(profile.data().units.at(key).offset, c.offset);
    }
    // Every unit pair the parameters use has a conversion.
    for (const SampleParameter& row : kSampleParameters) {
        if (*row.unitMetric) {
            EXPECT_EQ(profile.data().units.count(QString::fromUtf8(row.unitMetric) + "_" + QString::fromUtf8(row.unitImperial)), 1u)
                << row.name;
        }
    }
}

TEST_F(SampleProfile, VariantOneHasItsOwnEngineSpeedLimits)
{
    const auto limitOf = [this]() {
        const ProfileParameter& rpm = profile.data().parametersById.at(500);
        return profile.data().thresholds.at(rpm.thresholdId).values.back().value;
    };
    EXPECT_EQ(limitOf(), 5800.0);
    profile.setCurrentVariant(QStringLiteral("V1"));
    EXPECT_EQ(limitOf(), 5500.0);
    std::size_t total = 0;
    for (const auto& device : profile.data().devices)
        total += device.second.parameters.size();
    EXPECT_EQ(total, kSampleParameterCount) << "both variants describe every frame";
}

TEST(SampleProfileFile, ShippedCopyIsTheSame)
{
    const std::string sample = testfiles::readText(samplePath());
    const std::string shipped = testfiles::readText(QString::fromStdString(testpaths::binaryDir() + "/resources/Profile.xml"));
    EXPECT_FALSE(sample.empty());
    EXPECT_EQ(sample, shipped);
}
