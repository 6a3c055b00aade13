// Circles and arcs without GL: the sampling rule, the box and handles of
// the handle builder, the angle handles, the geometry edits on the matrix,
// the pick test against Shapely's ellipses, and records that are not
// finite numbers.
#include "ShapeFixtures.h"

#include "ModelTestSupport.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using shapes::at;
using shapes::circleOf;
using shapes::makeCircle;
using shapes::Owned;

namespace {

constexpr double kPi = M_PI;
constexpr double kTurn = 2 * M_PI;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Matrix = std::vector<float>;

// Matrix entries of a turn by `degrees` (counter-clockwise).
Matrix turned(double degrees)
{
    const double a = degrees * kPi / 180;
    return {float(std::cos(a)), float(-std::sin(a)), float(std::sin(a)), float(std::cos(a))};
}

void editAtOnce(ELEMENT_STRUCT* e, int code, EDIT_VALUE_STRUCT value)
{
    ASSERT_EQ(e->edit(e, e->handles, code, EDIT_AT_ONCE, &value), 0);
}

} // namespace

// r = max(|m00 rx + m01 ry|, |m10 rx + m11 ry|): pi/4 below 8, 2 pi/100
// above 100, else 2 pi/r; the segments of a full sweep follow.
TEST(CircleSampling, SegmentStepFollowsTheExtent)
{
    struct Case {
        float rx, ry;
        Matrix matrix;
        double step;
        int segments;
    };
    const Case cases[] = {
        {100, 100, {1, 0, 0, 1}, kTurn / 100, 100},
        {100, 100, {0.05f, 0, 0, 0.05f}, kPi / 4, 8},
        {7.99f, 7.99f, {1, 0, 0, 1}, kPi / 4, 8},
        {8, 8, {1, 0, 0, 1}, kTurn / 8, 8},
        {50, 50, {1, 0, 0, 1}, kTurn / 50, 50},
        {10, 40, {1, 1, 0, 1}, kTurn / 50, 50},    // first row: 10 + 40
        {10, 40, {-1, 0, 0, -2}, kTurn / 80, 80}, // second row: |-80|
        {100.5f, 100.5f, {1, 0, 0, 1}, kTurn / 100, 100},
        {1000, 1000, {1, 0, 0, 1}, kTurn / 100, 100},
        {0, 0, {0, 0, 0, 0}, kPi / 4, 8},
    };
    for (const Case& c : cases) {
        CIRCLE_STRUCT* circle = createCircle(nullptr);
        circle->rx = c.rx, circle->ry = c.ry;
        for (size_t i = 0; i < 4; ++i)
            circle->matrix[i] = c.matrix[i];
        const double step = circleSegmentStep(circle);
        EXPECT_NEAR(step, c.step, 1e-9) << c.rx << " " << c.ry;
        double angles[200];
        const int count = circleCurveAngles(circle->start, circle->end, step, angles, 200);
        EXPECT_EQ(count - 1, c.segments) << c.rx << " " << c.ry;
        std::free(circle);
    }
}

// Angles are counted, not summed, over at most one turn: a stored end of
// 1e9 or an angle a float step cannot move still gives a few points.
TEST(CircleSampling, AnglesAreCountedOverAtMostOneTurn)
{
    struct Case {
        double start, end, step;
        std::vector<double> expected; // empty: only the count
        int count;
    };
    const Case cases[] = {
        {0, 1, 0.3, {0, 0.3, 0.6, 0.9, 1}, 5},
        {0, 0.9, 0.3, {0, 0.3, 0.6, 0.9}, 4}, // reached by stepping: not taken twice
        {2, 2, 0.1, {2}, 1},
        {1, 0.5, 0.1, {}, 0},                 // end before start
        {0, kTurn, kTurn / 100, {}, 101},
        {0, 1e9, kTurn / 100, {}, 101},       // one turn drawn, the same shape
        {-1e30, 1e30, 0.06283186, {}, 101},
        {1e9, 1e9 + 1, 0.06283186, {}, 17},
        {kNaN, 1, 0.1, {}, 0},
        {0, kInf, 0.1, {}, 0},
        {0, 1, 0, {}, 0},
        {0, 1, -0.1, {}, 0},
        {0, 1, kNaN, {}, 0},
    };
    for (const Case& c : cases) {
        double angles[128];
        const int count = circleCurveAngles(c.start, c.end, c.step, angles, 128);
        ASSERT_EQ(count, c.count) << c.start << " .. " << c.end << " by " << c.step;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(angles[i], c.expected[i], 1e-12) << i;
        if (count > 1) {
            EXPECT_EQ(angles[0], c.start);
            EXPECT_LE(angles[count - 1] - angles[0], kTurn + 1e-9);
        }
    }
    double few[3];
    EXPECT_EQ(circleCurveAngles(0, 1, 0.1, few, 3), 3) << "the capacity bounds the count";
    EXPECT_EQ(few[2], 1.0) << "and the end is still the last";
}

// The box of the sampled curve relative to the centre, widened to hold it.
TEST(CircleHandles, BoxOfTheSweep)
{
    const double r = 10, s = std::sqrt(0.5) * r;
    struct Case {
        const char* what;
        float start, end;
        double box[4];
    };
    const Case cases[] = {
        {"full turn", 0, float(kTurn), {-r, -r, r, r}},
        {"pi to 2 pi: the upper half", float(kPi), float(kTurn), {-r, 0, r, r}},
        {"0 to pi/2: clockwise, below the centre", 0, float(kPi / 2), {0, -r, r, 0}},
        {"pi/4 to pi/2 widened to the centre", float(kPi / 4), float(kPi / 2), {0, -r, s, 0}},
        {"end before start: the start point", float(kPi / 2), 0, {0, -r, 0, 0}},
    };
    for (const Case& c : cases) {
        ELEMENT_STRUCT* e = elementCreate(ELEMENT_ARC);
        Owned owned(e);
        CIRCLE_STRUCT* circle = circleOf(e);
        circle->cx = 50, circle->cy = 20, circle->rx = circle->ry = float(r);
        circle->matrix[0] = circle->matrix[3] = 1;
        circle->start = c.start, circle->end = c.end;
        ASSERT_EQ(e->setPickSticky(e), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(circle->box[i], c.box[i], 1e-3 * r) << c.what << ": box " << i;
        EXPECT_NEAR(e->box[0], 50 + c.box[0], 1e-3 * r) << c.what;
        EXPECT_NEAR(e->box[3], 20 + c.box[3], 1e-3 * r) << c.what;
        EXPECT_EQ(e->x, 50.0f) << c.what << ": the centre, not the box's middle";
        EXPECT_EQ(e->y, 20.0f) << c.what;
        EXPECT_EQ(e->anchorX, 50.0f);
        EXPECT_NEAR(e->width, c.box[2] - c.box[0], 1e-3 * r);
        EXPECT_NEAR(e->height, c.box[3] - c.box[1], 1e-3 * r);
        EXPECT_EQ(circle->rcx, 0.0f);
        EXPECT_EQ(e->attr.arcEnd, c.end) << "SetAttr copies the end angle";
        EXPECT_EQ(e->attr.visible, 1);
    }

    // An ellipse shaped by its matrix.
    Owned ellipse(makeCircle(0, 0, 20, 10, {1, 0, 0, 2}));
    const float box[4] = {-20, -20, 20, 20};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(circleOf(ellipse)->box[i], box[i], 0.02f) << i;
}

TEST(CircleHandles, AngleHandlesCentreThenTheBox)
{
    Owned e(makeCircle(50, 20, 10, 10, {1, 0, 0, 1}, ELEMENT_ARC)); // pi to 2 pi
    struct Expected {
        int id, kind;
        float x, y, half;
    };
    const Expected expected[] = {
        {50, 1, 40, 20, 2}, {51, 1, 60, 20, 2}, {9, 3, 50, 20, 4}, {1, 1, 40, 30, 4},
        {3, 1, 60, 30, 4},  {5, 1, 60, 20, 4},  {7, 1, 40, 20, 4}, {2, 1, 50, 30, 4},
        {4, 1, 60, 20, 4},  {6, 1, 50, 20, 4},  {8, 1, 40, 20, 4},
    };
    const STICKY_STRUCT* h = e->handles;
    for (const Expected& x : expected) {
        ASSERT_NE(h, nullptr) << x.id;
        EXPECT_EQ(h->id, x.id);
        EXPECT_EQ(h->kind, x.kind) << x.id;
        EXPECT_NEAR(h->x, x.x, 1e-3) << x.id;
        EXPECT_NEAR(h->y, x.y, 1e-3) << x.id;
        EXPECT_EQ(h->dx, x.half) << x.id;
        h = h->next;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->id, 0);
    EXPECT_EQ(h->kind, 0);
    EXPECT_NEAR(h->dx, 20, 1e-3);
    EXPECT_NEAR(h->dy, 10, 1e-3);
    EXPECT_EQ(h->next, nullptr);
}

// Codes 50 and 51 take the pointer's angle about the centre through the
// inverse matrix, clockwise on the screen, kept on the right side of the
// other angle.
TEST(CircleEdit, AngleHandlesFollowThePointer)
{
    struct Case {
        const char* what;
        Matrix matrix;
        int code;
        float start, end;
        float px, py;
        double start2, end2;
    };
    const Case cases[] = {
        {"start right of the centre", {1, 0, 0, 1}, 50, 0, float(kTurn), 30, 10, 0, kTurn},
        {"start above", {1, 0, 0, 1}, 50, 0, float(kTurn), 10, 30, 1.5 * kPi, kTurn},
        {"start left", {1, 0, 0, 1}, 50, 0, float(kTurn), -10, 10, kPi, kTurn},
        {"start below", {1, 0, 0, 1}, 50, 0, float(kTurn), 10, -10, kPi / 2, kTurn},
        {"start above, past the end", {1, 0, 0, 1}, 50, 0, float(kPi), 10, 30, -kPi / 2, kPi},
        {"end above", {1, 0, 0, 1}, 51, 0, float(kTurn), 10, 30, 0, 1.5 * kPi},
        {"end below", {1, 0, 0, 1}, 51, 0, float(kTurn), 10, -10, 0, kPi / 2},
        {"end right of an arc's start", {1, 0, 0, 1}, 51, float(kPi), float(kTurn), 30, 10, kPi, kTurn},
        {"through a quarter turn", turned(90), 50, 0, float(kTurn), 30, 10, kPi / 2, kTurn},
        {"through a mirror", {-1, 0, 0, 1}, 50, 0, float(kTurn), 30, 10, kPi, kTurn},
        {"singular: unchanged", {0, 0, 0, 0}, 50, 1, 2, 30, 10, 1, 2},
        {"singular rows: unchanged", {1, 2, 2, 4}, 51, 1, 2, 10, 30, 1, 2},
    };
    for (const Case& c : cases) {
        Owned e(makeCircle(10, 10, 20, 20, c.matrix));
        CIRCLE_STRUCT* circle = circleOf(e);
        circle->start = c.start, circle->end = c.end;
        e->setPickSticky(e);
        EDIT_VALUE_STRUCT value = at(c.px, c.py);
        EXPECT_EQ(e->edit(e, e->handles, c.code, EDIT_DRAG, &value), 0);
        EXPECT_NEAR(circle->start, c.start2, 1e-5) << c.what;
        EXPECT_NEAR(circle->end, c.end2, 1e-5) << c.what;
        EXPECT_EQ(e->attr.arcEnd, circle->end) << c.what;
        // The handle sits on the curve at its new angle.
        double x = 0, y = 0;
        circlePoint(circle, c.code == 50 ? circle->start : circle->end, &x, &y);
        const STICKY_STRUCT* handle = getSticky(e->handles, c.code);
        ASSERT_NE(handle, nullptr);
        EXPECT_NEAR(handle->x, 10 + x, 1e-4) << c.what;
        EXPECT_NEAR(handle->y, 10 + y, 1e-4) << c.what;
    }
    // A pointer that is not a number leaves the angle.
    Owned e(makeCircle(0, 0, 5, 5));
    EDIT_VALUE_STRUCT value = at(kNaN, 3);
    e->edit(e, e->handles, 51, EDIT_DRAG, &value);
    EXPECT_EQ(circleOf(e)->end, float(2 * 3.14159265358979f));
}

// The pick agrees with Shapely's ellipse (cx, cy) + M (rx cos t, ry sin t)
// for points off its outline, whatever the radii, turn, shear or mirror.
TEST(CirclePick, AgreesWithShapelyEllipses)
{
    struct Shape {
        float cx, cy, rx, ry;
        Matrix matrix;
    };
    const Shape shapes[] = {
        {0, 0, 20, 20, {1, 0, 0, 1}},
        {5, -3, 100, 10, {1, 0, 0, 1}}, // unequal radii
        {5, -3, 30, 12, turned(30)},
        {-8, 4, 25, 15, {1, 0.5f, 0, 1}}, // sheared
        {0, 0, 100, 100, {0.2f, 0, 0, -0.3f}}, // mirrored in y
    };
    std::mt19937 random(32);
    std::string requests;
    struct Probe {
        size_t shape;
        float x, y;
    };
    std::vector<Probe> probes;
    for (size_t s = 0; s < std::size(shapes); ++s) {
        std::uniform_real_distribution<float> spread(-110, 110);
        for (int i = 0; i < 400; ++i) {
            const Shape& shape = shapes[s];
            const Probe p{s, shape.cx + spread(random) * 0.5f, shape.cy + spread(random) * 0.5f};
            probes.push_back(p);
            std::vector<double> row{shape.cx, shape.cy};
            for (float m : shape.matrix)
                row.push_back(m);
            for (double v : {double(shape.rx), double(shape.ry), double(p.x), double(p.y)})
                row.push_back(v);
            requests += "ellipse " + geometrypeers::numbers(row) + "\n";
        }
    }
    const auto answers = shapes::shapePeer(requests);
    ASSERT_EQ(answers.size(), probes.size());
    int hits = 0, compared = 0;
    for (size_t i = 0; i < probes.size(); ++i) {
        if (answers[i][1] < 1e-3)
            continue; // on the outline within the peer's polygon
        const Shape& shape = shapes[probes[i].shape];
        Owned e(makeCircle(shape.cx, shape.cy, shape.rx, shape.ry, shape.matrix));
        const int expected = answers[i][0] == 1.0 ? 1 : 0;
        EXPECT_EQ(pickCircle(e, probes[i].x, probes[i].y), expected)
            << "shape " << probes[i].shape << " at (" << probes[i].x << ", " << probes[i].y << ")";
        hits += expected;
        ++compared;
    }
    EXPECT_GT(hits, compared / 10);
    EXPECT_LT(hits, compared - compared / 10);
}

// Points on the outline are hits, points a thousandth outside are not; a
// singular matrix is never hit (a new circle's matrix is zero).
TEST(CirclePick, OutlineHitsAndSingularMatrixMisses)
{
    struct Shape {
        float rx, ry;
        Matrix matrix;
    };
    const Shape shapes[] = {{20, 20, {1, 0, 0, 1}}, {30, 10, turned(30)}, {100, 100, {0.3f, 0.1f, 0, 0.2f}}};
    for (const Shape& s : shapes) {
        Owned e(makeCircle(5, 5, s.rx, s.ry, s.matrix));
        const CIRCLE_STRUCT* c = circleOf(e);
        for (double t = 0; t < kTurn; t += 0.37) {
            double x = 0, y = 0;
            circlePoint(c, t, &x, &y);
            EXPECT_EQ(pickCircle(e, float(5 + x), float(5 + y)), 1) << s.rx << " at " << t;
            EXPECT_EQ(pickCircle(e, float(5 + x * 1.001), float(5 + y * 1.001)), 0) << s.rx << " at " << t;
        }
        EXPECT_EQ(pickCircle(e, 5, 5), 1) << "the centre";
        EXPECT_EQ(e->pick, pickCircle);
    }
    for (const Matrix& singular : {Matrix{0, 0, 0, 0}, Matrix{1, 2, 2, 4}}) {
        Owned e(makeCircle(0, 0, 10, 10, singular));
        EXPECT_EQ(pickCircle(e, 0, 0), 0);
        EXPECT_EQ(pickCircle(e, 1, 2), 0);
    }
    Owned fresh(elementCreate(ELEMENT_CIRCLE));
    EXPECT_EQ(pickCircle(fresh, 0, 0), 0) << "a new circle's matrix is zero";
    Owned arc(makeCircle(0, 0, 10, 10, {1, 0, 0, 1}, ELEMENT_ARC));
    EXPECT_EQ(arc->pick, nullptr) << "the arc is picked by its box";
    EXPECT_EQ(pickCircle(nullptr, 0, 0), 0);
}

// Geometry codes scale the copy's matrix rows by the change of its box and
// move the centre; radii and angles stay.
TEST(CircleEdit, GeometryCodesScaleTheMatrixRows)
{
    const float m[4] = {1, 0.5f, 0.25f, 1};
    struct Case {
        const char* what;
        int code;
        float vx, vy; // the value; for code 9 an offset from the centre handle
        float matrix[4];
        float cx, cy;
    };
    const Case cases[] = {
        {"mirror x negates the first row", 14, 0, 0, {-1, -0.5f, 0.25f, 1}, 30, 40},
        {"mirror y negates the second row", 15, 0, 0, {1, 0.5f, -0.25f, -1}, 30, 40},
        {"move: only the centre", 9, 5, -3, {1, 0.5f, 0.25f, 1}, 35, 37},
        {"scale x by 2", 12, 2, 0, {2, 1, 0.25f, 1}, 30, 40},
        {"scale y by 3", 13, 0, 3, {1, 0.5f, 0.75f, 3}, 30, 40},
        {"rotate by 90", 16, 90, 0, {-0.25f, -1, 1, 0.5f}, 30, 40},
    };
    for (const Case& c : cases) {
        Owned e(makeCircle(30, 40, 10, 10, {m[0], m[1], m[2], m[3]}));
        const STICKY_STRUCT* centre = getSticky(e->handles, 9);
        const EDIT_VALUE_STRUCT value = c.code == 9 ? at(centre->x + c.vx, centre->y + c.vy) : at(c.vx, c.vy);
        editAtOnce(e, c.code, value);
        const CIRCLE_STRUCT* circle = circleOf(e);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(circle->matrix[i], c.matrix[i], 1e-5) << c.what << ": m" << i;
        EXPECT_NEAR(circle->cx, c.cx, 1e-4) << c.what;
        EXPECT_NEAR(circle->cy, c.cy, 1e-4) << c.what;
        EXPECT_EQ(circle->rx, 10.0f) << c.what;
        EXPECT_EQ(circle->start, 0.0f) << c.what;
        EXPECT_EQ(e->editBackup, nullptr);
    }

    // Width 40 for a box 20 wide: the first row doubles.
    Owned e(makeCircle(30, 40, 10, 10));
    editAtOnce(e, 10, at(40, 0));
    EXPECT_NEAR(circleOf(e)->matrix[0], 2, 1e-3);
    EXPECT_NEAR(circleOf(e)->matrix[3], 1, 1e-6);
    EXPECT_NEAR(e->width, 40, 0.05);

    // Dragging the top-right corner from (40, 50) to (50, 60) against the
    // opposite one at (20, 30): both rows grow by 1.5.
    Owned d(makeCircle(30, 40, 10, 10));
    EDIT_VALUE_STRUCT none{};
    d->edit(d, d->handles, 3, EDIT_BEGIN, &none);
    EDIT_VALUE_STRUCT pointer = at(50, 60);
    d->edit(d, d->handles, 3, EDIT_DRAG, &pointer);
    d->edit(d, d->handles, 3, EDIT_END, &none);
    EXPECT_NEAR(circleOf(d)->matrix[0], 1.5, 1e-3);
    EXPECT_NEAR(circleOf(d)->matrix[3], 1.5, 1e-3);
    EXPECT_NEAR(circleOf(d)->cx, 35, 1e-3);
    EXPECT_NEAR(circleOf(d)->cy, 45, 1e-3);

    // A rotation turns the current matrix at every drag step.
    Owned r(makeCircle(0, 0, 10, 10));
    r->edit(r, r->handles, 16, EDIT_BEGIN, &none);
    EDIT_VALUE_STRUCT thirty = at(30, 0);
    r->edit(r, r->handles, 16, EDIT_DRAG, &thirty);
    r->edit(r, r->handles, 16, EDIT_DRAG, &thirty);
    r->edit(r, r->handles, 16, EDIT_END, &none);
    EXPECT_NEAR(circleOf(r)->matrix[0], 0.5, 1e-5);
    EXPECT_NEAR(circleOf(r)->matrix[2], std::sqrt(0.75), 1e-5);
}

TEST(CircleEdit, StyleCodesResetTheBlock)
{
    Owned e(makeCircle(0, 0, 10, 10));
    EDIT_VALUE_STRUCT value{};
    value.width = 0.5f;
    EXPECT_EQ(e->edit(e, e->handles, 20, 0, &value), 0);
    EXPECT_EQ(circleOf(e)->stroke, 0);
    EXPECT_EQ(e->attr.lineWidth, 0);
    value.value = 1;
    value.color[0] = 0.25f, value.color[1] = 0.5f, value.color[2] = 0.75f;
    e->edit(e, e->handles, 22, 0, &value);
    EXPECT_EQ(e->attr.fill[2], 0.75f);
    EXPECT_EQ(e->attr.fill[3], 1.0f) << "alpha kept";
    // An arc action's end angle lasts until the next SetAttr.
    e->attr.arcEnd = 1;
    e->attr.fillSet = 1;
    e->edit(e, e->handles, 99, 0, &value);
    EXPECT_EQ(e->attr.arcEnd, circleOf(e)->end);
    EXPECT_EQ(e->attr.fillSet, 0);
}

// Angles, radii, centres or matrices that are not finite numbers: one
// warning per build, a box of the centre alone, and no endless sampling.
TEST(CircleBadInput, NonFiniteShapesWarnAndKeepTheirCentre)
{
    setLogLevel(PX_LOG_WARNING);
    modeltest::takeLog();
    struct Case {
        const char* what;
        void (*spoil)(CIRCLE_STRUCT&);
    };
    const Case cases[] = {
        {"start NaN", [](CIRCLE_STRUCT& c) { c.start = kNaN; }},
        {"end infinite", [](CIRCLE_STRUCT& c) { c.end = kInf; }},
        {"radius NaN", [](CIRCLE_STRUCT& c) { c.rx = kNaN; }},
        {"matrix infinite", [](CIRCLE_STRUCT& c) { c.matrix[2] = -kInf; }},
        {"centre NaN", [](CIRCLE_STRUCT& c) { c.cy = kNaN; }},
    };
    for (const Case& c : cases) {
        Owned e(makeCircle(1, 2, 10, 10));
        modeltest::takeLog();
        c.spoil(*circleOf(e));
        EXPECT_EQ(e->setPickSticky(e), 0) << c.what;
        const std::string log = modeltest::takeLog();
        EXPECT_NE(log.find("Warning circleSetPickSticky: CIRCLE-"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(log.find("Warning", 1), std::string::npos) << c.what << ": one warning";
        for (float v : circleOf(e)->box)
            EXPECT_EQ(v, 0.0f) << c.what;
        EXPECT_EQ(shapes::handleIds(e->handles).size(), 12u) << c.what;
    }
    Owned huge(makeCircle(0, 0, 10, 10));
    circleOf(huge)->end = 1e9f;
    modeltest::takeLog();
    huge->setPickSticky(huge);
    EXPECT_EQ(modeltest::takeLog(), "") << "large but finite: drawn as a full turn";
    EXPECT_NEAR(circleOf(huge)->box[0], -10, 0.01);
    setLogLevel(PX_LOG_ERROR);
}
