// The action interpreter: values through scales, limits and thresholds into
// the attribute block; transforms as the model-view matrix shows them;
// filters frame by frame; halted snapshots; and the texts of text actions,
// printed with a decimal point under a host locale that uses a comma.
#include "actions/runaction.h"

#include "ActionRig.h"
#include "CommaLocale.h"
#include "GlTestContext.h"
#include "ModelTestSupport.h"
#include "TestTempDir.h"
#include "elements/poly.h"
#include "elements/text.h"
#include "sources/valueConvert.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace actiontest;

namespace {

// Each test gets its own 16 x 16 GL context. SetUp fails the test when none can be made, and
// starts the model-view matrix at the identity.
class ActionGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Runs the element's actions from the identity and maps (x, y) through
    // the model-view matrix they leave.
    void frame(ELEMENT_STRUCT* e, int halt = 0)
    {
        // Back to the identity so that the captured matrix shows only this frame's actions.
        glLoadIdentity();
        // halt goes straight to doAction; a non-zero value makes it read the saved snapshot, as
        // the halted test shows.
        ASSERT_EQ(doAction(e, halt), 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
    }
    // Applies the captured column-major matrix to (x, y, 0, 1). m[12] and m[13] hold the
    // translation, and only the plane part is used.
    void map(float x, float y, float& mx, float& my) const
    {
        mx = m[0] * x + m[4] * y + m[12];
        my = m[1] * x + m[5] * y + m[13];
    }

    // A member, so the context exists before SetUp checks it and lives until the test ends.
    testgl::Context gl{16, 16};
    float m[16] = {};
};

// Red, green and blue rows; the fill bands use them in reverse.
constexpr float kColours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

} // namespace

TEST_F(ActionGl, ThresholdsPickTheBandOfTheValue)
{
    // Lows 0, 50 and 100: the last band whose low is below y, else the first.
    struct Case {
        double y;
        int band;
    };
    // 50 reads band 0 because the low of 50 is not below 50, and 50.5 reads band 1. NaN is below
    // no low and reads band 0.
    const Case cases[] = {{30, 0}, {0, 0}, {-5, 0}, {50, 0}, {50.5, 1}, {100, 1}, {150, 2}, {NAN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y);
        Rig rig;
        VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
        ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
        ACTION_STRUCT* stroke = rig.action(e, ACTION_STROKE_COLOR, "v");
        ACTION_STRUCT* fill = rig.action(e, ACTION_FILL_COLOR, "v");
        ACTION_STRUCT* width = rig.action(e, ACTION_STROKE_WIDTH, "v");
        ACTION_STRUCT* style = rig.action(e, ACTION_STROKE_STYLE, "v");
        ACTION_STRUCT* blink = rig.action(e, ACTION_BLINK, "v");
        // Three bands per group, at lows 0, 50 and 100.
        for (int i = 0; i < 3; ++i) {
            const float low = 50.0f * float(i);
            threshold(stroke->thColor, low, 0, kColours[i][0], kColours[i][1], kColours[i][2]);
            // The fill runs the colours in reverse so that each band gives stroke and fill
            // different colours.
            threshold(fill->thColor, low, 0, kColours[2 - i][0], kColours[2 - i][1], kColours[2 - i][2]);
            threshold(width->thLineWidth, low, 256 + 2 + i); // low 8 bits
            TH_STRUCT* s = threshold(style->thLineStyle, low, 3 + i);
            s->stippleFactor = 1 + i;
            s->stipplePattern = static_cast<uint16_t>(0x0F0F + i);
            threshold(blink->thBlink, low, i); // rate 0 switches blinking off
        }
        rig.bind();
        put(v, c.y);
        // The alpha is preset so the check can show that the colour bands replace only red, green
        // and blue.
        e->attr.stroke[3] = 0.25f;
        frame(e);
        const ELEMENT_ATTR_STRUCT& at = e->attr;
        EXPECT_EQ(std::vector<float>(at.stroke, at.stroke + 4),
                  (std::vector<float>{kColours[c.band][0], kColours[c.band][1], kColours[c.band][2], 0.25f}))
            << "alpha kept";
        EXPECT_EQ(std::vector<float>(at.fill, at.fill + 3),
                  std::vector<float>(kColours[2 - c.band], kColours[2 - c.band] + 3));
        // The band value 256 + 2 + band keeps its low 8 bits, 2 + band.
        EXPECT_EQ(at.lineWidth, 2 + c.band);
        EXPECT_EQ(at.lineStyle, 3 + c.band);
        EXPECT_EQ(at.stippleFactor, 1 + c.band);
        EXPECT_EQ(at.stipplePattern, 0x0F0F + c.band);
        EXPECT_EQ(at.blinkRate, c.band);
        // Blinking is on only when the band's rate is non-zero.
        EXPECT_EQ(at.blink, c.band != 0 ? 1 : 0);
        EXPECT_TRUE(at.strokeSet && at.fillSet && at.lineWidthSet && at.lineStyleSet && at.blinkSet);
    }
}

TEST_F(ActionGl, EmptyGroupsSetTheFlagAndKeepTheStyle)
{
    Rig rig;
    // The handle is not needed: the actions only have to bind to "v".
    rig.variable("v", PX_VALUE_FLOAT);
    ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
    for (int kind : {ACTION_STROKE_COLOR, ACTION_FILL_COLOR, ACTION_STROKE_WIDTH, ACTION_STROKE_STYLE, ACTION_BLINK,
                     ACTION_VISIBLE})
        rig.action(e, kind, "v");
    rig.bind();
    // A full copy of the attributes from before the frame, for the comparisons below.
    const ELEMENT_ATTR_STRUCT before = e->attr;
    // Actions with no bands set their flags but leave the values as they were.
    frame(e);
    EXPECT_EQ(std::vector<float>(e->attr.stroke, e->attr.stroke + 4),
              std::vector<float>(before.stroke, before.stroke + 4));
    EXPECT_EQ(std::vector<float>(e->attr.fill, e->attr.fill + 4), std::vector<float>(before.fill, before.fill + 4));
    EXPECT_EQ(e->attr.lineWidth, before.lineWidth);
    EXPECT_TRUE(e->attr.strokeSet && e->attr.fillSet && e->attr.lineWidthSet && e->attr.lineStyleSet &&
                e->attr.blinkSet);
    EXPECT_EQ(e->attr.visibleSet, 0) << "an empty visibility group changes nothing";
}

TEST_F(ActionGl, ScalesLimitsAndDirectValues)
{
    // (scale, limit, variable value) -> the arc end, the line style or the
    // visibility the value gives.
    struct Case {
        const char* name;
        int kind;
        float a0, a1, b0, b1;
        int limit;
        bool bound;
        double x;
        float arcEnd;    // kind ACTION_ARC
        int lineStyle;   // kind ACTION_LINE_STYLE
    };
    const Case cases[] = {
        {"identity", ACTION_ARC, 0, 1, 0, 1, 0, true, 90, 90 * 0.017453292f, 0},
        {"0..100 onto 0..360", ACTION_ARC, 0, 100, 0, 360, 0, true, 25, 90 * 0.017453292f, 0},
        {"limited to the output range", ACTION_ARC, 0, 1, 10, 20, 1, true, 3, 20 * 0.017453292f, 0},
        {"limited, falling range", ACTION_ARC, 0, 1, 20, 10, 1, true, 3, 10 * 0.017453292f, 0},
        {"no variable reads 0: y = a", ACTION_ARC, 0, 1, 10, 20, 0, false, 99, 10 * 0.017453292f, 0},
        {"line style truncated", ACTION_LINE_STYLE, 0, 1, 0, 1, 0, true, 3.7, 0, 3},
        {"line style low 8 bits", ACTION_LINE_STYLE, 0, 1, 0, 1, 0, true, -1, 0, 255},
        {"line style of NaN", ACTION_LINE_STYLE, 0, 1, 0, 1, 0, true, NAN, 0, 0},
    };
    // Worked rows: 25 through 0..100 onto 0..360 gives 90 degrees, stored as 90 x pi / 180
    // radians. Limited, 10 + 10 x 3 = 40 clamps to 20, and on the falling range 20 - 10 x 3 = -10
    // clamps to 10. Unbound, x reads 0, so y = a = 10. Line styles truncate 3.7 to 3 and keep the
    // low 8 bits of -1, which is 255.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
        ELEMENT_STRUCT* e = rig.element(ELEMENT_ARC);
        // "missing" names no variable, so that row's action stays unbound.
        ACTION_STRUCT* a = rig.action(e, c.kind, c.bound ? "v" : "missing");
        scale(a, c.a0, c.a1, c.b0, c.b1);
        a->limit = c.limit;
        rig.bind();
        modeltest::takeLog();
        if (c.bound)
            put(v, c.x);
        // Zeroed so that each row sees only the style its own action writes.
        e->attr.lineStyle = 0;
        frame(e);
        if (c.kind == ACTION_ARC)
            EXPECT_NEAR(e->attr.arcEnd, c.arcEnd, 1e-5);
        else
            EXPECT_EQ(e->attr.lineStyle, c.lineStyle);
    }
}

TEST_F(ActionGl, VisibilityReachesEveryMember)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
    ELEMENT_STRUCT* group = rig.element(ELEMENT_GROUP);
    ELEMENT_STRUCT* inner = rig.element(ELEMENT_GROUP, group);
    ELEMENT_STRUCT* deep = rig.element(ELEMENT_RECT, inner);
    // The action sits on the outer group; the checks look two levels down.
    ACTION_STRUCT* byValue = rig.action(group, ACTION_VISIBLE, "v");
    // With noThreshold 1 the value is compared with visibleValue 3 directly: 3.05 and 2.95 show
    // the members, while 3.1 and -3 hide them.
    byValue->noThreshold = 1;
    byValue->visibleValue = 3;
    rig.bind();
    for (auto [x, shown] : std::vector<std::pair<double, int>>{{3.05, 1}, {3.1, 0}, {2.95, 1}, {-3, 0}}) {
        put(v, x);
        frame(group);
        EXPECT_EQ(deep->attr.visible, shown) << x;
        EXPECT_EQ(deep->attr.visibleSet, 1);
        EXPECT_EQ(inner->attr.visible, shown);
    }
    byValue->noThreshold = 0;
    // Bands at low 0 (shown) and low 10 (hidden): 11 falls in the second band and 5 in the first.
    threshold(byValue->thVisible, 0, 1);
    threshold(byValue->thVisible, 10, 0);
    put(v, 11.0);
    frame(group);
    EXPECT_EQ(deep->attr.visible, 0);
    put(v, 5.0);
    frame(group);
    EXPECT_EQ(deep->attr.visible, 1);
    // With noThreshold 2 neither comparison runs, so 11 leaves the member shown as the last frame
    // left it.
    byValue->noThreshold = 2;
    put(v, 11.0);
    frame(group);
    EXPECT_EQ(deep->attr.visible, 1) << "other modes change nothing";
}

TEST_F(ActionGl, TransformsMoveTheElementFrame)
{
    // The element is 100 x 50 centred at (30, 40); points are in its frame.
    struct Case {
        const char* name;
        int kind, pivot;
        double y;
        float px, py;     // a point of the element's frame
        float ex, ey;     // where the actions put it
        float pickX, pickY; // translation the picker follows
    };
    const Case cases[] = {
        {"translate x", ACTION_TRANSLATE_X, 0, 7, 1, 2, 8, 2, 7, 0},
        {"translate y", ACTION_TRANSLATE_Y, 0, -3, 1, 2, 1, -1, 0, -3},
        {"relative x in widths", ACTION_TRANSLATE_REL_X, 0, 0.5, 0, 0, 50, 0, 50, 0},
        {"relative y in heights", ACTION_TRANSLATE_REL_Y, 0, -2, 0, 0, 0, -100, 0, -100},
        {"absolute x puts the centre there", ACTION_TRANSLATE_ABS_X, 0, 100, 0, 0, 70, 0, 70, 0},
        {"absolute y", ACTION_TRANSLATE_ABS_Y, 0, 0, 0, 0, 0, -40, 0, -40},
        {"scale x about the centre", ACTION_SCALE_X, 9, 2, 10, 10, 20, 10, 0, 0},
        {"scale y about the top side", ACTION_SCALE_Y, PIVOT_CENTER_UPPER, 3, 0, 25, 0, 25, 0, 0},
        {"scale y about the top side moves the centre", ACTION_SCALE_Y, PIVOT_CENTER_UPPER, 3, 0, 0, 0, -50, 0, 0},
        {"scale xy about the right side", ACTION_SCALE_XY, PIVOT_RIGHT_CENTER, 0.5, 50, 0, 50, 0, 0, 0},
        {"scale xy about the right side, centre", ACTION_SCALE_XY, PIVOT_RIGHT_CENTER, 0.5, 0, 0, 25, 0, 0, 0},
        // 90 degrees clockwise about the lower left corner (-50, -25).
        {"rotate keeps the pivot", ACTION_ROTATE, PIVOT_LEFT_LOWER, 90, -50, -25, -50, -25, 0, 0},
        {"rotate turns clockwise", ACTION_ROTATE, PIVOT_LEFT_LOWER, 90, 0, 0, -25, -75, 0, 0},
        {"pivot 0 turns about the centre", ACTION_ROTATE, PIVOT_NONE, 90, 10, 0, 0, -10, 0, 0},
        {"unknown kind", 99, 0, 5, 3, 4, 3, 4, 0, 0},
    };
    // Worked rows: absolute x 100 moves the centre from 30 to 100, a shift of 70. Scale y by 3
    // about the top side y = 25 sends the centre to 25 + 3 x (0 - 25) = -50. Scale xy by 0.5 about
    // the right side x = 50 sends it to 50 + 0.5 x (0 - 50) = 25. A clockwise quarter turn about
    // (-50, -25) takes the centre's offset (50, 25) to (25, -50), landing the centre on (-25,
    // -75). Only translations reach the pick matrix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
        ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
        e->x = 30;
        e->y = 40;
        e->width = 100;
        e->height = 50;
        ACTION_STRUCT* a = rig.action(e, c.kind, "v");
        a->pivot = c.pivot;
        rig.bind();
        put(v, c.y);
        e->pickMatrix[2] = 99; // reset by every frame
        frame(e);
        float x = 0, y = 0;
        map(c.px, c.py, x, y);
        EXPECT_NEAR(x, c.ex, 1e-3);
        EXPECT_NEAR(y, c.ey, 1e-3);
        // The pick matrix is stored as the rows (1, 0, tx) and (0, 1, ty).
        EXPECT_EQ(std::vector<float>(e->pickMatrix, e->pickMatrix + 6),
                  (std::vector<float>{1, 0, c.pickX, 0, 1, c.pickY}));
    }
}

TEST_F(ActionGl, PathMoveFollowsThePolyline)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_FLOAT);
    ELEMENT_STRUCT* path = rig.element(ELEMENT_POLYLINE);
    std::snprintf(path->name, sizeof path->name, "%s", "path");
    // The path is 200 long; 0.75 of it lies 150 along, at (100, 50).
    addPoints(path, {{0, 0}, {100, 0}, {100, 100}});
    ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
    e->x = 10;
    e->y = 20;
    ACTION_STRUCT* a = rig.action(e, ACTION_TRANSLATE_POLY, "v");
    std::snprintf(a->polyline, sizeof a->polyline, "%s", "path");
    rig.bind();
    // Links the action to the polyline whose name matches its polyline field.
    assignMovePoly(rig.elements);
    ASSERT_EQ(a->movePoly, path);
    put(v, 0.75f);
    frame(e);
    // The shift from the element's position (10, 20) to (100, 50) is 90 across and 30 up.
    EXPECT_NEAR(e->pickMatrix[2], 100 - 10, 1e-3);
    EXPECT_NEAR(e->pickMatrix[5], 50 - 20, 1e-3);
    a->movePoly = nullptr;
    frame(e);
    EXPECT_EQ(e->pickMatrix[2], 0.0f) << "without its polyline the action does nothing";
}

TEST_F(ActionGl, FiltersAdvanceATenthOfASecondPerFrame)
{
    struct Case {
        const char* name;
        int filter;
        float time;
        std::vector<double> inputs, outputs;
    };
    const Case cases[] = {
        // 0.1f summed in double exceeds 0.5 after five frames.
        {"time filter holds for five frames", FILTER_TIME, 0.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {0, 0, 0, 0, 5, 5, 5, 5, 5, 10, 10}},
        {"pt1 lags a step", FILTER_PT1, 0.9f, {1, 1, 1}, {0.1, 0.19, 0.271}},
        {"no filter", FILTER_NONE, 0.9f, {1, 2}, {1, 2}},
        {"unknown filter reads 0", 7, 0.9f, {1, 2}, {0, 0}},
    };
    // Each frame is a step of 0.1 s. The pt1 rows follow out += (in - out) x 0.1 / (0.9 + 0.1),
    // giving 0.1, then 0.1 + 0.9 x 0.1 = 0.19, then 0.271. An unknown filter number reads 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
        ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
        ACTION_STRUCT* a = rig.action(e, ACTION_TRANSLATE_X, "v");
        a->filter = c.filter;
        a->filterTime = c.time;
        rig.bind();
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            put(v, c.inputs[i]);
            frame(e);
            // pickMatrix[2] is the x translation, which here is the filtered value.
            EXPECT_NEAR(e->pickMatrix[2], c.outputs[i], 1e-5) << "frame " << i;
        }
    }
}

// A pt1 lag holds on a step of no time (pointer input and graph sampling in
// the same pass) and on a filter time from a file that is negative or no
// number. It must not become NaN and stay so, nor swing away from its
// input, and it follows again once the filter time is set right.
TEST(ActionFilters, APt1LagHoldsWithoutAPositiveWeighting)
{
    struct Case {
        const char* name;
        float time;        // filter time of the first frame
        double first;      // the lag after one frame of 4
        float later;       // filter time set afterwards
        double after;      // the lag after one more frame, of 6
    };
    const Case cases[] = {
        {"no filter time follows at once", 0.0f, 4.0, 0.0f, 6.0},
        {"a lag", 0.9f, 0.4, 0.9f, 0.96},
        {"a filter time of minus the step holds", -0.1f, 0.0, 0.9f, 0.6},
        {"a filter time below minus the step holds", -0.5f, 0.0, 0.9f, 0.6},
        // Between minus the step and 0 the sum stays positive, but the held
        // value would be weighted by -0.07 / 0.03.
        {"a filter time below minus half the step holds", -0.07f, 0.0, 0.9f, 0.6},
        {"a filter time just below 0 holds", -0.01f, 0.0, 0.9f, 0.6},
        {"a filter time that is not a number holds", std::nanf(""), 0.0, 0.9f, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare action with no rig. Its value points at a local double, read as PX_VALUE_DOUBLE.
        ACTION_STRUCT* a = createAction();
        ASSERT_NE(a, nullptr);
        a->filter = FILTER_PT1;
        a->filterTime = c.time;
        double value = 4.0;
        a->value = &value;
        a->valueType = PX_VALUE_DOUBLE;
        // On a 0.1 step a filter time of 0.9 weighs the input by 0.1 / 1.0, so 4 gives 0.4. A
        // filter time of 0 weighs it by 1 and follows at once.
        const double first = getActionFloatData(a, 1, 0.1f);
        EXPECT_NEAR(first, c.first, 1e-6);
        value = 6.0;
        // Repeated steps of no time return the held value unchanged.
        EXPECT_EQ(getActionFloatData(a, 1, 0.0f), first) << "a step of no time";
        EXPECT_EQ(getActionFloatData(a, 1, 0.0f), first);
        a->filterTime = c.later;
        // With 0.9 the next 0.1 step moves 0.4 to 0.4 + (6 - 0.4) x 0.1 = 0.96, and a held 0 to 6
        // x 0.1 = 0.6.
        EXPECT_NEAR(getActionFloatData(a, 1, 0.1f), c.after, 1e-6) << "the lag goes on";
        a->value = nullptr; // not the action's to free
        // A local head gives delAction a list to unlink the action from.
        ACTION_STRUCT* head = a;
        delAction(&head, a);
    }
}

TEST_F(ActionGl, AHaltedViewKeepsItsSnapshot)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_FLOAT);
    ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
    ACTION_STRUCT* a = rig.action(e, ACTION_TRANSLATE_X, "v");
    rig.bind();
    put(v, 5.0f);
    frame(e);
    EXPECT_EQ(e->pickMatrix[2], 5.0f);
    put(v, 9.0f);
    // Halted, the frame still reads the saved 5 although the variable now holds 9.
    frame(e, 1);
    EXPECT_EQ(e->pickMatrix[2], 5.0f) << "halted";
    // Unhalted again, the frame refreshes the snapshot and reads 9.
    frame(e, 0);
    EXPECT_EQ(e->pickMatrix[2], 9.0f);

    // The copy moves the variable's own width: a float's 4 bytes.
    auto* snapshot = static_cast<uint8_t*>(a->snapshot);
    // Marks the snapshot bytes that lie past the float's 4.
    std::memset(snapshot + 4, 0xAB, 4);
    frame(e);
    EXPECT_EQ(std::vector<uint8_t>(snapshot + 4, snapshot + 8), std::vector<uint8_t>(4, 0xAB));
}

TEST_F(ActionGl, FillActionsRebuildForChangesWorthAUnit)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
    ELEMENT_STRUCT* polygon = rig.element(ELEMENT_POLYGON);
    // A polygon's typeRecord is its POLY_STRUCT, which holds the fill level and outline.
    auto* poly = static_cast<POLY_STRUCT*>(polygon->typeRecord);
    addPoints(polygon, {{0, 0}, {50, 0}, {50, 200}, {0, 200}});
    ELEMENT_STRUCT* rect = rig.element(ELEMENT_RECT);
    rig.action(polygon, ACTION_FILL_UP, "v");
    // The rectangle also gets a fill action on the same variable; its frames must still return 0.
    rig.action(rect, ACTION_FILL_UP, "v");
    rig.bind();
    // One unit of a 200-unit polygon is 0.005 of it.
    // The level moves only when the fill is rebuilt.
    struct Step {
        double y;
        float level;
    };
    // One unit of the 200-unit polygon is 0.005. 0.504 differs from the last built 0.5 by 0.004,
    // so the level stays; 0.506 differs by 0.006 and rebuilds. 7 clamps to 1, and -1 and NaN give
    // 0.
    const Step steps[] = {{0.5, 0.5f}, {0.504, 0.5f}, {0.506, 0.506f}, {7, 1.0f}, {-1, 0.0f}, {NAN, 0.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        put(v, s.y);
        frame(polygon);
        frame(rect);
        EXPECT_FLOAT_EQ(poly->level, s.level);
        // The fill's list stays non-zero after every frame.
        EXPECT_NE(poly->list, 0u);
    }
    // Half filled from the bottom: the fill outline (relative to the
    // centre) reaches half the height.
    put(v, 0.5);
    frame(polygon);
    float top = -1e9f;
    // The highest point of the fill outline.
    for (const COORD_STRUCT* point = poly->fillPoints; point; point = point->next)
        top = std::max(top, point->y);
    // Outline points are relative to the centre; adding the centre's y gives 100, half of 0..200.
    EXPECT_NEAR(top + polygon->y, 100.0f, 1e-3);
}

TEST_F(ActionGl, TextActionsFormatWithADecimalPoint)
{
    testfs::TempDir scratch;
    testlocale::CommaLocale comma(scratch.path().string());
    ASSERT_TRUE(comma.active());
    // The probe shows the process prints a decimal comma while comma is alive.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the host's locale prints a comma";

    struct Case {
        int type;
        const char* format;
        double value; // the variable's (numbers)
        const char* text;
        const char* shown;
        bool logged; // the format was replaced
    };
    const Case cases[] = {
        {PX_VALUE_FLOAT, "%5.2f", 3.14159, "", " 3.14", false},
        {PX_VALUE_DOUBLE, "%e", 12345.678, "", "1.234568e+04", false},
        {PX_VALUE_DOUBLE, "%-8.3G|", 0.000123456, "", "0.000123|", false},
        {PX_VALUE_INT32, "%.1f", 12, "", "12.0", false},
        {PX_VALUE_INT32, "%d", 12, "", "12", false},
        {PX_VALUE_DOUBLE, "%+05d rpm", -12.9, "", "-0012 rpm", false},
        {PX_VALUE_INT16, "%x", -1, "", "ffffffff", false},
        {PX_VALUE_UINT8, "%%%u", 200, "", "%200", false},
        {PX_VALUE_INT64, "%d", -5000000000000, "", "-5000000000000", false},
        {PX_VALUE_UINT64, "%u", 18446744073709549568.0, "", "18446744073709549568", false},
        {PX_VALUE_UINT32, "%X", 4294967295.0, "", "FFFFFFFF", false},
        {PX_VALUE_STRING, "[%-6s]", 0, "abc", "[abc   ]", false},
        {PX_VALUE_STRING, "%.2s", 0, "abc", "ab", false},
        // Formats that do not fit: the default, and one log line.
        {PX_VALUE_DOUBLE, "", 2.5, "", "2.5", true},
        {PX_VALUE_DOUBLE, "%n", 2.5, "", "2.5", true},
        {PX_VALUE_DOUBLE, "%f %f", 2.5, "", "2.5", true},
        {PX_VALUE_DOUBLE, "%*d", 2.5, "", "2.5", true},
        {PX_VALUE_DOUBLE, "%1$d", 2.5, "", "2.5", true},
        {PX_VALUE_INT64, "%lld", 7, "", "7", true},
        {PX_VALUE_DOUBLE, "%s", 2.5, "", "2.5", true},
        {PX_VALUE_DOUBLE, "%c", 2.5, "", "2.5", true},
        {PX_VALUE_DOUBLE, "%1000d", 2.5, "", "2.5", true},
        {PX_VALUE_DOUBLE, "ends in %", 2.5, "", "2.5", true},
        {PX_VALUE_STRING, "%f", 0, "abc", "abc", true},
        {PX_VALUE_STRING, "%s%s", 0, "abc", "abc", true},
    };
    // Numbers are converted to the conversion's type: 12 prints as 12.0 under %.1f, -12.9
    // truncates to -12 under %+05d, and -1 from an int16 prints as ffffffff under %x. Formats that
    // have no conversion or two conversions, * or positional or length parts, %n, %s or %c for a
    // number, a width of 1000, a trailing %, or a number conversion on a string fall back to plain
    // printing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " format " << c.format);
        Rig rig;
        VARIABLE_STRUCT* v = rig.variable("v", c.type);
        ELEMENT_STRUCT* e = rig.element(ELEMENT_TEXT);
        ACTION_STRUCT* a = rig.action(e, ACTION_TEXT, "v");
        std::snprintf(a->format, sizeof a->format, "%s", c.format);
        rig.bind();
        // Strings are written as text; numbers are stored in the variable's own type.
        if (c.type == PX_VALUE_STRING)
            putText(v, c.text);
        else
            pxiStoreDouble(v->value, c.type, c.value);
        // Empties the captured log so that only these two frames' messages are checked.
        modeltest::takeLog();
        frame(e);
        // Two frames, so the check below shows that a replaced format is logged once and not once
        // per frame.
        frame(e);
        EXPECT_STREQ(e->attr.text, c.shown);
        EXPECT_EQ(e->attr.textSet, 1);
        const std::string log = modeltest::takeLog();
        if (c.logged) {
            EXPECT_NE(log.find("does not fit"), std::string::npos);
            EXPECT_EQ(log.find("does not fit"), log.rfind("does not fit")) << "one line per action: " << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(ActionGl, TextActionsOnOtherElementsAndWithoutVariables)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_STRING);
    ELEMENT_STRUCT* text = rig.element(ELEMENT_TEXT);
    ELEMENT_STRUCT* rect = rig.element(ELEMENT_RECT);
    ACTION_STRUCT* onText = rig.action(text, ACTION_TEXT, "v");
    rig.action(rect, ACTION_TEXT, "v");
    std::snprintf(onText->format, sizeof onText->format, "%s", "%s");
    rig.bind();
    // A 300-character text is longer than the element's text holds.
    putText(v, std::string(300, 'x').c_str());
    frame(text);
    frame(rect);
    EXPECT_EQ(std::string(text->attr.text), std::string(255, 'x')) << "at most 255 characters";
    EXPECT_EQ(rect->attr.textSet, 0) << "only text elements show texts";

    // A text action whose text variable is gone shows which one.
    onText->value = nullptr;
    std::snprintf(onText->varName, sizeof onText->varName, "%s", "speed");
    frame(text);
    EXPECT_STREQ(text->attr.text, "Var speed not found");

    // A type that is no value type prints nothing but marks the text set.
    onText->valueType = 11;
    // The text is preset and its flag cleared, so the frame can be seen to set the flag and leave
    // the text alone.
    std::snprintf(text->attr.text, sizeof text->attr.text, "%s", "before");
    text->attr.textSet = 0;
    frame(text);
    EXPECT_STREQ(text->attr.text, "before");
    EXPECT_EQ(text->attr.textSet, 1);
}
