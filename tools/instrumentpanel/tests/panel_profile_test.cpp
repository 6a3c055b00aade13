#include "InstrumentPanel.h"
#include "InstrumentVariables.h"
#include "PanelInspect.h"
#include "Profile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

// Every variable the instrument page sets (the page's own names for them),
// with the view ids read from the profile that ships with the program, in the panel as built and as the
// build's file holds it: a profile that drifts from the panel fails here.
using namespace instrumentpanel;

class InstrumentPanelProfile : public testing::TestWithParam<panelinspect::Origin> {};

TEST_P(InstrumentPanelProfile, EveryVariableThePageSetsExists)
{
    QARN::Profile profile;
    const QString path = QString::fromStdString(testpaths::binaryDir() + "/sample/Profile.xml");
    ASSERT_TRUE(profile.loadProfile(path)) << path.toStdString() << ": build the sample_profile target";

    Panel panel;
    ASSERT_TRUE(panelinspect::makePanel(GetParam(), panel));
    const auto vars = panelinspect::variables(panel.sources);
    auto expectVariable = [&](const std::string& name, int type) {
        auto it = vars.find(name);
        ASSERT_NE(it, vars.end()) << "the page sets " << name;
        EXPECT_EQ(it->second->type, type) << name;
    };
    ASSERT_FALSE(profile.variants().empty());
    for (const QARN::ProfileVariant& variant : profile.variants()) {
        profile.setCurrentVariant(variant.id);
        const std::vector<QARN::ViewParameter> shown = QARN::InstrumentVariables::viewParameters(profile.data());
        for (const QARN::ViewParameter& p : shown) {
            expectVariable(p.valueName, PX_VALUE_DOUBLE);
            expectVariable(p.stateName, PX_VALUE_INT32);
        }
        EXPECT_FALSE(shown.empty()) << "variant " << variant.id.toStdString();
    }
    expectVariable(QARN::InstrumentVariables::kVariant, PX_VALUE_INT32);
    expectVariable(QARN::InstrumentVariables::kUnit, PX_VALUE_INT32);
}

INSTANTIATE_TEST_SUITE_P(, InstrumentPanelProfile,
                         testing::Values(panelinspect::Origin::Built, panelinspect::Origin::Loaded),
                         panelinspect::originName);
