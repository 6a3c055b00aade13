// The tessellator against what GLU's tessellator promises under the nonzero
// rule: the primitives cover the outline's filled area exactly once (their
// areas sum to the shoelace area and every triangle lies inside), crossings
// get new vertices, and outlines that enclose nothing give nothing.
#include "OpenGL/Tesselator.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::OpenGL::Tesselator;

namespace {

struct Triangle {
    Vector3<float> a, b, c;
};

// The triangles of GLU's primitives, checking each primitive's shape.
std::vector<Triangle> triangles(const Tesselator::TessPolygon& polygon)
{
    std::vector<Triangle> result;
    unsigned int produced = 0;
    for (const Tesselator::TessObject& o : polygon) {
        const std::vector<Vector3<float>>& v = o.vertices;
        EXPECT_EQ(o.start, produced) << "start counts the vertices before";
        produced += unsigned(v.size());
        EXPECT_GE(v.size(), 3u);
        switch (o.mode) {
        case GL_TRIANGLES:
            EXPECT_EQ(v.size() % 3, 0u);
            for (size_t i = 0; i + 2 < v.size(); i += 3)
                result.push_back({v[i], v[i + 1], v[i + 2]});
            break;
        case GL_TRIANGLE_STRIP:
            for (size_t i = 0; i + 2 < v.size(); ++i)
                result.push_back({v[i], v[i + 1], v[i + 2]});
            break;
        case GL_TRIANGLE_FAN:
            for (size_t i = 1; i + 1 < v.size(); ++i)
                result.push_back({v[0], v[i], v[i + 1]});
            break;
        default:
            ADD_FAILURE() << "mode " << o.mode;
        }
    }
    return result;
}

double area(const Triangle& t)
{
    const Vector3<double> u(t.b.x() - t.a.x(), t.b.y() - t.a.y(), t.b.z() - t.a.z());
    const Vector3<double> w(t.c.x() - t.a.x(), t.c.y() - t.a.y(), t.c.z() - t.a.z());
    return u.cross(w).length() / 2;
}

// Area of a planar outline in any orientation (Newell's normal), the
// shoelace formula for one in the xy plane.
double shoelace(const std::vector<Vector3<float>>& outline)
{
    Vector3<double> n;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector3<float>& p = outline[i];
        const Vector3<float>& q = outline[(i + 1) % outline.size()];
        n.x() += (double(p.y()) - q.y()) * (double(p.z()) + q.z());
        n.y() += (double(p.z()) - q.z()) * (double(p.x()) + q.x());
        n.z() += (double(p.x()) - q.x()) * (double(p.y()) + q.y());
    }
    return n.length() / 2;
}

// Nonzero winding of an xy outline around (x, y).
int winding(const std::vector<Vector3<float>>& outline, double x, double y)
{
    int w = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector3<float>& a = outline[i];
        const Vector3<float>& b = outline[(i + 1) % outline.size()];
        const double side = (double(b.x()) - a.x()) * (y - a.y()) - (double(b.y()) - a.y()) * (x - a.x());
        if (a.y() <= y && b.y() > y && side > 0)
            ++w;
        else if (a.y() > y && b.y() <= y && side < 0)
            --w;
    }
    return w;
}

Tesselator::TessPolygon tessellate(const std::vector<Vector3<float>>& outline)
{
    Tesselator t;
    for (const Vector3<float>& p : outline)
        t.addVertex(p);
    return t.tesselate();
}

std::vector<Vector3<float>> ring(int count, double radius, double cx, double cy, double innerRadius = 0)
{
    std::vector<Vector3<float>> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        const double r = (innerRadius > 0 && i % 2) ? innerRadius : radius;
        points.emplace_back(float(cx + r * std::cos(a)), float(cy + r * std::sin(a)), 0.0f);
    }
    return points;
}

bool contains(const std::vector<Vector3<float>>& points, const Vector3<float>& p)
{
    for (const Vector3<float>& q : points)
        if (q == p)
            return true;
    return false;
}

} // namespace

// Simple outlines, convex or not, either orientation, in any plane: the
// triangles' areas sum to the shoelace area, each triangle lies inside, and
// no vertex is invented.
TEST(Tesselator, SimpleOutlinesAreCoveredExactlyOnce)
{
    struct Case {
        const char* what;
        std::vector<Vector3<float>> outline;
    } cases[] = {
        {"square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}},
        {"square, clockwise", {{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}},
        {"twelve-sided", ring(12, 7, 3, -2)},
        {"comb (concave)", {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {20, 20, 0}, {20, 5, 0}, {10, 5, 0}, {10, 20, 0}, {0, 20, 0}}},
        {"ten-pointed star (concave, simple)", ring(20, 10, 0, 0, 4)},
        {"point on an edge", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}},
        {"square at z = 5", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}},
        {"tilted square", {{0, 0, 0}, {10, 0, 10}, {10, 10, 10}, {0, 10, 0}}},
    };
    for (const Case& c : cases) {
        const Tesselator::TessPolygon polygon = tessellate(c.outline);
        const std::vector<Triangle> tris = triangles(polygon);
        ASSERT_FALSE(tris.empty()) << c.what;
        double sum = 0;
        for (const Triangle& t : tris) {
            sum += area(t);
            for (const Vector3<float>& v : {t.a, t.b, t.c})
                EXPECT_TRUE(contains(c.outline, v)) << c.what << ": vertex " << v.x() << ' ' << v.y() << ' ' << v.z();
            if (c.outline[0].z() == c.outline[2].z()) { // flat in xy: the centroid lies inside
                const double cx = (double(t.a.x()) + t.b.x() + t.c.x()) / 3;
                const double cy = (double(t.a.y()) + t.b.y() + t.c.y()) / 3;
                EXPECT_NE(winding(c.outline, cx, cy), 0) << c.what << ": triangle outside at " << cx << ' ' << cy;
            }
        }
        EXPECT_NEAR(sum, shoelace(c.outline), shoelace(c.outline) * 1e-5) << c.what;
    }
}

// Where an outline crosses itself, GLU makes the crossing a vertex and the
// nonzero rule fills every region wound around: both lobes of a figure
// eight, and the centre of a pentagram (wound twice) as well as its points.
TEST(Tesselator, CrossingOutlinesFillEveryWoundRegion)
{
    const std::vector<Vector3<float>> eight = {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}};
    double left = 0, right = 0;
    bool crossing = false;
    for (const Triangle& t : triangles(tessellate(eight))) {
        const double cx = (double(t.a.x()) + t.b.x() + t.c.x()) / 3;
        (cx < 5 ? left : right) += area(t);
        for (const Vector3<float>& v : {t.a, t.b, t.c})
            crossing = crossing || (std::fabs(v.x() - 5) < 1e-5 && std::fabs(v.y() - 5) < 1e-5);
    }
    EXPECT_NEAR(left, 25, 1e-4);
    EXPECT_NEAR(right, 25, 1e-4);
    EXPECT_TRUE(crossing) << "the crossing at (5, 5) is a vertex";

    // Pentagram of outer radius R: its filled star has inner radius
    // R (3 - sqrt 5) / 2 and area 5 R r sin 36 degrees.
    const double R = 10;
    std::vector<Vector3<float>> pentagram;
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI / 2 + 2 * M_PI * (2 * i) / 5;
        pentagram.emplace_back(float(R * std::cos(a)), float(R * std::sin(a)), 0.0f);
    }
    const double r = R * (3 - std::sqrt(5.0)) / 2;
    double sum = 0;
    bool centreCovered = false;
    for (const Triangle& t : triangles(tessellate(pentagram))) {
        sum += area(t);
        const std::vector<Vector3<float>> tri = {t.a, t.b, t.c};
        centreCovered = centreCovered || winding(tri, 0.01, 0.02) != 0;
    }
    EXPECT_NEAR(sum, 5 * R * r * std::sin(M_PI / 5), 1e-3);
    EXPECT_TRUE(centreCovered);
}

// Fewer than three points, or points that enclose nothing, give nothing.
TEST(Tesselator, OutlinesEnclosingNothingGiveNothing)
{
    const std::vector<std::vector<Vector3<float>>> outlines = {
        {},
        {{1, 2, 0}},
        {{1, 2, 0}, {5, 6, 0}},
        {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}},
        {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}, {3, 3, 0}},
    };
    for (const std::vector<Vector3<float>>& outline : outlines)
        EXPECT_TRUE(triangles(tessellate(outline)).empty()) << outline.size() << " points";
}

// The outline stays after a tessellation: a second call gives the same
// primitives; clearVertex empties it, and the 2-D overload puts z at 0.
TEST(Tesselator, OutlineStaysUntilCleared)
{
    Tesselator t;
    for (const Vector2<float>& p : {Vector2<float>(0, 0), Vector2<float>(8, 0), Vector2<float>(8, 3), Vector2<float>(4, 1),
                                    Vector2<float>(0, 3)})
        t.addVertex(p);
    const Tesselator::TessPolygon first = t.tesselate();
    const Tesselator::TessPolygon second = t.tesselate();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].mode, second[i].mode);
        EXPECT_EQ(first[i].vertices, second[i].vertices);
        for (const Vector3<float>& v : first[i].vertices)
            EXPECT_EQ(v.z(), 0.0f);
    }
    t.clearVertex();
    EXPECT_TRUE(t.tesselate().empty());
}
