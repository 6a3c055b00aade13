/*
 * Runs every fixture check twice, on the panel built in memory and on the file the build shipped,
 * so the generator and its saved output must agree. Each check reads the panel through the
 * inspection helpers and compares it with the gauge table and the sample parameter table. The
 * checks cover source variables, action ranges and clamping, state colours, needle geometry, value
 * formats, unit labels, text rules and dial placement. A gauge's moving part and unit label are
 * chosen per unit system by evaluating each member's visibility action for UNIT 0 and 1. Two tests
 * outside the fixture check that two builds in one process number alike and how panelText spells
 * units.
 */
#include "InstrumentPanel.h"
#include "PanelInspect.h"
#include "PanelTable.h"

#include "elements/circle.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <set>
#include <sstream>
#include <stdexcept>

// The panel as the generator builds it in memory and as the build's file
// holds it, checked against the sample parameter table and the runtime's
// rules for actions.
using namespace instrumentpanel;
using namespace panelinspect;
using samplecard::SampleParameter;

namespace {

// The two values the UNIT variable takes.
constexpr int kMetric = 0, kImperial = 1;

class InstrumentPanelModel : public testing::TestWithParam<Origin> {
protected:
    // An ASSERT in SetUp stops the test before its body when the file cannot be loaded.
    void SetUp() override { ASSERT_TRUE(makePanel(GetParam(), panel)); }

    // A gauge group is named after its view id plus "_GAUGE"; this returns null when there is
    // none.
    ELEMENT_STRUCT* gaugeGroup(const PanelGauge& g) { return find(panel.elements, std::string(g.parameter->viewId) + "_GAUGE"); }

    Panel panel;
};

// Whether the element is drawn while "UNIT" holds `units`.
bool shownIn(const ELEMENT_STRUCT* e, int units)
{
    const ACTION_STRUCT* v = actionOf(e, ACTION_VISIBLE);
    // Without a visibility action the element shows in both systems. With one, it shows only when
    // compared by value (noThreshold 1) and its mapped output for the unit number lies within 0.1
    // of visibleValue; an identity action with visibleValue 1 shows for imperial only.
    return !v || (v->noThreshold == 1 && std::abs(output(*v, units) - v->visibleValue) < 0.1);
}

// The part the value moves: the action that moves it, found among the
// group's members shown in that unit system. Exactly one is expected.
std::vector<std::pair<ELEMENT_STRUCT*, ACTION_STRUCT*>> movingParts(const ELEMENT_STRUCT* group, int units)
{
    std::vector<std::pair<ELEMENT_STRUCT*, ACTION_STRUCT*>> out;
    for (ELEMENT_STRUCT* e : members(group)) {
        // Arc actions are looked for first, then rotations.
        ACTION_STRUCT* a = actionOf(e, ACTION_ARC);
        if (!a)
            a = actionOf(e, ACTION_ROTATE);
        // A part counts only while it shows in that system, so a metric copy and an imperial copy
        // of a part never both count.
        if (a && shownIn(e, units))
            out.emplace_back(e, a);
    }
    return out;
}

// The imperial range of a metric range, from the sample table's conversions.
void toUnits(const SampleParameter& p, int units, double& min, double& max)
{
    // Metric needs no conversion, nor does a parameter whose two unit names are the same.
    if (units == kMetric || std::strcmp(p.unitMetric, p.unitImperial) == 0)
        return;
    for (const auto& c : samplecard::kSampleUnitConversions)
        if (std::strcmp(c.unitMetric, p.unitMetric) == 0 && std::strcmp(c.unitImperial, p.unitImperial) == 0) {
            // Both ends are mapped linearly; with factor 1.8 and offset 32, the range 0..150
            // becomes 32..302.
            min = min * c.factor + c.offset;
            max = max * c.factor + c.offset;
            return;
        }
    // Reached only when no conversion pair matches; the range stays unchanged and the test carries
    // on.
    ADD_FAILURE() << "no conversion for " << p.viewId;
}

bool isAscii(const char* text)
{
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80 || static_cast<unsigned char>(*c) < 0x20)
            return false;
    return true;
}

// Compared with EXPECT_EQ against the bands, so the builder must produce these exact float
// quotients.
const float kGreen[3] = {0.0f, 192.0f / 255.0f, 0.0f}, kAmber[3] = {1.0f, 208.0f / 255.0f, 0.0f},
            kRed[3] = {1.0f, 0.0f, 0.0f};

} // namespace

TEST_P(InstrumentPanelModel, HoldsOneInternalSourceWithAValueAndAStateForEveryViewId)
{
    ASSERT_NE(panel.sources, nullptr);
    EXPECT_EQ(panel.sources->next, nullptr);
    EXPECT_EQ(panel.sources->type, 5);
    EXPECT_EQ(panel.sources->nPara, 0);
    EXPECT_EQ(panel.sources->nVarPara, 0);

    const auto vars = variables(panel.sources);
    // Two variables per sample row plus VARIANT and UNIT; a duplicate adds a "#duplicate" key, so
    // it breaks this count too.
    EXPECT_EQ(vars.size(), 2 * samplecard::kSampleParameterCount + 2) << "one name twice, or a stray variable";
    struct Expected {
        std::string name;
        int type;
    };
    std::vector<Expected> expected;
    for (const SampleParameter& p : samplecard::kSampleParameters) {
        expected.push_back({p.viewId, PX_VALUE_DOUBLE});
        expected.push_back({std::string(p.viewId) + "_STATE", PX_VALUE_INT32});
    }
    expected.push_back({"VARIANT", PX_VALUE_INT32});
    expected.push_back({"UNIT", PX_VALUE_INT32});
    for (const Expected& e : expected) {
        auto it = vars.find(e.name);
        ASSERT_NE(it, vars.end()) << e.name;
        EXPECT_EQ(it->second->type, e.type) << e.name;
        EXPECT_STREQ(it->second->defaultValue, "0") << e.name;
        EXPECT_EQ(it->second->nPara, 0) << e.name;
    }
}

TEST_P(InstrumentPanelModel, EveryActionNamesAVariableOfItsBuiltInSources)
{
    for (const DD_DATA_TYPE_STRUCT* s = panel.sources; s; s = s->next)
        EXPECT_TRUE(s->type >= 1 && s->type <= 6) << "source type " << s->type << " needs a plug-in";
    const auto vars = variables(panel.sources);
    std::set<int> ids;
    int actions = 0;
    for (ELEMENT_STRUCT* e : allElements(panel.elements))
        for (ACTION_STRUCT* a : actionsOf(e)) {
            ++actions;
            // The count must be exactly 1, so a name missing from the map fails.
            EXPECT_EQ(vars.count(a->varName), 1u) << e->name << " acts on unknown " << a->varName;
            EXPECT_STREQ(a->varName2, "") << e->name;
            // Action numbers must be unique across the whole panel, not just within one element.
            EXPECT_TRUE(ids.insert(a->id).second) << "action number " << a->id << " twice";
            // The stored coefficients are those of the range.
            float ca = 0.0f, cb = 0.0f;
            getAB(&ca, &cb, a->scale.a0, a->scale.b0, a->scale.a1, a->scale.b1);
            EXPECT_EQ(a->a, ca) << e->name;
            EXPECT_EQ(a->b, cb) << e->name;
        }
    // A loose lower bound: more than three actions per gauge on average.
    EXPECT_GT(actions, int(kPanelGaugeCount) * 3);
}

TEST_P(InstrumentPanelModel, StartsWithAFullSizeBackground)
{
    EXPECT_EQ(panel.header.x, 0.0f);
    EXPECT_EQ(panel.header.y, 0.0f);
    EXPECT_EQ(panel.header.width, kViewWidth);
    EXPECT_EQ(panel.header.height, kViewHeight);
    // The background must be the first element of the top-level list.
    ELEMENT_STRUCT* first = panel.elements;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->type, ELEMENT_RECT);
    const auto* r = static_cast<const RECT_STRUCT*>(first->typeRecord);
    EXPECT_EQ(*std::min_element(r->x, r->x + 4), 0.0f);
    EXPECT_EQ(*std::max_element(r->x, r->x + 4), kViewWidth);
    EXPECT_EQ(*std::min_element(r->y, r->y + 4), 0.0f);
    EXPECT_EQ(*std::max_element(r->y, r->y + 4), kViewHeight);
    // Every corner must sit on a page corner, not only the extremes.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE((r->x[i] == 0.0f || r->x[i] == kViewWidth) && (r->y[i] == 0.0f || r->y[i] == kViewHeight));
    EXPECT_EQ(r->fill, 1);
    EXPECT_EQ(r->stroke, 0);
    // The fill must equal the header's page colour at full opacity.
    EXPECT_EQ(r->fillColor[0], panel.header.r);
    EXPECT_EQ(r->fillColor[1], panel.header.g);
    EXPECT_EQ(r->fillColor[2], panel.header.b);
    EXPECT_EQ(r->fillColor[3], 1.0f);
}

TEST_P(InstrumentPanelModel, EveryGaugeIsAGroupWithDialValueAndLabel)
{
    for (const PanelGauge& g : kPanelGauges) {
        const std::string id = g.parameter->viewId;
        ELEMENT_STRUCT* group = gaugeGroup(g);
        ASSERT_NE(group, nullptr) << id;
        EXPECT_EQ(group->type, ELEMENT_GROUP);
        // Gauge groups sit at top level with no parent, and every member points back to its group.
        EXPECT_EQ(group->parent, nullptr);
        for (ELEMENT_STRUCT* m : members(group))
            EXPECT_EQ(m->parent, group) << m->name;
        ELEMENT_STRUCT* dial = find(group->children, id + "_DIAL");
        ASSERT_NE(dial, nullptr) << id;
        EXPECT_EQ(dial->type, ELEMENT_CIRCLE);
        EXPECT_EQ(static_cast<CIRCLE_STRUCT*>(dial->typeRecord)->fill, 1);
        ELEMENT_STRUCT* label = find(group->children, id + "_LABEL");
        ASSERT_NE(label, nullptr) << id;
        EXPECT_STREQ(static_cast<TEXT_STRUCT*>(label->typeRecord)->text, g.label);
        EXPECT_NE(find(group->children, id + "_VALUE"), nullptr) << id;
    }
}

TEST_P(InstrumentPanelModel, MovingPartsSweepTheRangeInEachUnitSystem)
{
    for (const PanelGauge& g : kPanelGauges) {
        const std::string id = g.parameter->viewId;
        ELEMENT_STRUCT* group = gaugeGroup(g);
        ASSERT_NE(group, nullptr) << id;
        const auto* dial = static_cast<CIRCLE_STRUCT*>(find(group->children, id + "_DIAL")->typeRecord);
        for (int units : {kMetric, kImperial}) {
            const auto parts = movingParts(group, units);
            // Exactly one moving part per unit system, so a gauge showing both parts at once, or
            // neither, fails here.
            ASSERT_EQ(parts.size(), 1u) << id << " in unit system " << units;
            ELEMENT_STRUCT* e = parts[0].first;
            const ACTION_STRUCT& a = *parts[0].second;
            EXPECT_STREQ(a.varName, id.c_str());
            double min = g.min, max = g.max;
            // The table's range is metric; it is converted into the chosen system's units before
            // the output is sampled.
            toUnits(*g.parameter, units, min, max);
            const double span = max - min;
            // Output at the ends of the range and beyond them (held at the ends).
            double from = 0.0, to = 0.0;
            if (g.style == GaugeStyle::Arc) {
                ASSERT_EQ(a.type, ACTION_ARC) << id;
                ASSERT_EQ(e->type, ELEMENT_ARC) << id;
                // Arcs sweep 135 to 405 degrees; needles turn -135 to 135 and compasses 0 to 360.
                from = 135.0;
                to = 405.0;
                // The arc's own sweep is the whole scale, about the dial's centre.
                const auto* arc = static_cast<CIRCLE_STRUCT*>(e->typeRecord);
                // The arc element stores its angles in radians.
                EXPECT_NEAR(arc->start, from * M_PI / 180.0, 1e-5) << id;
                EXPECT_NEAR(arc->end, to * M_PI / 180.0, 1e-5) << id;
                EXPECT_EQ(arc->cx, dial->cx);
                EXPECT_EQ(arc->cy, dial->cy);
            } else {
                ASSERT_EQ(a.type, ACTION_ROTATE) << id;
                EXPECT_EQ(a.pivot, PIVOT_CENTER_LOWER) << id;
                from = g.style == GaugeStyle::Compass ? 0.0 : -135.0;
                to = g.style == GaugeStyle::Compass ? 360.0 : 135.0;
            }
            // A thousandth of the output span, which is 0.27 degrees for a 270-degree sweep.
            const double tolerance = 1e-3 * (to - from);
            EXPECT_NEAR(output(a, min), from, tolerance) << id << " at the minimum, units " << units;
            EXPECT_NEAR(output(a, min + span / 2.0), (from + to) / 2.0, tolerance) << id;
            EXPECT_NEAR(output(a, max), to, tolerance) << id << " at the maximum, units " << units;
            // Inputs a full span beyond either end must stay at that end, so the action must
            // clamp.
            EXPECT_NEAR(output(a, max + span), to, tolerance) << id << " beyond the maximum";
            EXPECT_NEAR(output(a, min - span), from, tolerance) << id << " below the minimum";
        }
    }
}

TEST_P(InstrumentPanelModel, StateColoursTheMovingPartsGreenAmberRed)
{
    const float* const expected[3] = {kGreen, kAmber, kRed};
    for (const PanelGauge& g : kPanelGauges) {
        const std::string id = g.parameter->viewId;
        for (int units : {kMetric, kImperial})
            for (const auto& part : movingParts(gaugeGroup(g), units)) {
                // Arcs are coloured through their stroke and needles through their fill; in both,
                // the state variable chooses the band.
                const int kind = g.style == GaugeStyle::Arc ? ACTION_STROKE_COLOR : ACTION_FILL_COLOR;
                const ACTION_STRUCT* c = actionOf(part.first, kind);
                ASSERT_NE(c, nullptr) << part.first->name;
                EXPECT_EQ(c->varName, id + "_STATE");
                for (int state = 0; state < 3; ++state) {
                    // Each state 0, 1 or 2 passes through the action's mapping and then selects a
                    // band: green, amber and red in that order.
                    const TH_STRUCT* band = selectedBand(c->thColor, output(*c, state));
                    ASSERT_NE(band, nullptr) << part.first->name;
                    EXPECT_EQ(band->r, expected[state][0]) << part.first->name << " state " << state;
                    EXPECT_EQ(band->g, expected[state][1]) << part.first->name << " state " << state;
                    EXPECT_EQ(band->b, expected[state][2]) << part.first->name << " state " << state;
                }
            }
    }
}

TEST_P(InstrumentPanelModel, NeedlesTurnAboutTheDialCentre)
{
    int needles = 0;
    for (const PanelGauge& g : kPanelGauges) {
        const std::string id = g.parameter->viewId;
        // Looked up from the top of the tree because names are unique across the panel.
        const auto* dial = static_cast<CIRCLE_STRUCT*>(find(panel.elements, id + "_DIAL")->typeRecord);
        for (ELEMENT_STRUCT* e : members(gaugeGroup(g))) {
            // Every polygon in a gauge group is treated as a needle.
            if (e->type != ELEMENT_POLYGON)
                continue;
            ++needles;
            const auto* poly = static_cast<POLY_STRUCT*>(e->typeRecord);
            EXPECT_EQ(poly->fill, 1);
            float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
            int points = 0;
            for (const COORD_STRUCT* p = poly->points; p; p = p->next, ++points) {
                xmin = std::min(xmin, p->x);
                xmax = std::max(xmax, p->x);
                ymin = std::min(ymin, p->y);
                ymax = std::max(ymax, p->y);
            }
            EXPECT_GE(points, 3) << e->name;
            // Rotations turn about the lower middle of the element's box.
            EXPECT_EQ((xmin + xmax) / 2.0f, dial->cx) << e->name;
            EXPECT_EQ(ymin, dial->cy) << e->name;
            // Must be longer than half the drawn radius, using the dial's y scale; rx 100 at scale
            // 0.6 needs more than 30.
            EXPECT_GT(ymax - ymin, 0.5f * dial->matrix[3] * dial->rx) << e->name << " is too short to read";
        }
    }
    EXPECT_GT(needles, 0);
}

TEST_P(InstrumentPanelModel, ValueTextsPrintTheRowsDecimals)
{
    // The samples cover zero, several digits with a fraction, a short fraction and a negative.
    const double samples[] = {0.0, 1234.5678, 7.25, -3.5};
    for (const PanelGauge& g : kPanelGauges) {
        const std::string id = g.parameter->viewId;
        ELEMENT_STRUCT* value = find(panel.elements, id + "_VALUE");
        ASSERT_NE(value, nullptr) << id;
        // The value text carries its text action and nothing else.
        ASSERT_EQ(actionsOf(value).size(), 1u) << id;
        const ACTION_STRUCT* a = actionOf(value, ACTION_TEXT);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_STREQ(a->varName, id.c_str());
        for (double v : samples) {
            // Exact equality, so the text action must map values unchanged.
            EXPECT_EQ(output(*a, v), v) << id << ": the value is shown unscaled";
            std::ostringstream want;
            want << std::fixed << std::setprecision(g.parameter->precision) << v;
            char got[128];
            // Given a double, the format must print the same as fixed notation with the row's
            // precision; for precision 1 that is like %.1f, which prints 1234.5678 as 1234.6.
            std::snprintf(got, sizeof got, a->format, v);
            EXPECT_EQ(got, want.str()) << id << " with format " << a->format;
        }
    }
    ELEMENT_STRUCT* variant = find(panel.elements, "VARIANT_VALUE");
    ASSERT_NE(variant, nullptr);
    const ACTION_STRUCT* a = actionOf(variant, ACTION_TEXT);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->varName, "VARIANT");
    // An int32 variable is passed as an int unless the format holds an f.
    EXPECT_EQ(std::strchr(a->format, 'f'), nullptr);
    char got[64];
    // Passed as an int because VARIANT is int32; it must print as plain 12.
    std::snprintf(got, sizeof got, a->format, 12);
    EXPECT_STREQ(got, "12");
}

TEST_P(InstrumentPanelModel, UnitLabelsFollowTheUnitSystem)
{
    for (const PanelGauge& g : kPanelGauges) {
        const SampleParameter& p = *g.parameter;
        for (int units : {kMetric, kImperial}) {
            std::vector<std::string> shown;
            // Unit texts are found by "_UNIT" in the name, and exactly one must show per system.
            for (ELEMENT_STRUCT* e : members(gaugeGroup(g)))
                if (e->type == ELEMENT_TEXT && std::strstr(e->name, "_UNIT") && shownIn(e, units))
                    shown.push_back(static_cast<TEXT_STRUCT*>(e->typeRecord)->text);
            ASSERT_EQ(shown.size(), 1u) << p.viewId << " in unit system " << units;
            // Compared through panelText, so a degree sign in the table becomes "deg ".
            EXPECT_EQ(shown[0], panelText(units == kMetric ? p.unitMetric : p.unitImperial)) << p.viewId;
        }
        for (ELEMENT_STRUCT* e : members(gaugeGroup(g)))
            if (const ACTION_STRUCT* v = actionOf(e, ACTION_VISIBLE)) {
                // Every visibility action in a gauge must switch on UNIT and compare by value.
                EXPECT_STREQ(v->varName, "UNIT") << e->name;
                EXPECT_EQ(v->noThreshold, 1) << e->name << ": compared with its value, not thresholds";
            }
    }
}

TEST_P(InstrumentPanelModel, TextsAreAsciiInAScalableFamily)
{
    std::set<std::string> names;
    for (ELEMENT_STRUCT* e : allElements(panel.elements)) {
        EXPECT_GT(std::strlen(e->name), 0u);
        EXPECT_LT(std::strlen(e->name), 64u);
        // Names must be unique across the panel, which the lookups by name rely on.
        EXPECT_TRUE(names.insert(e->name).second) << e->name << " twice";
        EXPECT_STREQ(e->id, e->name);
        if (e->type != ELEMENT_TEXT)
            continue;
        const auto* t = static_cast<const TEXT_STRUCT*>(e->typeRecord);
        EXPECT_TRUE(isAscii(t->text)) << e->name;
        EXPECT_GT(std::strlen(t->text), 0u) << e->name;
        EXPECT_STREQ(t->fontFamily, "Arial") << e->name;
        EXPECT_GT(t->fontSize, 0) << e->name;
        EXPECT_EQ(t->size, t->fontSize) << e->name;
        EXPECT_EQ(t->align, 9) << e->name;
    }
}

TEST_P(InstrumentPanelModel, CirclesCarryTheirSizeInTheMatrix)
{
    int circles = 0;
    for (ELEMENT_STRUCT* e : allElements(panel.elements)) {
        if (e->type != ELEMENT_CIRCLE && e->type != ELEMENT_ARC)
            continue;
        ++circles;
        const auto* c = static_cast<const CIRCLE_STRUCT*>(e->typeRecord);
        // Every circle and arc has a base radius of 100; its drawn size comes from a uniform scale
        // in matrix[0] and matrix[3], with no shear terms.
        EXPECT_EQ(c->rx, 100.0f) << e->name;
        EXPECT_EQ(c->ry, 100.0f) << e->name;
        EXPECT_GT(c->matrix[0], 0.0f) << e->name;
        EXPECT_EQ(c->matrix[0], c->matrix[3]) << e->name;
        EXPECT_EQ(c->matrix[1], 0.0f) << e->name;
        EXPECT_EQ(c->matrix[2], 0.0f) << e->name;
        EXPECT_LT(c->start, c->end) << e->name;
        EXPECT_TRUE(c->stroke || c->fill) << e->name << " draws nothing";
    }
    EXPECT_GT(circles, int(kPanelGaugeCount));
}

TEST_P(InstrumentPanelModel, DialsStayInsideThePageApartFromEachOther)
{
    struct Disc {
        std::string name;
        float x, y, r;
    };
    std::vector<Disc> discs;
    for (const PanelGauge& g : kPanelGauges) {
        const auto* c = static_cast<const CIRCLE_STRUCT*>(
            find(panel.elements, std::string(g.parameter->viewId) + "_DIAL")->typeRecord);
        // The radius as drawn, which is the x scale times rx.
        discs.push_back({g.parameter->viewId, c->cx, c->cy, c->matrix[0] * c->rx});
    }
    for (const Disc& d : discs) {
        EXPECT_GE(d.x - d.r, 0.0f) << d.name;
        EXPECT_LE(d.x + d.r, kViewWidth) << d.name;
        EXPECT_GE(d.y - d.r, 0.0f) << d.name;
        EXPECT_LE(d.y + d.r, kViewHeight) << d.name;
        for (const Disc& o : discs) {
            if (&o != &d) {
                // The centres must be farther apart than the sum of the radii, so dials that
                // merely touch also fail.
                EXPECT_GT(std::hypot(d.x - o.x, d.y - o.y), d.r + o.r) << d.name << " overlaps " << o.name;
            }
        }
    }
    // Every text's anchor lies on the page and outside the dials of other gauges.
    for (ELEMENT_STRUCT* e : allElements(panel.elements)) {
        if (e->type != ELEMENT_TEXT)
            continue;
        const auto* t = static_cast<const TEXT_STRUCT*>(e->typeRecord);
        EXPECT_TRUE(t->x > 0.0f && t->x < kViewWidth && t->y > 0.0f && t->y < kViewHeight) << e->name;
        for (const Disc& d : discs) {
            // A text belongs to a gauge when its name is the view id followed by an underscore;
            // checking that next character stops one id from claiming another that only starts
            // with it.
            const bool own = std::strncmp(e->name, d.name.c_str(), d.name.size()) == 0 && e->name[d.name.size()] == '_';
            if (!own) {
                // Only the text's anchor point is checked against the dials of other gauges.
                EXPECT_GT(std::hypot(t->x - d.x, t->y - d.y), d.r) << e->name << " on the dial of " << d.name;
            }
        }
    }
}

// Empty prefix; originName makes each test name end in Built or Loaded.
INSTANTIATE_TEST_SUITE_P(, InstrumentPanelModel, testing::Values(Origin::Built, Origin::Loaded), originName);

TEST(InstrumentPanelBuild, TwoBuildsInOneProcessNumberEverythingAlike)
{
    // The runtime's counters run on between the builds: names, ids, action
    // numbers and point ids must not come from them.
    auto fingerprint = [](const Panel& panel) {
        std::ostringstream out;
        // Records every name, id, action number and point id in tree order, then the variable
        // names in map order.
        for (ELEMENT_STRUCT* e : allElements(panel.elements)) {
            out << e->name << '|' << e->id << '|';
            for (ACTION_STRUCT* a : actionsOf(e))
                out << a->id << ',';
            if (e->type == ELEMENT_POLYGON)
                for (const COORD_STRUCT* p = static_cast<POLY_STRUCT*>(e->typeRecord)->points; p; p = p->next)
                    out << 'p' << p->id;
            out << '\n';
        }
        for (const auto& v : variables(panel.sources))
            out << v.first << '\n';
        return out.str();
    };
    // Both panels are alive at once, so the second build runs with the runtime's counters already
    // past the first.
    Panel first, second;
    buildPanel(first);
    buildPanel(second);
    EXPECT_EQ(fingerprint(first), fingerprint(second));
}

TEST(InstrumentPanelText, IsAsciiWithTheDegreeSignSpelledOut)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\xC2\xB0" "C", "deg C"}, {"\xC2\xB0" "F", "deg F"}, {"km/h", "km/h"}, {"%", "%"}, {"", ""},
    };
    // The degree sign's two UTF-8 bytes become "deg", while plain ASCII and the empty text pass
    // through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(panelText(c.in), c.out) << c.in;
    // Any other non-ASCII input throws, including a single continuation byte on its own.
    EXPECT_THROW(panelText("\xC3\xA4"), std::invalid_argument);
    EXPECT_THROW(panelText("\xB0"), std::invalid_argument);
}
