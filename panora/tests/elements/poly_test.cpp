// Polylines and polygons without GL: handles, picks, edits, the clipped
// outline of a fill level, and the paths that path actions follow, with
// Shapely as the oracle of picks, clipped areas and points along a path.
#include "ShapeFixtures.h"

#include "ModelTestSupport.h"
#include "util/log.h"
#include "util/stipple.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using shapes::at;
using shapes::makePoly;
using shapes::Owned;
using shapes::polyOf;
using Points = std::vector<std::pair<float, float>>;

namespace {

// Quiet NaN is used three ways below: as a fill level and a path fraction that must be treated as
// invalid, and as the starting value of outputs, so an output that is never written fails
// EXPECT_NEAR instead of passing by chance.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Walks the singly linked COORD list through next until null, so a null list gives an empty
// vector. With relative set it reads the integer pair v, which the handle test checks against the
// centre-relative points, and converts it to float. Otherwise it reads the absolute x and y.
Points positions(const COORD_STRUCT* list, bool relative)
{
    Points out;
    for (; list; list = list->next)
        out.emplace_back(relative ? float(list->v[0]) : list->x, relative ? float(list->v[1]) : list->y);
    return out;
}

// Area by the shoelace formula: bridges a clip draws along its line and
// back add nothing.
double area(const Points& ring)
{
    // The sum is twice the signed area. For the square (0,0), (10,0), (10,10), (0,10) the terms
    // are 0, 100, 100 and 0, so the area is 200 / 2 = 100. fabs makes the winding direction
    // irrelevant. An empty ring never enters the loop and gives 0.
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto& p = ring[i];
        // The modulo pairs the last point with the first, closing the ring without repeating a
        // point.
        const auto& q = ring[(i + 1) % ring.size()];
        twice += double(p.first) * q.second - double(q.first) * p.second;
    }
    return std::fabs(twice) / 2;
}

// Appends a new action that follows the polyline named by the string. The kind defaults to the
// translate-along-path type. snprintf truncates an overlong name to the buffer and always
// terminates it.
ACTION_STRUCT* pathAction(ELEMENT_STRUCT* element, const char* polyline, int kind = ACTION_TRANSLATE_POLY)
{
    ACTION_STRUCT* action = createAction();
    action->type = kind;
    std::snprintf(action->polyline, sizeof action->polyline, "%s", polyline);
    appendAction(&element->actions, action);
    return action;
}

// Returns its argument so the call can wrap makePoly inline. A name longer than the buffer is cut
// by snprintf.
ELEMENT_STRUCT* named(ELEMENT_STRUCT* element, const char* name)
{
    std::snprintf(element->name, sizeof element->name, "%s", name);
    return element;
}

} // namespace

// One handle per point (100 + id, half size 2), then box handles 1 to 9
// and no outline handle; points relative to the centre.
TEST(PolyHandles, PointHandlesThenBoxHandles)
{
    // The third id is INT_MAX - 10, so 100 + id overflows. The expected value is formed in
    // unsigned arithmetic to avoid signed overflow in the test itself, and it wraps to INT_MIN +
    // 89.
    Owned e(makePoly(ELEMENT_POLYGON, {{0, 0}, {40, 0}, {40, 20}}, {3, 7, INT_MAX - 10}));
    const int wrapped = static_cast<int>(100u + static_cast<unsigned>(INT_MAX - 10));
    const std::vector<int> ids = {103, 107, wrapped, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Point handles come first, in point order, and are followed by the nine box handles in
    // numeric order.
    EXPECT_EQ(shapes::handleIds(e->handles), ids);
    const STICKY_STRUCT* h = e->handles;
    // Point handles are kind 1 with half size 2. Box handles have half size 4, and handle 9 is
    // kind 3 at x = 20, the middle of 0..40.
    EXPECT_EQ(h->kind, 1);
    EXPECT_EQ(h->dx, 2.0f);
    EXPECT_EQ(h->next->x, 40.0f);
    EXPECT_EQ(getSticky(e->handles, 1)->dx, 4.0f);
    EXPECT_EQ(getSticky(e->handles, 9)->kind, 3);
    EXPECT_EQ(getSticky(e->handles, 9)->x, 20.0f);

    // The centre (20, 10) is the middle of the box 0..40 by 0..20, and each stored point is an
    // input point minus it: (0,0) becomes (-20,-10).
    EXPECT_EQ(e->x, 20.0f);
    EXPECT_EQ(e->y, 10.0f);
    EXPECT_EQ(e->width, 40.0f);
    EXPECT_EQ(e->pickMode, 0);
    EXPECT_EQ(positions(polyOf(e)->points, true), (Points{{-20, -10}, {20, -10}, {20, 10}}));
    const float box[4] = {-20, -10, 20, 10};
    EXPECT_EQ(std::memcmp(polyOf(e)->box, box, sizeof box), 0);
    EXPECT_EQ(e->attr.lineWidth, 3);
    EXPECT_EQ(e->attr.visible, 1);

    // A rebuild drops the fill points: the whole outline is filled again.
    polyOf(e)->level = 0.5f;
    // Level 0.5 from the bottom leaves fill points. The rebuild by setPickSticky must clear them.
    polyCreateFillCoordUp(e);
    ASSERT_NE(polyOf(e)->fillPoints, nullptr);
    e->setPickSticky(e);
    EXPECT_EQ(polyOf(e)->fillPoints, nullptr);

    // No points still yields all nine box handles and a zero width.
    Owned empty(makePoly(ELEMENT_POLYLINE, {}));
    EXPECT_EQ(shapes::handleIds(empty->handles), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(empty->width, 0.0f);
}

// The ray toward +x crosses every edge, the closing one included: an open
// L-shape is picked as the triangle of its points (Shapely's covers).
TEST(PolyPick, OpenLShapeIsPickedAsItsClosedTriangle)
{
    const Points outline = {{0, 40}, {0, 0}, {30, 0}};
    Owned polyline(makePoly(ELEMENT_POLYLINE, outline));
    Owned polygon(makePoly(ELEMENT_POLYGON, {{0, 0}, {60, 0}, {60, 60}, {30, 10}, {0, 60}}));
    struct Shape {
        ELEMENT_STRUCT* element;
        Points ring;
    };
    const Shape shapesToPick[] = {{polyline, outline}, {polygon, {{0, 0}, {60, 0}, {60, 60}, {30, 10}, {0, 60}}}};
    // The fixed seed makes the 300 probes repeatable. The range -10..70 reaches past both shapes,
    // which lie within 0..60, so both misses and hits occur.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-10, 70);
    std::vector<std::pair<float, float>> probes;
    for (int i = 0; i < 300; ++i)
        probes.emplace_back(coordinate(random), coordinate(random));
    std::string requests;
    for (const Shape& s : shapesToPick) {
        std::vector<double> ring;
        for (const auto& p : s.ring)
            ring.insert(ring.end(), {p.first, p.second});
        for (const auto& p : probes)
            requests += "covers " + geometrypeers::numbers({p.first, p.second, double(s.ring.size())})
                + geometrypeers::numbers(ring) + "\n";
    }
    const auto answers = geometrypeers::shapely(requests);
    // 300 probes times 2 shapes gives 600 answers.
    ASSERT_EQ(answers.size(), probes.size() * 2);
    size_t k = 0;
    int hits = 0;
    for (const Shape& s : shapesToPick) {
        for (const auto& p : probes) {
            // A first number equal to 1.0 means Shapely finds the point covered.
            const int expected = answers[k++][0] == 1.0 ? 1 : 0;
            hits += expected;
            EXPECT_EQ(pickPoly(s.element, p.first, p.second), expected) << p.first << ", " << p.second;
        }
    }
    // Guards against a probe set that misses almost everything, which would let a pick that always
    // returns 0 pass.
    EXPECT_GT(hits, 100);
    EXPECT_EQ(pickPoly(polyline, 5, 5), 1) << "inside the triangle, away from the L's lines";
    EXPECT_EQ(polyline->pick, pickPoly);

    // Neither a shape with no points nor a single point picks anything, and a null element gives
    // 0.
    Owned empty(makePoly(ELEMENT_POLYGON, {}));
    Owned single(makePoly(ELEMENT_POLYGON, {{3, 3}}));
    EXPECT_EQ(pickPoly(empty, 0, 0), 0);
    EXPECT_EQ(pickPoly(single, 3, 3), 0);
    EXPECT_EQ(pickPoly(nullptr, 0, 0), 0);
}

// A 10 x 10 square at level 0.5 from each side: the kept corners and the
// crossings of the two cut edges, in outline order.
TEST(PolyFill, SquareClippedAtHalfFromEachSide)
{
    using Fill = int (*)(ELEMENT_STRUCT*);
    struct Case {
        const char* what;
        Fill fill;
        float level;
        Points expected;
    };
    // The square is stored relative to its centre (5,5), so it spans -5..5. Level 0.5 cuts at the
    // middle line. At level 0 from the bottom, the two cut corners collapse onto the bottom edge
    // and appear twice. A NaN level with the left fill keeps zero width from the right edge, so
    // every point lies at x = 5.
    const Case cases[] = {
        {"right: from the left edge", polyCreateFillCoordRight, 0.5f, {{-5, -5}, {-5, 5}, {0, 5}, {0, -5}}},
        {"left: from the right edge", polyCreateFillCoordLeft, 0.5f, {{0, -5}, {0, 5}, {5, 5}, {5, -5}}},
        {"up: from the bottom", polyCreateFillCoordUp, 0.5f, {{-5, -5}, {-5, 0}, {5, 0}, {5, -5}}},
        {"down: from the top", polyCreateFillCoordDown, 0.5f, {{-5, 0}, {-5, 5}, {5, 5}, {5, 0}}},
        {"level 1: every point", polyCreateFillCoordUp, 1.0f, {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}},
        {"level 0: the bottom edge", polyCreateFillCoordUp, 0.0f, {{-5, -5}, {-5, -5}, {5, -5}, {5, -5}}},
        {"below 0 as 0", polyCreateFillCoordUp, -1.0f, {{-5, -5}, {-5, -5}, {5, -5}, {5, -5}}},
        {"not a number as 0", polyCreateFillCoordLeft, kNaN, {{5, -5}, {5, 5}, {5, 5}, {5, -5}}},
        {"above 1 as 1", polyCreateFillCoordDown, 7.0f, {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh square so that fill points from an earlier case cannot carry
        // over.
        Owned e(makePoly(ELEMENT_POLYGON, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
        polyOf(e)->level = c.level;
        EXPECT_EQ(c.fill(e), 0) << c.what;
        EXPECT_EQ(positions(polyOf(e)->fillPoints, true), c.expected) << c.what;
    }
    Owned empty(makePoly(ELEMENT_POLYGON, {}));
    EXPECT_EQ(polyCreateFillCoordUp(empty), 0);
    EXPECT_EQ(polyOf(empty)->fillPoints, nullptr);
    // An empty outline succeeds with no fill points. Only a null element returns -1.
    EXPECT_EQ(polyCreateFillCoordUp(nullptr), -1);
}

// Concave outlines clipped from every side at several levels keep the
// area of Shapely's intersection with the half plane.
TEST(PolyFill, ConcaveOutlinesKeepShapelysClippedArea)
{
    const std::vector<Points> outlines = {
        {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}},                  // L
        {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, // U
        {{0, 0}, {10, 25}, {20, 3}, {30, 28}, {40, 0}, {35, 40}, {5, 37}},           // zigzag
    };
    using Fill = int (*)(ELEMENT_STRUCT*);
    // The order left, right, up, down matches the f branches below.
    const Fill fills[] = {polyCreateFillCoordLeft, polyCreateFillCoordRight, polyCreateFillCoordUp,
                          polyCreateFillCoordDown};
    const float levels[] = {0.2f, 0.5f, 0.85f};
    std::string requests;
    std::vector<double> ours;
    for (const Points& outline : outlines) {
        for (int f = 0; f < 4; ++f) {
            for (float level : levels) {
                Owned e(makePoly(ELEMENT_POLYGON, outline));
                POLY_STRUCT* poly = polyOf(e);
                poly->level = level;
                fills[f](e);
                ours.push_back(area(positions(poly->fillPoints, true)));
                // The box is min x, min y, max x, max y in relative units, as the handle test
                // checks.
                const float* b = poly->box;
                // The kept half plane as a large rectangle, in relative units.
                double x0 = -1e4, y0 = -1e4, x1 = 1e4, y1 = 1e4;
                // Left keeps from the right edge, so only x0 moves. For the L, whose box is
                // -20..20, level 0.5 gives x0 = 20 - 40 * 0.5 = 0. Each other branch moves just
                // one bound, in the same way, from the opposite edge.
                if (f == 0)
                    x0 = b[2] - (double(b[2]) - b[0]) * level;
                else if (f == 1)
                    x1 = b[0] + (double(b[2]) - b[0]) * level;
                else if (f == 2)
                    y1 = b[1] + (double(b[3]) - b[1]) * level;
                else
                    y0 = b[3] - (double(b[3]) - b[1]) * level;
                // The ring starts with its point count and uses the stored relative pairs, so it
                // shares a frame with the clip bounds.
                std::vector<double> ring{double(outline.size())};
                for (const COORD_STRUCT* p = poly->points; p; p = p->next)
                    ring.insert(ring.end(), {p->v[0], p->v[1]});
                requests += "boolean 0 " + geometrypeers::numbers(ring)
                    + geometrypeers::numbers({4, x0, y0, x1, y0, x1, y1, x0, y1, 0}) + "\n";
            }
        }
    }
    const auto answers = geometrypeers::shapely(requests);
    ASSERT_EQ(answers.size(), ours.size());
    // The third number of each answer is Shapely's intersection area, compared with the shoelace
    // area of our fill points.
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], answers[i][2], 1e-3) << "case " << i;
}

// Points at clamped fractions of a measured polyline, against Shapely's
// interpolation along the same line.
TEST(PolyPath, PointsAtClampedFractionsOfTheLength)
{
    // The first path has segments of length 5 (a 3-4-5 triangle) and 6, 11 in all. The second
    // repeats its first point.
    const std::vector<Points> paths = {
        {{0, 0}, {3, 4}, {3, 10}},
        {{-5, 2}, {-5, 2}, {10, -7}, {12, 30}, {0, 0}}, // a repeated point: a segment of length 0
    };
    // 5/11 of the first path's length 11 is exactly 5, so that fraction lands on the joint (3,4).
    const double fractions[] = {0, 0.25, 0.5, 5.0 / 11, 0.8, 1};
    std::string requests;
    for (const Points& path : paths) {
        std::vector<double> line{double(path.size())};
        for (const auto& p : path)
            line.insert(line.end(), {p.first, p.second});
        for (double t : fractions)
            requests += "along " + geometrypeers::numbers({t}) + geometrypeers::numbers(line) + "\n";
    }
    const auto answers = shapes::shapePeer(requests);
    ASSERT_EQ(answers.size(), paths.size() * std::size(fractions));
    size_t k = 0;
    for (const Points& path : paths) {
        Owned e(makePoly(ELEMENT_POLYLINE, path));
        // assignMovePoly measures the polyline, setting its length and each point's running
        // length. The fractions are taken along that measure.
        ASSERT_EQ(assignMovePoly(e), 0);
        for (double t : fractions) {
            const auto& want = answers[k++];
            EXPECT_NEAR(polyOf(e)->length, want[2], 1e-4);
            float x = kNaN, y = kNaN;
            EXPECT_EQ(getMovePolyCoord(e, &x, &y, t), 0);
            EXPECT_NEAR(x, want[0], 1e-4) << "t " << t;
            EXPECT_NEAR(y, want[1], 1e-4) << "t " << t;
        }
    }

    Owned e(makePoly(ELEMENT_POLYLINE, paths[0]));
    assignMovePoly(e);
    // The running lengths at the three points are 0, 5 and 5 + 6 = 11.
    EXPECT_EQ(polyOf(e)->length, 11.0f);
    const std::vector<float> lengths = {0, 5, 11};
    std::vector<float> measured;
    for (const COORD_STRUCT* p = polyOf(e)->points; p; p = p->next)
        measured.push_back(p->length);
    EXPECT_EQ(measured, lengths);
    struct Case {
        double t;
        float x, y;
    };
    // t 0.5 is distance 5.5, which is 0.5 past the joint along (3,4)-(3,10) and gives (3, 4.5). t
    // -1 clamps to the start and t 2 to the end.
    for (const Case& c : {Case{0.5, 3, 4.5f}, Case{-1, 0, 0}, Case{2, 3, 10}}) {
        float x = kNaN, y = kNaN;
        getMovePolyCoord(e, &x, &y, c.t);
        EXPECT_EQ(x, c.x) << c.t;
        EXPECT_EQ(y, c.y) << c.t;
    }
    // 42 marks the outputs as unwritten. A NaN fraction or a path of one point returns 0 and
    // leaves them alone, while a polygon or a null element returns -1.
    float x = 42, y = 42;
    EXPECT_EQ(getMovePolyCoord(e, &x, &y, kNaN), 0);
    EXPECT_EQ(x, 42.0f) << "no fraction: nothing written";
    Owned single(makePoly(ELEMENT_POLYLINE, {{1, 1}}));
    EXPECT_EQ(getMovePolyCoord(single, &x, &y, 0.5), 0);
    EXPECT_EQ(x, 42.0f) << "fewer than two points: nothing written";
    Owned polygon(makePoly(ELEMENT_POLYGON, paths[0]));
    EXPECT_EQ(getMovePolyCoord(polygon, &x, &y, 0.5), -1);
    EXPECT_EQ(getMovePolyCoord(nullptr, &x, &y, 0.5), -1);
}

// A path action finds its polyline in its own list and the groups below
// it, never in a list above; every polyline is measured.
TEST(PolyPath, BindingStaysWithinTheActionsList)
{
    // Warnings must be logged for the "not found" lines to appear. The first takeLog discards
    // anything logged earlier.
    setLogLevel(PX_LOG_WARNING);
    modeltest::takeLog();
    ELEMENT_STRUCT* list = nullptr;
    ELEMENT_STRUCT* top = named(makePoly(ELEMENT_POLYLINE, {{0, 0}, {0, 8}}), "Path");
    ELEMENT_STRUCT* inner = named(makePoly(ELEMENT_POLYLINE, {{0, 0}, {6, 0}}), "Inner");
    ELEMENT_STRUCT* shape = named(makePoly(ELEMENT_POLYGON, {{0, 0}, {1, 0}, {1, 1}}), "Shape");
    ELEMENT_STRUCT* member = elementCreate(ELEMENT_BUTTON);
    ACTION_STRUCT* missing = pathAction(member, "Path");
    ACTION_STRUCT* sibling = pathAction(member, "Inner");
    ELEMENT_STRUCT* group = shapes::makeGroup({inner, shape, member});
    ELEMENT_STRUCT* mover = elementCreate(ELEMENT_SLIDER);
    ACTION_STRUCT* down = pathAction(mover, "Inner");
    ACTION_STRUCT* same = pathAction(mover, "Path");
    ACTION_STRUCT* polygonName = pathAction(mover, "Shape");
    // A rotate action named "Path" that was already bound must come out unbound, so the unbinding
    // covers more than the path kinds.
    ACTION_STRUCT* other = pathAction(mover, "Path", ACTION_ROTATE);
    other->movePoly = top; // left from an earlier start
    // The top list holds the group, then the polyline "Path", then the slider. The button inside
    // the group therefore cannot reach "Path".
    for (ELEMENT_STRUCT* e : {group, top, mover})
        elementAppend(e, &list);

    EXPECT_EQ(assignMovePoly(list), 0);
    EXPECT_EQ(sibling->movePoly, inner);
    EXPECT_EQ(missing->movePoly, nullptr) << "a group's member does not see the list above";
    EXPECT_EQ(down->movePoly, inner) << "found in a group of the action's list";
    EXPECT_EQ(same->movePoly, top);
    EXPECT_EQ(polygonName->movePoly, nullptr) << "only polylines are paths";
    EXPECT_EQ(other->movePoly, nullptr) << "every action is unbound first";
    const std::string log = modeltest::takeLog();
    EXPECT_NE(log.find("Polygon Path not found !\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Polygon Shape not found !\n"), std::string::npos) << log;
    EXPECT_EQ(polyOf(top)->length, 8.0f);
    EXPECT_EQ(polyOf(inner)->length, 6.0f);

    // resetAllPoly: every polyline at any depth, no polygon.
    polyOf(shape)->level = 0.5f;
    EXPECT_EQ(resetAllPoly(list), 0);
    EXPECT_EQ(polyOf(top)->level, -1.0f);
    EXPECT_EQ(polyOf(inner)->level, -1.0f);
    EXPECT_EQ(polyOf(shape)->level, 0.5f);

    // getPolyByName: depth first, polylines only.
    ELEMENT_STRUCT* twin = named(makePoly(ELEMENT_POLYLINE, {{0, 0}}), "Inner");
    elementAppend(twin, &list);
    EXPECT_EQ(getPolyByName(list, "Inner"), inner);
    EXPECT_EQ(getPolyByName(list, "Shape"), nullptr);
    EXPECT_EQ(getPolyByName(list, nullptr), nullptr);
    // Frees the whole list, group members included, and then restores the quieter log level for
    // later tests.
    elementDeleteAll(&list);
    setLogLevel(PX_LOG_ERROR);
}

// Point handle 100 + id moves every point of that id, in any phase.
TEST(PolyEdit, PointHandlesMoveEveryPointOfTheirId)
{
    // The first and last points share id 5, so handle 105 addresses both.
    Owned e(makePoly(ELEMENT_POLYLINE, {{0, 0}, {10, 0}, {10, 10}}, {5, 6, 5}));
    EDIT_VALUE_STRUCT value = at(1, 2);
    // The move is absolute: both id-5 points go to (1,2). The box becomes x 1..10, so the centre
    // is 5.5.
    EXPECT_EQ(e->edit(e, e->handles, 105, EDIT_BEGIN, &value), 0);
    EXPECT_EQ(positions(polyOf(e)->points, false), (Points{{1, 2}, {10, 0}, {1, 2}}));
    EXPECT_EQ(getSticky(e->handles, 105)->x, 1.0f) << "handles follow";
    EXPECT_EQ(e->x, 5.5f);
    value = at(-3, -3);
    // Handle 199 names id 99, which no point has. A null value moves nothing either.
    e->edit(e, e->handles, 199, EDIT_DRAG, &value);
    EXPECT_EQ(positions(polyOf(e)->points, false), (Points{{1, 2}, {10, 0}, {1, 2}})) << "no point of id 99";
    e->edit(e, e->handles, 105, EDIT_DRAG, nullptr);
    EXPECT_EQ(positions(polyOf(e)->points, false), (Points{{1, 2}, {10, 0}, {1, 2}}));
}

// A drag maps the points from a copy of its own (fresh ids), so steps do
// not add up and the record's points are never freed with the copy.
TEST(PolyEdit, DragMapsFromItsOwnCopy)
{
    // The centre handle starts at (5,5), the middle of the triangle's box.
    Owned e(makePoly(ELEMENT_POLYGON, {{0, 0}, {10, 0}, {10, 10}}));
    const STICKY_STRUCT* centre = getSticky(e->handles, 9);
    const float cx = centre->x, cy = centre->y;
    EDIT_VALUE_STRUCT none{};
    e->edit(e, e->handles, 9, EDIT_BEGIN, &none);
    e->edit(e, e->handles, 9, EDIT_BEGIN, &none); // a second begin replaces the copy
    auto* copy = static_cast<POLY_STRUCT*>(e->editBackup);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->points, nullptr);
    EXPECT_NE(copy->points, polyOf(e)->points);
    // The copy's points are separate nodes with their own ids, so freeing the copy cannot touch
    // the record's points.
    EXPECT_NE(copy->points->id, polyOf(e)->points->id) << "fresh ids";
    EXPECT_EQ(positions(copy->points, false), positions(polyOf(e)->points, false));
    EXPECT_EQ(copy->list, 0u);
    // Each drag maps from the copy. The pointer offset is (dx, 1) from the centre, so the second
    // step gives an offset of 2, not 5 + 2 = 7.
    for (float dx : {5.0f, 2.0f}) {
        EDIT_VALUE_STRUCT pointer = at(cx + dx, cy + 1);
        e->edit(e, e->handles, 9, EDIT_DRAG, &pointer);
        EXPECT_EQ(positions(polyOf(e)->points, false), (Points{{dx, 1}, {10 + dx, 1}, {10 + dx, 11}}));
    }
    // Ending the drag frees the copy and clears editBackup.
    e->edit(e, e->handles, 9, EDIT_END, &none);
    EXPECT_EQ(e->editBackup, nullptr);

    EDIT_VALUE_STRUCT flip{};
    // After the last drag the points are (2,1), (12,1), (12,11). Code 14 mirrors them about the
    // box centre x = 7, so x becomes 14 - x.
    EXPECT_EQ(e->edit(e, e->handles, 14, EDIT_AT_ONCE, &flip), 0);
    EXPECT_EQ(positions(polyOf(e)->points, false), (Points{{12, 1}, {2, 1}, {2, 11}}));
}

// Numeric edit codes for stroke width, dash, fill, fill alpha and pattern. Code 30 stands for any
// other code.
TEST(PolyEdit, StyleCodes)
{
    Owned e(makePoly(ELEMENT_POLYGON, {{0, 0}, {1, 1}, {2, 0}}));
    POLY_STRUCT* poly = polyOf(e);
    EDIT_VALUE_STRUCT value{};
    value.width = 0.5f;
    // Width 0.5 turns the stroke off and width 4 turns it on, with the line width following.
    e->edit(e, e->handles, 20, 0, &value);
    EXPECT_EQ(poly->stroke, 0);
    value.width = 4;
    e->edit(e, e->handles, 20, 0, &value);
    EXPECT_EQ(poly->stroke, 1);
    EXPECT_EQ(e->attr.lineWidth, 4);
    value.value = 3;
    e->edit(e, e->handles, 21, 0, &value);
    EXPECT_EQ(e->attr.stipplePattern, 0xF0F0);
    value.value = 1;
    value.color[0] = 0.5f;
    e->edit(e, e->handles, 22, 0, &value);
    EXPECT_EQ(poly->fill, 1);
    EXPECT_EQ(e->attr.fill[0], 0.5f);
    // Code 25 leaves 0.5, from the same value, as the fill colour's alpha.
    e->edit(e, e->handles, 25, 0, &value);
    EXPECT_EQ(poly->fillColor[3], 0.5f);
    value.value = 12;
    e->edit(e, e->handles, 47, 0, &value);
    EXPECT_EQ(poly->pattern, 12);
    // The pattern number also copies that pattern's bitmap into the record.
    EXPECT_EQ(std::memcmp(poly->patternBits, getPattern(12), PX_PATTERN_BYTES), 0);
    e->attr.strokeSet = 1;
    e->edit(e, e->handles, 30, 0, &value);
    EXPECT_EQ(e->attr.strokeSet, 0) << "other codes: SetAttr only";
}

// Points that are not finite numbers: a warning, a box that is not a
// number either, and no fill points from it.
TEST(PolyBadInput, NonFinitePointsWarn)
{
    setLogLevel(PX_LOG_WARNING);
    modeltest::takeLog();
    const float inf = std::numeric_limits<float>::infinity();
    // Both a NaN and an infinite coordinate must produce the warning and a NaN box.
    for (const Points& outline : {Points{{0, 0}, {kNaN, 1}, {2, 2}}, Points{{0, 0}, {inf, 1}, {2, 2}}}) {
        Owned e(makePoly(ELEMENT_POLYGON, outline));
        EXPECT_NE(modeltest::takeLog().find("Warning polySetPickSticky: POLYGON-"), std::string::npos);
        EXPECT_TRUE(std::isnan(polyOf(e)->box[0]));
        polyOf(e)->level = 0.5f;
        // The call still returns 0, but with a NaN box there is no clip line, so no fill points
        // are made.
        EXPECT_EQ(polyCreateFillCoordUp(e), 0);
        EXPECT_EQ(polyOf(e)->fillPoints, nullptr) << "no clip line, nothing kept";
    }
    // Restores the error-only log level that other tests expect.
    setLogLevel(PX_LOG_ERROR);
}
