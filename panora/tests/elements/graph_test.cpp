// The graph element without GL: axis parameters, label formats and the
// grid lattice as functions; the sample rings through data passes, halts,
// resets and the automatic scaling; the handles and edits of the record.
#include "elements/graphCurve.h"

#include "ModelTestSupport.h"
#include "actions/ActionRig.h"
#include "elements/rect.h"
#include "elements/utility.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace actiontest;

namespace {

GRAPH_STRUCT* graphOf(ELEMENT_STRUCT* element)
{
    return static_cast<GRAPH_STRUCT*>(element->typeRecord);
}

// The shown samples from the oldest on.
std::vector<float> shown(const GRAPH_RING& ring, bool x = false)
{
    std::vector<float> values;
    // Walks from head up to but not including tail, wrapping from size - 1 back to 0; head == tail
    // yields nothing. For example, with size 5, head 3 and tail 1, the slots read are 3, 4 and 0.
    // The x flag reads the ring's x array instead of y, which the x-y tests use.
    for (int slot = ring.head; slot != ring.tail; slot = slot + 1 == ring.size ? 0 : slot + 1)
        values.push_back(x ? ring.x[slot] : ring.y[slot]);
    return values;
}

// A graph of `samples` at `rate` with one graph action on "v" (and "u"
// for an x-y graph), bound and reset at t0.
struct GraphRig {
    // Both variables are created even for a time graph, whose action gets an empty second name.
    // The action must exist before bind(), and resetAllGraphs runs after bind so the rings start
    // at t0.
    GraphRig(int samples, float rate, int type = GRAPH_TIME, double t0 = 0.0)
    {
        v = rig.variable("v", PX_VALUE_DOUBLE);
        u = rig.variable("u", PX_VALUE_DOUBLE);
        element = rig.element(ELEMENT_GRAPH);
        g = graphOf(element);
        g->samples = samples;
        g->rate = rate;
        g->type = type;
        action = rig.action(element, ACTION_GRAPH, "v", type == GRAPH_XY ? "u" : "");
        rig.bind();
        resetAllGraphs(rig.elements, t0);
    }
    // ASSERT_EQ inside this helper ends only the helper, not the calling test; later checks in the
    // test still run.
    void pass(double t, int halt = 0) { ASSERT_EQ(fillGraph(element, g, halt, t), 0); }

    Rig rig;
    VARIABLE_STRUCT *v, *u;
    ELEMENT_STRUCT* element;
    GRAPH_STRUCT* g;
    ACTION_STRUCT* action;
};

} // namespace

TEST(GraphAxes, AutomaticParameters)
{
    struct Case {
        bool x;
        float lo, hi, length;
        float space, ref;
        int sub; // 7: left alone
    };
    const Case cases[] = {
        // y: one line per 20 units, steps 1, 2, 5, 10 times a power of ten.
        {false, -100, 100, 200, 50, 0, 5},
        {false, 0, 1, 200, 0.1f, 0, 5},
        {false, 0, 7, 100, 2, 0, 4},
        {false, 0, 300, 100, 100, 0, 5},
        {false, 100, -100, 200, -1, 0, 7}, // a falling range: t above the range
        {false, 0, 100, 10, -1, 0, 7},     // shorter than 20 units
        {false, 5, 5, 200, -1, 0, 7},
        {false, 0, NAN, 200, -1, 0, 7},
        {false, -INFINITY, 0, 200, -1, 0, 7},
        {false, 0, 10, 0, -1, 0, 7},
        // x: one line per 50 units, thresholds 1.1, 2.1, 5.1, reference on the lattice.
        {true, 0, 50, 500, 5, 5, 5},
        {true, 0, 100, 500, 10, 10, 5},
        {true, 0, 10.5f, 500, 1, 1, 5},
        {true, 0, 20.5f, 500, 2, 2, 4},
        {true, 0, 100, 40, -1, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.x ? "x " : "y ") << c.lo << ".." << c.hi << " over " << c.length);
        // The presets 123, 123 and 7 show which outputs are written. The rejected cases expect
        // space -1 and ref 0, with sub left at 7.
        float space = 123, ref = 123;
        int sub = 7;
        const int result = c.x ? PGraphGetAutoParaX(&space, &ref, &sub, c.lo, c.hi, c.length)
                               : PGraphGetAutoParaY(&space, &ref, &sub, c.lo, c.hi, c.length);
        EXPECT_EQ(result, 0);
        EXPECT_FLOAT_EQ(space, c.space);
        EXPECT_FLOAT_EQ(ref, c.ref);
        EXPECT_EQ(sub, c.sub);
    }
}

TEST(GraphAxes, LabelFormatsAndDigitCounts)
{
    struct Case {
        float spacing, lo, hi;
        const char* format;
    };
    const Case cases[] = {
        {0.5f, -100, 100, "%5.1f"},
        {0.1f, -100, 100, "%6.2f"}, // log10 of 0.1f is -1 in single precision
        {2, -100, 100, "%3.0f"},
        {5, 0, 50, "%2.0f"},
        {0.25f, 0, 1000, "%6.1f"},
        {0.001f, 0, 5, "%6.4f"},
        {10, -1e38f, 1e38f, "%39.0f"},
        // Hostile spacings and ranges stay within a 64-byte label.
        {0, -100, 100, "%24.20f"},
        {NAN, NAN, NAN, "%1.0f"},
        {INFINITY, -INFINITY, INFINITY, "%40.0f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Value-initialised so that only the tick spacing differs between cases. The x and y
        // setters get the same spacing and range, so both formats must match.
        GRAPH_STRUCT g{};
        g.tickySpace = g.tickxSpace = c.spacing;
        EXPECT_EQ(PGraphSetYLabel(&g, c.lo, c.hi), 0);
        EXPECT_EQ(PGraphSetXLabel(&g, c.lo, c.hi), 0);
        EXPECT_STREQ(g.yLabelFormat, c.format);
        EXPECT_STREQ(g.xLabelFormat, c.format);
    }
    // Each pair maps a value to the digits getDots gives for after the decimal point; the sign is
    // ignored, so -0.5 gives 1 like 0.5 would.
    const std::pair<float, int> dots[] = {{0, 3}, {1, 1}, {0.1f, 2}, {10, 0}, {0.05f, 2}, {-0.5f, 1}, {INFINITY, 0}};
    for (auto [v, n] : dots)
        EXPECT_EQ(getDots(v), n) << v;
    // getPre takes the digits before the point from the larger magnitude of the two bounds, sign
    // not counted: 5 and -20 give 2, and -1000 gives 4.
    EXPECT_EQ(getPre(5, -20), 2);
    EXPECT_EQ(getPre(0, 0), 1);
    EXPECT_EQ(getPre(999, 1), 3);
    EXPECT_EQ(getPre(-1000, 0), 4);
    EXPECT_EQ(getPre(NAN, NAN), 1);
}

TEST(GraphAxes, LatticeOfGridLinesAndTicks)
{
    struct Case {
        double space, ref, lo, hi;
        GraphLatticeKind kind;
        double first;
        int count;
    };
    const Case cases[] = {
        {5, 0, 0, 50, LATTICE_GRID, 5, 10},        // strictly above lo
        {5, 0, 0, 50, LATTICE_MAJOR_Y, 0, 11},     // at or above lo
        {1, 0, 0, 50, LATTICE_MINOR, 1, 50},
        {5, 12, 0, 20, LATTICE_GRID, 2, 4},        // reference above lo
        {5, 10, 0, 20, LATTICE_GRID, 5, 4},
        {5, 10, 0, 20, LATTICE_MINOR, 0, 5},
        {5, 10, 0, 20, LATTICE_MAJOR_Y, 0, 5},
        {5, -12, 0, 20, LATTICE_GRID, 3, 4},       // reference below lo
        {1, 0, 0, 10000, LATTICE_GRID, 1, 10000},
        {0, 0, 0, 10, LATTICE_GRID, 0, 0},
        {-1, 0, 0, 10, LATTICE_GRID, 0, 0},
        {NAN, 0, 0, 10, LATTICE_GRID, 0, 0},
        {1e-3, 0, 0, 100, LATTICE_GRID, 1e-3, 0},   // 100,000 lines
        {1, 0, 0, INFINITY, LATTICE_GRID, 1, 0},
        {1, 0, 1e20, 1e20 + 1e6, LATTICE_GRID, 1e20, 0}, // the step is lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.space << " from " << c.ref << " on " << c.lo << ".." << c.hi);
        const GraphLattice lattice = graphLattice(c.space, c.ref, c.lo, c.hi, c.kind);
        EXPECT_EQ(lattice.count, c.count);
        if (c.count > 0) {
            EXPECT_DOUBLE_EQ(lattice.first, c.first);
        }
    }
}

TEST(GraphSampling, PassesPushTheValueIntoEveryDuePeriod)
{
    // Rate 10 means a period of 0.1 s. The first pass at 0.01 pushes at once with value 1, and
    // then every tenth pass is due.
    GraphRig r(50, 10);
    EXPECT_EQ(r.g->xmin, 0.0f);
    // Every 10 ms: a sample every tenth pass, the first at once.
    for (int i = 1; i <= 105; ++i) {
        put(r.v, double(i));
        r.pass(i * 0.01);
    }
    const std::vector<float> samples = shown(r.action->ring2);
    ASSERT_EQ(samples.size(), 11u) << "due at 0, 0.1, ... 1.0";
    EXPECT_EQ(samples.front(), 1.0f);
    // A stall of 0.4 s: the one value read fills the four periods due.
    put(r.v, 77.0);
    // The 0.4 s jump from 1.05 makes periods 1.1, 1.2, 1.3 and 1.4 due. Each gets the single value
    // read, taking the shown count from 11 to 15.
    r.pass(1.45);
    const std::vector<float> after = shown(r.action->ring2);
    ASSERT_EQ(after.size(), 15u);
    EXPECT_EQ(std::vector<float>(after.end() - 4, after.end()), std::vector<float>(4, 77.0f));
    EXPECT_DOUBLE_EQ(r.g->lastTime, 1.45);
}

TEST(GraphSampling, AFullRingMovesTheTimeAxis)
{
    GraphRig r(500, 10);
    // The ring holds one slot more than the sample count, so 500 samples give 501 slots.
    ASSERT_EQ(r.action->ring.size, 501);
    for (int k = 0; k < 501; ++k) {
        put(r.v, double(k));
        r.pass(k * 0.1 + 0.05);
    }
    EXPECT_EQ(r.action->ring2.count, 501);
    // After 501 pushes the first value, 0, has dropped out and 1 is the oldest shown.
    EXPECT_EQ(shown(r.action->ring2).size(), 500u) << "a wrapped ring shows size - 1";
    EXPECT_EQ(shown(r.action->ring2).front(), 1.0f);
    EXPECT_EQ(r.action->ring.startTime, 0.0) << "not yet: the ring just filled";
    r.pass(501 * 0.1 + 0.05);
    // The 502nd push is the first to find the ring already full, so startTime and the graph's xmin
    // advance by one period of 0.1.
    EXPECT_DOUBLE_EQ(r.action->ring.startTime, 0.1) << "the 502nd push";
    EXPECT_FLOAT_EQ(r.g->xmin, 0.1f);
}

TEST(GraphSampling, LongRunsAndJumpsStayBounded)
{
    // Nine hours in at 1000 samples a second: a float time could no longer
    // step by one period; 10 ms passes still push 10 samples each.
    GraphRig r(100, 1000, GRAPH_TIME, 32400.0);
    for (int k = 1; k <= 5; ++k)
        r.pass(32400.0 + k * 0.01);
    // At 1000 samples a second the period is 1 ms. Five 10 ms passes push about ten samples each,
    // so about 50 are shown.
    EXPECT_NEAR(double(shown(r.action->ring2).size()), 50.0, 1.0);

    // A jump of a day pushes at most the ring's size and moves on.
    r.pass(32400.0 + 86400.0);
    EXPECT_EQ(r.action->ring2.count, 101);
    EXPECT_GT(r.action->ring.nextTime, 32400.0 + 86400.0);
    EXPECT_NEAR(r.action->ring.startTime, 32400.0 + 86400.0 - 0.1, 0.01);

    // Rates outside (0, 1000] sample nothing.
    for (float rate : {0.0f, -5.0f, NAN, INFINITY, 1000.5f}) {
        // A rejected rate leaves the ring empty, yet the pass still records its time in lastTime.
        GraphRig bad(10, rate);
        bad.pass(5.0);
        EXPECT_EQ(bad.action->ring.count, 0) << rate;
        EXPECT_EQ(bad.g->lastTime, 5.0);
    }
}

TEST(GraphSampling, SampleCountsOutsideTheirRangeGetNoRing)
{
    for (int samples : {0, -3, 100001, 2147483647}) {
        // The log is drained before each construction so that the "samples nothing" message found
        // belongs to this sample count.
        modeltest::takeLog();
        GraphRig r(samples, 10);
        EXPECT_EQ(r.action->ring.size, 0) << samples;
        EXPECT_EQ(r.action->ring.y, nullptr);
        EXPECT_NE(modeltest::takeLog().find("samples nothing"), std::string::npos);
        r.pass(1.0);
        EXPECT_EQ(r.action->ring.count, 0);
    }
    // 100000 is the largest accepted count, giving 100001 slots.
    GraphRig most(100000, 10);
    EXPECT_EQ(most.action->ring.size, 100001);
}

TEST(GraphSampling, AHaltKeepsTheShownRingsAndAxis)
{
    GraphRig r(5, 10);
    for (int k = 0; k < 3; ++k) {
        put(r.v, double(k));
        r.pass(k * 0.1 + 0.05);
    }
    const std::vector<float> before = shown(r.action->ring2);
    const float xmin = r.g->xmin;
    for (int k = 3; k < 12; ++k) {
        put(r.v, double(k));
        // The second argument is the halt flag. While halted, the shown ring and xmin stay frozen,
        // but the sampling ring keeps taking pushes.
        r.pass(k * 0.1 + 0.05, 1);
    }
    EXPECT_EQ(shown(r.action->ring2), before);
    EXPECT_EQ(r.g->xmin, xmin);
    EXPECT_EQ(shown(r.action->ring).size(), 5u) << "new samples kept filling and overflowing";
    // The first unhalted pass copies the sampling ring into the shown one. v still holds 11, so
    // this pass pushes 11 a second time.
    r.pass(12 * 0.1 + 0.05);
    EXPECT_EQ(shown(r.action->ring2), (std::vector<float>{8, 9, 10, 11, 11}));
    EXPECT_FLOAT_EQ(r.g->xmin, float(r.action->ring.startTime));
    // Seven pushes found the ring full: the axis jumps seven periods on.
    EXPECT_NEAR(r.g->xmin, 0.7, 1e-6);
}

TEST(GraphSampling, XyActionsFilterEachValueOnItsOwn)
{
    GraphRig r(10, 10, GRAPH_XY);
    // The PT1 filter is applied per value. Starting from 0, each pass moves a tenth of the way to
    // the input: y goes 0.1, then 0.1 + 0.1 * 0.9 = 0.19, and x from 10 goes 1, then 1.9.
    r.action->filter = FILTER_PT1;
    r.action->filterTime = 0.9f;
    put(r.v, 1.0);
    put(r.u, 10.0);
    r.pass(0.1);
    r.pass(0.2);
    const std::vector<float> y = shown(r.action->ring2), x = shown(r.action->ring2, true);
    ASSERT_EQ(y.size(), 2u);
    EXPECT_NEAR(y[0], 0.1, 1e-6);
    EXPECT_NEAR(y[1], 0.19, 1e-6);
    EXPECT_NEAR(x[0], 1.0, 1e-5);
    EXPECT_NEAR(x[1], 1.9, 1e-5);
    EXPECT_EQ(r.action->ring.startTime, 0.0) << "an x-y graph has no time axis";
}

TEST(GraphSampling, OnlyBoundActionsSampleAndFiltersAdvanceEveryPass)
{
    GraphRig r(10, 1);
    // An action on an unknown variable and a rotate action are added, so bind and reset are
    // repeated to take them in.
    ACTION_STRUCT* lost = r.rig.action(r.element, ACTION_GRAPH, "missing");
    ACTION_STRUCT* text = r.rig.action(r.element, ACTION_ROTATE, "v");
    r.rig.bind();
    resetAllGraphs(r.rig.elements, 0);
    r.action->filter = FILTER_PT1;
    put(r.v, 1.0);
    // Rate 1 means a one-second period. The pass at 0.5 is the immediate first sample, and the
    // pass at 0.6 is not due.
    r.pass(0.5); // the one due sample
    const float first = r.action->filterValue;
    r.pass(0.6);
    EXPECT_GT(r.action->filterValue, first) << "read although no sample is due";
    EXPECT_EQ(shown(r.action->ring2).size(), 1u);
    EXPECT_EQ(lost->ring2.count, 0);
    EXPECT_EQ(text->ring.count, 0) << "only graph actions sample";
}

TEST(GraphScaling, TheRangeMovesAThirdOfTheWay)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        float minSpread;
        float ymin, ymax;
    };
    const Case cases[] = {
        {"0 to 10 toward -1 and 11", {0, 4, 10}, 0, (-1 * 0.1f + -100 * 0.2f) / 0.3f, (11 * 0.1f + 100 * 0.2f) / 0.3f},
        {"non-finite samples stay out", {0, NAN, 4, INFINITY, 10, -INFINITY}, 0, (-1 * 0.1f + -100 * 0.2f) / 0.3f,
         (11 * 0.1f + 100 * 0.2f) / 0.3f},
        {"constant samples at once", {5, 5, 5}, 0, 4, 6},
        {"widened to the smallest span", {0, 10}, 24, (-7 * 0.1f + -100 * 0.2f) / 0.3f, (17 * 0.1f + 100 * 0.2f) / 0.3f},
        {"no samples", {}, 0, -1, 1},
        {"only non-finite samples", {NAN, INFINITY}, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphRig r(10, 10);
        r.g->minspready = c.minSpread;
        for (size_t i = 0; i < c.samples.size(); ++i) {
            put(r.v, double(c.samples[i]));
            r.pass(i * 0.1 + 0.05);
        }
        graphAutoScale(r.element, r.g);
        EXPECT_FLOAT_EQ(r.g->ymin, c.ymin);
        EXPECT_FLOAT_EQ(r.g->ymax, c.ymax);
        // The format left by graphAutoScale is saved and then recomputed from the new range.
        // Equality shows the scaling already updated the labels.
        char format[32];
        std::snprintf(format, sizeof format, "%s", r.g->yLabelFormat);
        PGraphSetYLabel(r.g, r.g->ymin, r.g->ymax);
        EXPECT_STREQ(format, r.g->yLabelFormat) << "labels follow the range";
    }
}

TEST(GraphScaling, OnlyShownActionsCountAndXFollowsInXyGraphs)
{
    GraphRig r(10, 10, GRAPH_XY);
    ACTION_STRUCT* off = r.rig.action(r.element, ACTION_GRAPH, "u", "v");
    r.rig.bind();
    resetAllGraphs(r.rig.elements, 0);
    // In an x-y graph the main action reads v as y and u as x. The second action swaps them, so
    // its y would be 1000 if it counted.
    put(r.v, 2.0);
    put(r.u, 1000.0);
    r.pass(0.05);
    off->disabled = 1;
    graphAutoScale(r.element, r.g);
    EXPECT_FLOAT_EQ(r.g->ymin, 1) << "the disabled action's 1000 does not count";
    EXPECT_FLOAT_EQ(r.g->ymax, 3);
    EXPECT_EQ(shown(off->ring2).size(), 1u) << "but it is still sampled";
    // A single x sample of 1000 gives 999..1001 at once, like constant y samples.
    EXPECT_FLOAT_EQ(r.g->xmin, 999);
    EXPECT_FLOAT_EQ(r.g->xmax, 1001);

    put(r.u, 1010.0);
    r.pass(0.15);
    r.g->autoXmin = 0;
    r.g->autoXmax = 100;
    graphAutoScale(r.element, r.g);
    // A margin of a thousandth of the span.
    EXPECT_FLOAT_EQ(r.g->xmin, ((1000 - 0.01f) * 0.1f + 0 * 0.2f) / 0.3f);
    EXPECT_FLOAT_EQ(r.g->xmax, ((1010 + 0.01f) * 0.1f + 100 * 0.2f) / 0.3f);
}

TEST(GraphSampling, ResetEmptiesEveryRingAtAnyDepth)
{
    GraphRig r(10, 10);
    ELEMENT_STRUCT* group = r.rig.element(ELEMENT_GROUP);
    // The second graph sits two groups deep, so the reset must descend through nested groups to
    // reach it.
    ELEMENT_STRUCT* deep = r.rig.element(ELEMENT_GRAPH, r.rig.element(ELEMENT_GROUP, group));
    graphOf(deep)->type = GRAPH_XY;
    graphOf(deep)->xmin = -3;
    ACTION_STRUCT* deepAction = r.rig.action(deep, ACTION_GRAPH, "v", "u");
    r.rig.bind();
    resetAllGraphs(r.rig.elements, 0);
    put(r.v, 4.0);
    for (int k = 0; k < 5; ++k) {
        r.pass(k * 0.1 + 0.05);
        fillGraph(deep, graphOf(deep), 0, k * 0.1 + 0.05);
    }
    ASSERT_EQ(shown(deepAction->ring2).size(), 5u);
    EXPECT_EQ(resetAllGraphs(r.rig.elements, 7.5), 0);
    for (ACTION_STRUCT* a : {r.action, deepAction}) {
        for (const GRAPH_RING* ring : {&a->ring, &a->ring2}) {
            // The sum is zero only if head, tail and count are each zero, since none of them is
            // negative.
            EXPECT_EQ(ring->head + ring->tail + ring->count, 0);
            EXPECT_EQ(ring->startTime, 7.5);
            EXPECT_EQ(ring->nextTime, 7.5);
            EXPECT_EQ(std::vector<float>(ring->y, ring->y + ring->size), std::vector<float>(ring->size, 0.0f));
        }
    }
    EXPECT_EQ(r.g->xmin, 7.5f);
    // A reset sets a time graph's xmin to the reset time but leaves an x-y graph's xmin alone; it
    // still resets that graph's resetTime and lastTime.
    EXPECT_EQ(graphOf(deep)->xmin, -3.0f) << "an x-y graph has no time axis";
    EXPECT_EQ(graphOf(deep)->resetTime, 7.5);
    EXPECT_EQ(graphOf(deep)->lastTime, 7.5);

    // After switching the deep graph to a time graph, graphSetTime also moves its xmin, showing
    // that it reaches nested graphs.
    graphOf(deep)->type = GRAPH_TIME;
    EXPECT_EQ(graphSetTime(r.rig.elements, 2.0), 0);
    EXPECT_EQ(graphOf(deep)->xmin, 2.0f);
    EXPECT_EQ(r.g->xmin, 2.0f);
}

TEST(GraphRecord, HandlesAttributesAndEdits)
{
    Rig rig;
    ELEMENT_STRUCT* e = rig.element(ELEMENT_GRAPH);
    GRAPH_STRUCT* g = graphOf(e);
    // A new graph covers 200, 600 to 700, 800, so its centre is at 450, 700. The stroke attribute
    // mirrors the outline colour, and fill mirrors the grid colour.
    modeltest::expectHandles(e->handles, modeltest::boxHandles(200, 600, 700, 800));
    EXPECT_EQ(e->x, 450.0f);
    EXPECT_EQ(e->y, 700.0f);
    EXPECT_EQ(std::vector<float>(e->attr.stroke, e->attr.stroke + 4), std::vector<float>(g->outlineColor, g->outlineColor + 4));
    EXPECT_EQ(std::vector<float>(e->attr.fill, e->attr.fill + 4), std::vector<float>(g->gridColor, g->gridColor + 4));

    // Geometry edits move the plot rectangle as they move a rectangle's corners.
    ELEMENT_STRUCT* twin = modeltest::makeRect(200, 600, 700, 800);
    EDIT_VALUE_STRUCT drag{};
    drag.x = 900;
    drag.y = 500;
    for (ELEMENT_STRUCT* x : {e, twin})
        x->edit(x, x->handles, 3, EDIT_AT_ONCE, &drag);
    EXPECT_EQ(std::vector<float>(e->box, e->box + 4), std::vector<float>(twin->box, twin->box + 4));
    EXPECT_EQ(g->x, twin->box[0]);
    EXPECT_EQ(g->y, twin->box[1]);
    EXPECT_EQ(g->width, twin->box[2] - twin->box[0]);
    EXPECT_EQ(g->height, twin->box[3] - twin->box[1]);
    modeltest::freeElement(twin);

    EDIT_VALUE_STRUCT value{};
    value.width = 3;
    value.value = 2;
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::memcpy(value.color, colour, sizeof colour);
    editGraph(e, e->handles, EDIT_LINE_WIDTH, 0, &value);
    // The line style edit goes to the grid, and its stipple factor and pattern must equal what
    // getLineStipple gives for style 2.
    editGraph(e, e->handles, EDIT_LINE_STYLE, 0, &value);
    editGraph(e, e->handles, EDIT_FILL, 0, &value);
    EXPECT_EQ(g->outlineWidth, 3.0f);
    EXPECT_EQ(g->gridLineStyle, 2);
    int factor = 0;
    uint16_t pattern = 0;
    getLineStipple(2, &factor, &pattern);
    EXPECT_EQ(g->gridStippleFactor, factor);
    EXPECT_EQ(g->gridStipplePattern, pattern);
    EXPECT_EQ(std::vector<float>(g->gridColor, g->gridColor + 4), std::vector<float>(colour, colour + 4));
    EXPECT_EQ(std::vector<float>(e->attr.fill, e->attr.fill + 4), std::vector<float>(colour, colour + 4));
    editGraph(e, e->handles, EDIT_STROKE, 0, &value);
    value.color[0] = 0.75f;
    // The alpha edits take only color[0] as the new alpha. The stroke keeps its earlier 0.1, 0.2,
    // 0.3 and gets alpha 0.75.
    editGraph(e, e->handles, EDIT_STROKE_ALPHA, 0, &value);
    editGraph(e, e->handles, EDIT_FILL_ALPHA, 0, &value);
    EXPECT_EQ(std::vector<float>(e->attr.stroke, e->attr.stroke + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.75f}));
    EXPECT_EQ(g->gridColor[3], 0.75f);
    value.value = 14;
    // Edit code 28 sets the font size from value.value.
    editGraph(e, e->handles, 28, 0, &value);
    EXPECT_EQ(g->fontSize, 14);
}
