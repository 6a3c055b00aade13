// Polygon boolean operations against Shapely (as point sets), plus the
// exact outlines of small hand cases and the graph they are traced on.
#include "GeometryPeers.h"
#include "Math/PlaneMath.h"
#include "Math/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZOLT::Math;
using geometrypeers::numbers;
using geometrypeers::polygon;
using geometrypeers::Row;
using V2 = Vector2<double>;
using Outline = std::vector<V2>;
using Op = Polygon2D::BoolOperation;

namespace {

// Builds a fresh Polygon2D from a double outline, so each operation starts from a clean polygon.
Polygon2D make(const Outline& vertexes)
{
    Polygon2D p;
    p.setVertexes(vertexes);
    return p;
}

// The double vertex lists of each result polygon, so results compare as plain vectors.
std::vector<Outline> outlines(const std::vector<Polygon2D>& polygons)
{
    std::vector<Outline> out;
    for (const Polygon2D& p : polygons)
        out.push_back(p.vertexesD());
    return out;
}

// Reversing the vertex order flips the winding. The outlines here are clockwise with y up:
// kSquareA goes up the y axis first.
Outline reversed(Outline o) { return Outline(o.rbegin(), o.rend()); }

// The corners start at (x0,y0) and go up first, the same clockwise order as kSquareA.
Outline rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

const Outline kSquareA = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
// The two 2x2 squares overlap in the unit square from (1,1) to (2,2), and their boundaries cross
// at (2,1) and (1,2).
const Outline kSquareB = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
// A U opening upwards: its cavity is x 1..2, y 1..3.
const Outline kU = {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}};

// Four teeth hanging from a bar, reaching into a rectangle through its top
// edge: eight crossings on one edge.
Outline comb()
{
    // Starts along the bar's top from x 0.5 to 8.5, then steps down to y 3 at the right end.
    Outline c = {{0.5, 4}, {8.5, 4}, {8.5, 3}};
    // x takes the values 8, 6, 4 and 2. Each pass goes down a tooth's right side to y 1, across to
    // x-1 and back up. The teeth therefore span 7..8, 5..6, 3..4 and 1..2, and each one crosses y
    // = 2 twice.
    for (double x = 8; x > 0; x -= 2) {
        c.push_back({x, 3});
        c.push_back({x, 1});
        c.push_back({x - 1, 1});
        c.push_back({x - 1, 3});
    }
    // This vertex closes the outline at the bar's left end, for 3 + 16 + 1 = 20 vertices.
    c.push_back({0.5, 3});
    return c;
}

Outline regular(int corners, double radius, double cx, double cy, double turn)
{
    Outline o;
    for (int i = 0; i < corners; ++i) {
        // The angle grows with i, so the vertices run counter-clockwise with y up. With 3 corners
        // and turn pi/2 the first vertex is at the top.
        const double a = turn + 2 * M_PI * i / corners;
        o.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return o;
}

struct BoolCase {
    const char* name;
    Outline a, b;
    Op op;
    Polygon2D::BoolStatus status;
};

std::vector<BoolCase> boolCases()
{
    struct Pair {
        const char* name;
        Outline a, b;
        int holeIn; // the operation whose exact result has a hole, -1 for none
    };
    const Pair pairs[] = {
        {"overlapping squares", kSquareA, kSquareB, -1},
        {"overlapping squares reversed", reversed(kSquareA), reversed(kSquareB), -1},
        // No vertex of either bar lies in the other.
        {"plus sign", rectangle(-3, -1, 3, 1), rectangle(-1, -3, 1, 3), -1},
        {"star of two triangles", regular(3, 2, 0, 0, M_PI / 2), regular(3, 2, 0, 0, -M_PI / 2), -1},
        {"pentagons", regular(5, 3, 0, 0, 0.3), regular(5, 2.5, 1.7, -0.6, 1.1), -1},
        {"L and square", {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}}, rectangle(0.5, 0.5, 2.5, 2.5), -1},
        // Every vertex of the bar lies in the U's arms, yet the bar crosses
        // the cavity and closes it.
        {"U and bar in its arms", kU, rectangle(0.5, 2, 2.5, 2.5), Polygon2D::Union},
        // The gaps between the teeth close as well.
        {"rectangle and comb", rectangle(0, 0, 10, 2), comb(), Polygon2D::Union},
        // Boundaries apart: one holds the other, or they are disjoint.
        {"small inside big", rectangle(0, 0, 10, 10), rectangle(2, 2, 4, 4), Polygon2D::Difference},
        {"big around small", rectangle(2, 2, 4, 4), rectangle(0, 0, 10, 10), -1},
        {"disjoint", kSquareA, rectangle(5, 5, 6, 7), -1},
        // Every vertex of the square lies outside the U, around which it
        // does not reach.
        {"square in the U's cavity", kU, rectangle(1.25, 1.5, 1.75, 2.5), -1},
        {"square around the U", rectangle(-1, -1, 4, 4), kU, Polygon2D::Difference},
        // Boundaries that touch at vertices or run along each other for a
        // stretch without crossing.
        {"same square", kSquareA, kSquareA, -1},
        {"same square reversed", kSquareA, reversed(kSquareA), -1},
        {"side by side", kSquareA, rectangle(2, 0, 4, 2), -1},
        {"corners touching", kSquareA, rectangle(2, 2, 3, 3), -1},
        {"square in a corner", kSquareA, rectangle(0, 0, 1, 1), -1},
        {"square on an inner edge", rectangle(0, 0, 10, 10), rectangle(0, 2, 3, 4), -1},
        {"overlap along part of a side", kSquareA, rectangle(1, 0, 3, 1), -1},
        {"triangle through two corners", kSquareA, {{-1, -1}, {3, 3}, {3, -1}}, -1},
    };
    std::vector<BoolCase> cases;
    for (const Pair& p : pairs)
        for (Op op : {Polygon2D::Intersection, Polygon2D::Union, Polygon2D::Difference})
            cases.push_back({p.name, p.a, p.b, op, op == p.holeIn ? Polygon2D::BoolHoleDropped : Polygon2D::BoolDone});
    return cases;
}

} // namespace

TEST(Polygon2D, WorkedExamplesKeepTheirVertexOrder)
{
    Polygon2D a = make(kSquareA);
    // The intersection is the unit square. Its outline starts at the crossing (1,2) and runs
    // clockwise.
    EXPECT_EQ(outlines(a.boolOperation(make(kSquareB), Polygon2D::Intersection)),
              (std::vector<Outline>{{{1, 2}, {2, 2}, {2, 1}, {1, 1}}}));
    EXPECT_EQ(outlines(a.boolOperation(make(kSquareB), Polygon2D::Union)),
              (std::vector<Outline>{{{1, 2}, {1, 3}, {3, 3}, {3, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 2}}}));
    // The difference is square A with its upper-right unit square cut away, an L-shaped hexagon.
    EXPECT_EQ(outlines(a.boolOperation(make(kSquareB), Polygon2D::Difference)),
              (std::vector<Outline>{{{1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 2}}}));
}

TEST(Polygon2D, CounterClockwiseInputsGiveTheSameOutlineAndStayAsGiven)
{
    Polygon2D a = make(reversed(kSquareA));
    const Polygon2D b = make(reversed(kSquareB));
    // Reversed, counter-clockwise inputs still give the clockwise outline that starts at (1,2).
    EXPECT_EQ(outlines(a.boolOperation(b, Polygon2D::Intersection)),
              (std::vector<Outline>{{{1, 2}, {2, 2}, {2, 1}, {1, 1}}}));
    // The caller's polygons are not turned round behind its back.
    EXPECT_EQ(a.vertexesD(), reversed(kSquareA));
    EXPECT_EQ(b.vertexesD(), reversed(kSquareB));
}

TEST(Polygon2D, OperationsMatchShapelyAsPointSets)
{
    const std::vector<BoolCase> cases = boolCases();
    std::string requests;
    std::vector<Polygon2D::BoolStatus> statuses;
    std::vector<std::vector<Outline>> results;
    for (const BoolCase& c : cases) {
        Polygon2D a = make(c.a);
        // Seeded with BoolUnknownOperation, which no case expects, so a status left unwritten
        // fails the check.
        Polygon2D::BoolStatus status = Polygon2D::BoolUnknownOperation;
        const std::vector<Polygon2D> result = a.boolOperation(make(c.b), c.op, &status);
        statuses.push_back(status);
        results.push_back(outlines(result));
        // A request holds the operation, both inputs, then the result count and each result
        // polygon. Every polygon is led by its vertex count, so the peer can split the line.
        requests += "boolean " + numbers({double(c.op)}) + polygon(c.a) + polygon(c.b) + numbers({double(result.size())});
        for (const Polygon2D& p : result)
            requests += polygon(p.vertexesD());
        requests += "\n";
    }
    const std::vector<Row> answers = geometrypeers::shapely(requests);
    ASSERT_EQ(answers.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BoolCase& c = cases[i];
        SCOPED_TRACE(std::string(c.name) + ", operation " + std::to_string(c.op));
        // symmetric difference, the same with holes filled, exact area,
        // holes, valid, area of the first polygon
        const Row& r = answers[i];
        EXPECT_EQ(r[4], 1.0) << "an outline crosses itself";
        // The tolerance scales with the first polygon's area, r[5]. A first polygon of area 4
        // allows 4e-9.
        const double tolerance = 1e-9 * r[5];
        EXPECT_EQ(statuses[i], c.status);
        // Shapely's exact result has a hole here (r[3] > 0). A difference must then return
        // nothing, while the other operations must match the exact result with its holes filled,
        // r[1].
        if (c.status == Polygon2D::BoolHoleDropped) {
            EXPECT_GT(r[3], 0.0) << "Shapely finds no hole";
            if (c.op == Polygon2D::Difference)
                EXPECT_TRUE(results[i].empty()) << "a difference with a hole inside is not expressed";
            else
                EXPECT_LT(r[1], tolerance) << "not the outline without its holes";
        } else {
            EXPECT_EQ(r[3], 0.0);
            // Otherwise the result must equal Shapely's as a point set: the symmetric difference
            // has no area beyond the tolerance.
            EXPECT_LT(r[0], tolerance);
        }
        // Every returned outline must run clockwise, whatever winding the inputs had.
        for (const Outline& o : results[i])
            EXPECT_TRUE(getWindingDirection(o)) << "an outline runs counter-clockwise";
    }
}

TEST(Polygon2D, ContainedAndDisjointPolygons)
{
    const Outline big = rectangle(0, 0, 10, 10);
    const Outline small = rectangle(2, 2, 4, 4);
    const Outline far = rectangle(20, 0, 21, 1);
    Polygon2D::BoolStatus status = Polygon2D::BoolDone;
    // Returned outlines are the inputs themselves, wound clockwise.
    Polygon2D bigPolygon = make(big);
    // small is passed counter-clockwise but comes back in its clockwise form.
    EXPECT_EQ(outlines(bigPolygon.boolOperation(make(reversed(small)), Polygon2D::Intersection)),
              (std::vector<Outline>{small}));
    EXPECT_EQ(outlines(bigPolygon.boolOperation(make(small), Polygon2D::Union)), (std::vector<Outline>{big}));
    // The hole cannot be expressed: nothing rather than the outline whole.
    EXPECT_TRUE(bigPolygon.boolOperation(make(small), Polygon2D::Difference, &status).empty());
    EXPECT_EQ(status, Polygon2D::BoolHoleDropped);

    Polygon2D smallPolygon = make(reversed(small));
    EXPECT_EQ(outlines(smallPolygon.boolOperation(make(big), Polygon2D::Intersection)), (std::vector<Outline>{small}));
    EXPECT_EQ(outlines(smallPolygon.boolOperation(make(big), Polygon2D::Union)), (std::vector<Outline>{big}));
    // Small minus big is empty with BoolDone, since no hole arises and nothing is dropped.
    EXPECT_TRUE(smallPolygon.boolOperation(make(big), Polygon2D::Difference, &status).empty());
    EXPECT_EQ(status, Polygon2D::BoolDone);

    EXPECT_TRUE(bigPolygon.boolOperation(make(far), Polygon2D::Intersection).empty());
    // The union of disjoint polygons keeps both outlines, with this polygon's outline first.
    EXPECT_EQ(outlines(bigPolygon.boolOperation(make(far), Polygon2D::Union)), (std::vector<Outline>{big, far}));
    EXPECT_EQ(outlines(bigPolygon.boolOperation(make(far), Polygon2D::Difference)), (std::vector<Outline>{big}));
}

TEST(Polygon2D, EmptyInputs)
{
    struct Case {
        bool thisEmpty, otherEmpty;
        Op op;
        std::vector<Outline> expected;
    };
    const Outline a = kSquareA, b = kSquareB;
    // The union of two empty polygons gives one empty outline. The other empty cases give either
    // nothing or the non-empty side unchanged.
    const Case cases[] = {
        {true, false, Polygon2D::Intersection, {}},
        {false, true, Polygon2D::Intersection, {}},
        {true, false, Polygon2D::Union, {b}},
        {false, true, Polygon2D::Union, {a}},
        {true, true, Polygon2D::Union, {Outline{}}},
        {true, false, Polygon2D::Difference, {}},
        {false, true, Polygon2D::Difference, {a}},
    };
    for (const Case& c : cases) {
        Polygon2D first = make(c.thisEmpty ? Outline{} : a);
        EXPECT_EQ(outlines(first.boolOperation(make(c.otherEmpty ? Outline{} : b), c.op)), c.expected)
            << c.thisEmpty << c.otherEmpty << " operation " << c.op;
    }
}

TEST(Polygon2D, UnknownOperationIsRefused)
{
    Polygon2D a = make(kSquareA);
    Polygon2D::BoolStatus status = Polygon2D::BoolDone;
    // 3 lies outside the three operations tested here. The call must return nothing and leave the
    // polygon's own vertices as given.
    EXPECT_TRUE(a.boolOperation(make(kSquareB), static_cast<Op>(3), &status).empty());
    EXPECT_EQ(status, Polygon2D::BoolUnknownOperation);
    EXPECT_EQ(a.vertexesD(), kSquareA);
}

TEST(Polygon2D, CrossingsOfOneEdgeAreChainedInOrder)
{
    Polygon2D a = make(rectangle(0, 0, 10, 2));
    // The result is discarded; only the node graph that the operation leaves in a is inspected.
    a.boolOperation(make(comb()), Polygon2D::Intersection);
    const auto& nodes = a.nodes();
    const auto& crosses = a.crosses();
    ASSERT_EQ(crosses.size(), 8u);
    for (const Cross& c : crosses) {
        // Each crossing node has two links, one per boundary, and stands at its crossing's point.
        EXPECT_EQ(nodes[c.node].links.size(), 2u);
        EXPECT_EQ(V2(c.point.x(), c.point.y()), nodes[c.node].point);
    }
    // Along either boundary every node is reached once, and between two
    // vertices the crossings come in the direction of the edge.
    for (std::size_t lane = 0; lane < 2; ++lane) {
        // The walk starts at node 0 for the rectangle's 4 vertices and at node 4 for the comb's.
        // At a crossing, links[lane] follows the boundary being walked; a vertex node has a single
        // link.
        const std::uint32_t start = lane == 0 ? 0 : 4;
        std::uint32_t current = start;
        std::vector<bool> seen(nodes.size(), false);
        std::size_t steps = 0;
        V2 previous = nodes[start].point;
        V2 heading(0, 0);
        do {
            ASSERT_FALSE(seen[current]) << "node " << current << " reached twice";
            seen[current] = true;
            const auto& node = nodes[current];
            const std::uint32_t next = node.links.size() == 2 ? node.links[lane] : node.links[0];
            const V2 step = nodes[next].point - node.point;
            // heading comes from the edge leaving the last plain vertex. Every crossing met before
            // the next vertex must step forward along that edge, which gives a positive dot
            // product.
            if (node.links.size() == 2) // a crossing keeps the edge's direction
                EXPECT_GT(step.dot(heading), 0.0) << "crossing " << current << " out of order";
            else
                heading = step;
            previous = node.point;
            current = next;
            ++steps;
        } while (current != start && steps <= nodes.size());
        EXPECT_EQ(current, start);
        // The rectangle lane takes 4 vertices + 8 crossings = 12 steps, and the comb lane 20 + 8 =
        // 28.
        EXPECT_EQ(steps, (lane == 0 ? 4u : comb().size()) + crosses.size());
    }
    // -1 means the boolean trace visited every crossing node.
    EXPECT_EQ(a.getNextUnvisitedCrossNode(), -1) << "the trace leaves no crossing behind";
}

TEST(Polygon2D, NextUnvisitedCrossNode)
{
    EXPECT_EQ(Polygon2D().getNextUnvisitedCrossNode(), -1);
    Polygon2D a = make(kSquareA);
    // Disjoint squares have no crossings, so the graph holds only their 4 + 4 vertices.
    a.boolOperation(make(rectangle(5, 5, 6, 6)), Polygon2D::Union);
    EXPECT_TRUE(a.crosses().empty());
    EXPECT_EQ(a.nodes().size(), 8u);
    EXPECT_EQ(a.getNextUnvisitedCrossNode(), -1);
}

TEST(Polygon2D, PointInsideMatchesShapely)
{
    const std::vector<Outline> polygons = {
        kSquareA,
        // A diamond: rays upwards from its centre and from below pass
        // through its top and bottom vertices.
        {{1, 0}, {0, 1}, {1, 2}, {2, 1}},
        kU,
        reversed(kU),
        comb(),
    };
    const std::vector<V2> points = {{1, 1},   {1, 0.5}, {1, -1},  {0, 1},   {1, 2},     {2, 1},   {0.5, 0.5},
                                    {1.5, 2}, {1.5, 0.5}, {2.5, 2.5}, {3, 1.5}, {4, 1},  {1.5, 3}, {3.5, 1},
                                    {7.5, 2}, {8.5, 3.5}, {0.25, 3.5}, {2, 4},  {-1, 1}, {2.2, 0.2}};
    const std::vector<std::vector<bool>> covered = geometrypeers::covers(polygons, points);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const Polygon2D p = make(polygons[i]);
        for (std::size_t j = 0; j < points.size(); ++j) {
            const V2& point = points[j];
            EXPECT_EQ(p.pointInside(point), covered[i][j]) << polygon(polygons[i]) << " point " << point.x() << " " << point.y();
            // The float overload must give the same answers for the same points.
            EXPECT_EQ(p.pointInside(Vector2<float>(point.x(), point.y())), covered[i][j]);
        }
    }
    // An empty Polygon2D holds no point, while pointInPolygon with an empty list holds every
    // point.
    EXPECT_FALSE(Polygon2D().pointInside(V2(0, 0)));
}

TEST(Polygon2D, VertexLists)
{
    Polygon2D p;
    p.addVertex(V2(0.1, 2));
    // 3.5 and -1 are exact in float, so the double list reads them back unchanged.
    p.addVertex(Vector2<float>(3.5f, -1));
    EXPECT_EQ(p.vertexesD(), (Outline{{0.1, 2}, {3.5, -1}}));
    EXPECT_EQ(p.vertexes(), (std::vector<Vector2<float>>{{0.1f, 2}, {3.5f, -1}}));
    p.invert();
    // invert reverses the vertex order.
    EXPECT_EQ(p.vertexesD(), (Outline{{3.5, -1}, {0.1, 2}}));
    p.setVertexes(std::vector<Vector2<float>>{{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(p.vertexesD(), (Outline{{1, 2}, {3, 4}, {5, 6}}));

    // Given its own list, nothing changes; clear keeps the scratch graph.
    Polygon2D a = make(kSquareA);
    a.boolOperation(make(kSquareB), Polygon2D::Union);
    const std::size_t nodeCount = a.nodes().size();
    const Outline before = a.vertexesD();
    a.setVertexes(before);
    // After the Union, a still holds kSquareA, and setting that same list changes nothing.
    EXPECT_EQ(a.vertexesD(), kSquareA);
    a.clear();
    EXPECT_TRUE(a.vertexesD().empty());
    // clear empties the vertex list but keeps the node graph from the last operation.
    EXPECT_EQ(a.nodes().size(), nodeCount);
}

TEST(Cross, OrdersByPositionOnTheFirstEdge)
{
    Cross a, b;
    a.firstPosition = 0.25;
    b.firstPosition = 0.75;
    a.secondPosition = 0.9;
    // Ordering uses firstPosition alone. secondPosition 0.9 plays no part, and equal
    // firstPositions make neither a < b nor b < a.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    b.firstPosition = 0.25;
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}
