// The graph element as pixels (one view unit per pixel): grid columns at
// the automatic spacing, a curve that changes colour where it crosses into
// a band, the x-y marker kept on the plot's edge outside the clipping, and
// labels that print the same under a decimal-comma host locale.
#include "DrawFixture.h"

#include "CommaLocale.h"
#include "FontLibrary.h"
#include "TestTempDir.h"
#include "actions/ActionRig.h"
#include "elements/graphCurve.h"
#include "elements/record.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace drawtest;

namespace {

class GraphDraw : public DrawTest {
protected:
    GraphDraw() : DrawTest(560, 260) {}

    // A graph of the rig whose plot spans (20.5, 20.5) to (20.5 + w, 20.5 + h),
    // with nothing but what a test switches on.
    GRAPH_STRUCT* makeGraph(int type, float w, float h)
    {
        element = rig.element(ELEMENT_GRAPH);
        GRAPH_STRUCT* g = static_cast<GRAPH_STRUCT*>(element->typeRecord);
        g->type = type;
        g->x = g->y = 20.5f;
        g->width = w;
        g->height = h;
        g->gridx = g->gridy = g->tickx = g->ticky = g->labelx = g->labely = 0;
        g->autoscale = g->autoscalex = 0;
        setColor(g->gridColor, 0, 1, 0, 1);
        setColor(g->outlineColor, 0, 0, 1, 1);
        element->setPickSticky(element);
        return g;
    }

    void drawRun()
    {
        glPushMatrix();
        glTranslatef(element->x, element->y, 0.0f);
        ASSERT_EQ(elementType(ELEMENT_GRAPH)->drawRun(element, &element->attr, nullptr), 0);
        glPopMatrix();
        expectNoGlError();
    }

    // The colour of the ink nearest to column x in row y (within 3 pixels).
    testgl::Rgba inkNear(int x, int y)
    {
        for (int d = 0; d <= 3; ++d)
            for (int sx : {x - d, x + d}) {
                const testgl::Rgba p = gl.pixel(sx, y);
                if (p.r + p.g + p.b > 120)
                    return p;
            }
        return {};
    }

    FontLibrary fonts; // outlives the elements' font handles
    actiontest::Rig rig;
    ELEMENT_STRUCT* element = nullptr;
};

} // namespace

TEST_F(GraphDraw, GridColumnsAtTheAutomaticSpacing)
{
    // The default axes: 50 s over 500 units, -100..100 over 200 units.
    GRAPH_STRUCT* g = makeGraph(GRAPH_TIME, 500, 200);
    g->gridx = g->gridy = g->gridxAuto = g->gridyAuto = 1;
    g->gridxSpace = g->gridySpace = 1; // replaced by the automatic spacing
    draw(element);
    EXPECT_EQ(g->gridxSpace, 5.0f);
    EXPECT_EQ(g->gridySpace, 50.0f);
    std::set<int> columns, rows;
    for (int x = 0; x < gl.width(); ++x)
        if (rgbNear(gl.pixel(x, 45), 0, 255, 0, 10))
            columns.insert(x);
    for (int y = 0; y < gl.height(); ++y)
        if (rgbNear(gl.pixel(45, y), 0, 255, 0, 10))
            rows.insert(y);
    std::set<int> every50;
    for (int x = 70; x <= 470; x += 50)
        every50.insert(x);
    EXPECT_EQ(columns, every50) << "5 s apart; the line at 50 s lies under the outline";
    EXPECT_EQ(rows, (std::set<int>{70, 120, 170}));
    EXPECT_TRUE(rgbNear(gl.pixel(520, 45), 0, 0, 255, 10)) << "the outline";
}

TEST_F(GraphDraw, ACurveChangesColourWhereItCrossesABand)
{
    // 10 samples at 1 per second over 200 units: 20 units a sample; y
    // 0..40 over 200 units: 5 units per unit of value.
    GRAPH_STRUCT* g = makeGraph(GRAPH_TIME, 200, 200);
    g->samples = 10;
    g->rate = 1;
    g->ymin = 0;
    g->ymax = 40;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
    ACTION_STRUCT* a = rig.action(element, ACTION_GRAPH, "v");
    actiontest::threshold(a->thColor, -1000, 0, 1, 0, 0, 15); // red up to 20, entered from above at 15
    actiontest::threshold(a->thColor, 20, 0, 0, 1, 0, 25);    // green above 20
    rig.bind();
    resetAllGraphs(rig.elements, 0);
    const double values[] = {10, 30, 10};
    for (int i = 0; i < 3; ++i) {
        actiontest::put(v, values[i]);
        fillGraph(element, g, 0, i + 0.5);
    }
    drawRun();
    // Rising from (20.5, 70.5) to (40.5, 170.5): green from value 20, row 120.5.
    // Falling to (60.5, 70.5): red again from value 15, row 95.5.
    struct Probe {
        int x, y;
        bool green;
    };
    const Probe probes[] = {{24, 90, false}, {30, 116, false}, {32, 126, true}, {36, 150, true},
                            {45, 150, true}, {55, 100, true}, {57, 90, false}, {60, 75, false}};
    for (const Probe& p : probes) {
        const testgl::Rgba ink = inkNear(p.x, p.y);
        EXPECT_TRUE(p.green ? rgbNear(ink, 0, 255, 0, 40) : rgbNear(ink, 255, 0, 0, 40))
            << "row " << p.y << ": " << str(ink);
    }
}

TEST_F(GraphDraw, TheXyMarkerStaysOnTheEdge)
{
    GRAPH_STRUCT* g = makeGraph(GRAPH_XY, 100, 100);
    g->xmin = g->ymin = 0;
    g->xmax = g->ymax = 10;
    VARIABLE_STRUCT* y = rig.variable("y", PX_VALUE_DOUBLE);
    VARIABLE_STRUCT* x = rig.variable("x", PX_VALUE_DOUBLE);
    ACTION_STRUCT* a = rig.action(element, ACTION_GRAPH, "y", "x");
    actiontest::threshold(a->thColor, 0, 0, 1, 0, 1);
    rig.bind();
    resetAllGraphs(rig.elements, 0);
    actiontest::put(y, 5.0);
    actiontest::put(x, 5.0);
    fillGraph(element, g, 0, 0.05);
    actiontest::put(x, 50.0); // far right of the plot
    fillGraph(element, g, 0, 0.15);
    glEnable(GL_SCISSOR_TEST);
    drawRun();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "left off";
    // The line from (70.5, 70.5) runs right and is clipped at 120.5.
    EXPECT_TRUE(rgbNear(gl.pixel(100, 70), 255, 0, 255, 60)) << str(gl.pixel(100, 70));
    EXPECT_TRUE(rgbNear(gl.pixel(124, 70), 0, 0, 0, 60)) << "the line is clipped: " << str(gl.pixel(124, 70));
    // The cross at (120.5, 70.5), its arms beyond the plot's edge.
    EXPECT_GT(gl.pixel(124, 74).r + gl.pixel(124, 73).r + gl.pixel(123, 74).r, 150);
    const testgl::Box ink = inkBox(gl, 60);
    EXPECT_LE(ink.x1, 127);
    EXPECT_GE(ink.y0, 64);
    EXPECT_LE(ink.y1, 77);
}

TEST_F(GraphDraw, LabelsPrintTheSameUnderADecimalCommaLocale)
{
    GRAPH_STRUCT* g = makeGraph(GRAPH_TIME, 200, 200);
    ASSERT_NE(g->font, nullptr);
    g->ticky = g->labely = 1;
    g->tickyAuto = 0;
    g->tickySpace = 0.5f;
    g->tickyRef = 0;
    g->tickySub = 1;
    g->ymin = -1;
    g->ymax = 1;
    g->x = 120.5f;
    element->setPickSticky(element);
    draw(element);
    EXPECT_STREQ(g->yLabelFormat, "%3.1f");
    const std::vector<uint8_t> plain = gl.readPixels();
    const testgl::Box labels = gl.inkBounds({0, 0, 0, 255}, 60);
    EXPECT_LT(labels.x0, 100) << "labels left of the plot";

    testfs::TempDir scratch;
    testlocale::CommaLocale comma(scratch.path().string());
    ASSERT_TRUE(comma.active());
    clear(0, 0, 0);
    draw(element);
    EXPECT_TRUE(gl.readPixels() == plain) << "a decimal point whatever the host's locale";
}
