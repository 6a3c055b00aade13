// The instrument page's variables, sent to a recording stand-in for the
// display runtime's view: which names, which values and which states, at a
// replay time, from a profile and a record built in memory and from the
// generated sample profile.
#include "CardContainer.h"
#include "PanelView.h"
#include "InstrumentVariables.h"
#include "PanelFit.h"
#include "Profile.h"
#include "TestPaths.h"
#include "ViewsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace QARN;
using namespace viewstest;

namespace {

// One setVar call as the panel received it.
struct Call {
    std::string name;
    bool isLong;
    double value;
    bool operator==(const Call& o) const
    {
        return name == o.name && isLong == o.isLong && (value == o.value || (std::isnan(value) && std::isnan(o.value)));
    }
};

void PrintTo(const Call& c, std::ostream* out)
{
    *out << c.name << (c.isLong ? " long " : " double ") << c.value;
}

Call asLong(const std::string& name, long v) { return {name, true, static_cast<double>(v)}; }
Call asDouble(const std::string& name, double v) { return {name, false, v}; }

class RecordingPanel : public PanelView {
public:
    bool load(const std::string&) override { return false; }
    bool startView(bool) override { return false; }
    bool stopView() override { return false; }
    void setBackgroundMode(bool) override {}
    double width() override { return 0.0; }
    double height() override { return 0.0; }
    bool setVar(const std::string& name, long value) override
    {
        calls.push_back(asLong(name, value));
        return true;
    }
    bool setVar(const std::string& name, double value) override
    {
        calls.push_back(asDouble(name, value));
        return true;
    }
    bool draw(bool) override { return false; }

    std::vector<Call> calls;
};

// Two devices; Speed (thresholds 0 / 100 / 120) and EGT carry view ids, Oil
// does not. Speed rises into its limit band at 120 s; EGT's sample at 110 s
// is not a number.
class InstrumentVariablesTest : public testing::Test {
protected:
    void SetUp() override
    {
        Profile::resetForTests();
        CardContainer::resetForTests();
        Profile& profile = Profile::instance();
        const int thresholds = addStandardThresholds(profile);
        const int engine = addDevice(profile, "Engine");
        addParameter(profile, engine, "Speed", 100, kFloat, thresholds, "rpm").viewId = "N1";
        addParameter(profile, engine, "Oil", 200, kFloat, thresholds, "bar");
        const int exhaust = addDevice(profile, "Exhaust");
        ProfileParameter& egt = addParameter(profile, exhaust, "EGT", 300, kFloat, thresholds, "degC");
        egt.viewId = "EGT";
        egt.unit[UnitImperial] = "degF";
        profile.data().units[unitConversionKey("degC", "degF")] = ProfileUnit{1.8, 32.0};

        RecordData& data = CardContainer::instance().data;
        addSeries(data, 100, 100.0, 10.0, {50, 90, 130, 60});
        addSeries(data, 200, 100.0, 10.0, {1, 2, 3, 4});
        addSeries(data, 300, 100.0, 10.0, {80, std::numeric_limits<double>::quiet_NaN(), 110, 40});
        CardContainer::instance().calcIndex();
        variables.updateProfile(profile);
    }

    std::vector<Call> sendAt(double t)
    {
        panel.calls.clear();
        variables.send(panel, Profile::instance(), CardContainer::instance(), t);
        return panel.calls;
    }

    InstrumentVariables variables;
    RecordingPanel panel;
};

TEST_F(InstrumentVariablesTest, ParametersWithAViewIdInProfileOrder)
{
    ASSERT_EQ(variables.parameters().size(), 2u);
    EXPECT_EQ(variables.parameters()[0].viewId, "N1");
    EXPECT_EQ(variables.parameters()[0].parameter.name, "Speed");
    EXPECT_EQ(variables.parameters()[0].valueName, "N1");
    EXPECT_EQ(variables.parameters()[0].stateName, "N1_STATE");
    EXPECT_EQ(variables.parameters()[1].viewId, "EGT");

    // Devices by key, whatever order they were added in.
    ProfileInfo info = Profile::instance().data();
    info.devices[0] = info.devices.at(2);
    info.devices.erase(2);
    const std::vector<ViewParameter> list = InstrumentVariables::viewParameters(info);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].viewId, "EGT");
    EXPECT_EQ(list[1].viewId, "N1");
}

TEST_F(InstrumentVariablesTest, ValuesAndStatesAtTheReplayTime)
{
    const struct {
        double t;
        std::vector<Call> expected;
    } cases[] = {
        {105.0, {asLong("VARIANT", 0), asLong("UNIT", 0), asDouble("N1", 50), asLong("N1_STATE", 0),
                 asDouble("EGT", 80), asLong("EGT_STATE", 0)}},
        // EGT's value is not a number: only its state goes out, and the
        // panel keeps showing 80.
        {115.0, {asLong("VARIANT", 0), asLong("UNIT", 0), asDouble("N1", 90), asLong("N1_STATE", 0),
                 asLong("EGT_STATE", 2)}},
        {125.0, {asLong("VARIANT", 0), asLong("UNIT", 0), asDouble("N1", 130), asLong("N1_STATE", 2),
                 asDouble("EGT", 110), asLong("EGT_STATE", 1)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendAt(c.t), c.expected) << c.t;
}

// A parameter without a sample at the time sends 0 with state 0, not the
// state the parameter before it left behind.
TEST_F(InstrumentVariablesTest, NoSampleSendsZeroWithStateOk)
{
    Profile& profile = Profile::instance();
    addParameter(profile, 2, "Unrecorded", 999, kFloat, 1, "bar").viewId = "P3";
    variables.updateProfile(profile);
    const std::vector<Call> calls = sendAt(125.0);
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[3], asLong("N1_STATE", 2));
    EXPECT_EQ(calls[6], asDouble("P3", 0.0));
    EXPECT_EQ(calls[7], asLong("P3_STATE", 0));
    // Far past the record's end nothing has a sample.
    const std::vector<Call> late = sendAt(10000.0);
    EXPECT_EQ(late[2], asDouble("N1", 0.0));
    EXPECT_EQ(late[3], asLong("N1_STATE", 0));
}

// The unit system reaches the panel as "UNIT" and in the converted values
// once the page has taken the change through updateProfile.
TEST_F(InstrumentVariablesTest, UnitChangeSendsUnitAgainAndConvertedValues)
{
    Profile& profile = Profile::instance();
    profile.setCurrentUnit(UnitImperial);
    variables.updateProfile(profile);
    EXPECT_EQ(variables.parameters()[1].parameter.currentUnit, "degF");
    const std::vector<Call> calls = sendAt(105.0);
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], asLong("UNIT", 1));
    EXPECT_EQ(calls[4], asDouble("EGT", 80 * 1.8 + 32.0));
    EXPECT_EQ(calls[2], asDouble("N1", 50));  // no conversion listed: unchanged

    profile.setCurrentUnit(UnitMetric);
    variables.updateProfile(profile);
    EXPECT_EQ(sendAt(105.0)[1], asLong("UNIT", 0));
}

TEST_F(InstrumentVariablesTest, ParameterWithoutViewIdSetsNothing)
{
    for (ProfileParameter* p : {&Profile::instance().data().devices.at(1).parameters.begin()->second,
                                &Profile::instance().data().devices.at(2).parameters.begin()->second})
        p->viewId.clear();
    variables.updateProfile(Profile::instance());
    EXPECT_TRUE(variables.parameters().empty());
    EXPECT_EQ(sendAt(105.0), (std::vector<Call>{asLong("VARIANT", 0), asLong("UNIT", 0)}));
}

TEST(InstrumentVariant, NumberOrZero)
{
    const struct {
        const char* id;
        long number;
    } cases[] = {{"12", 12}, {"-3", -3}, {"0", 0}, {"V2", 0}, {"7a", 0}, {"", 0}, {"1.5", 0}, {"0x10", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(InstrumentVariables::variantNumber(c.id), c.number) << c.id;

    // The current variant's number reaches the panel.
    Profile::resetForTests();
    Profile& profile = Profile::instance();
    profile.setCurrentVariant("12");  // no file: only the id changes
    RecordingPanel panel;
    InstrumentVariables().send(panel, profile, CardContainer::instance(), 0.0);
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_EQ(panel.calls[0], asLong("VARIANT", 12));
}

// The generated sample profile: its variant ids are not numbers, and every
// parameter with a view id sends a value and a state.
TEST(InstrumentSampleProfile, EveryViewIdSendsValueAndState)
{
    Profile::resetForTests();
    CardContainer::resetForTests();
    Profile& profile = Profile::instance();
    const QString path = QString::fromStdString(testpaths::binaryDir()) + "/sample/Profile.xml";
    ASSERT_TRUE(profile.loadProfile(path)) << "build the sample_profile target first";
    ASSERT_FALSE(profile.variants().empty());
    for (const ProfileVariant& variant : profile.variants()) {
        SCOPED_TRACE(variant.id.toStdString());
        profile.setCurrentVariant(variant.id);
        InstrumentVariables variables;
        variables.updateProfile(profile);
        ASSERT_FALSE(variables.parameters().empty());
        RecordingPanel panel;
        variables.send(panel, profile, CardContainer::instance(), 0.0);
        ASSERT_EQ(panel.calls.size(), 2 + 2 * variables.parameters().size());
        EXPECT_EQ(panel.calls[0], asLong("VARIANT", 0));
        for (std::size_t i = 0; i < variables.parameters().size(); ++i) {
            const std::string id = variables.parameters()[i].viewId.toStdString();
            EXPECT_EQ(panel.calls[2 + 2 * i], asDouble(id, 0.0));  // no record loaded
            EXPECT_EQ(panel.calls[3 + 2 * i], asLong(id + "_STATE", 0));
        }
    }
}

TEST(PanelFit, ScaledToTheShorterSideAndCentredAlongTheLonger)
{
    const struct {
        double W, H, w, h;
        PanelFit fit;
    } cases[] = {
        {800, 400, 400, 400, {1.0, 200.0, 0.0}},     // wide: bars left and right
        {400, 800, 400, 400, {1.0, 0.0, 200.0}},     // tall: bars above and below
        {1000, 500, 500, 250, {2.0, 0.0, 0.0}},      // same aspect: fills
        {300, 300, 600, 200, {0.5, 0.0, 100.0}},     // shrunk
        {1280, 300, 640, 480, {0.625, 440.0, 0.0}},
        {800, 600, 0, 0, {0.0, 0.0, 0.0}},           // nothing loaded
    };
    for (const auto& c : cases) {
        const PanelFit fit = fitPanel(c.W, c.H, c.w, c.h);
        EXPECT_DOUBLE_EQ(fit.scale, c.fit.scale) << c.W << "x" << c.H;
        EXPECT_DOUBLE_EQ(fit.x, c.fit.x) << c.W << "x" << c.H;
        EXPECT_DOUBLE_EQ(fit.y, c.fit.y) << c.W << "x" << c.H;
        // The panel stays inside the widget.
        EXPECT_LE(fit.x * 2 + c.w * fit.scale, c.W + 1e-9);
        EXPECT_LE(fit.y * 2 + c.h * fit.scale, c.H + 1e-9);
    }
}

} // namespace
