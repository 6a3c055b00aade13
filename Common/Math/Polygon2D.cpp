#include "Math/Polygon2D.h"
#include "Math/PlaneMath.h"

#include <algorithm>
#include <cstdio>

namespace ZOLT {
namespace Math {

namespace {

Polygon2D withVertexes(const std::vector<Vector2<double>>& vertexes)
{
    Polygon2D p;
    p.setVertexes(vertexes);
    return p;
}

bool onSegment(const Vector2<double>& point, const Vector2<double>& p, const Vector2<double>& q)
{
    const double side = (q.x() - p.x()) * (point.y() - p.y()) - (q.y() - p.y()) * (point.x() - p.x());
    return side == 0.0 && point.x() >= std::min(p.x(), q.x()) && point.x() <= std::max(p.x(), q.x())
        && point.y() >= std::min(p.y(), q.y()) && point.y() <= std::max(p.y(), q.y());
}

bool onBoundary(const Vector2<double>& point, const std::vector<Vector2<double>>& polygon)
{
    for (std::size_t i = 0; i < polygon.size(); ++i)
        if (onSegment(point, polygon[i], polygon[(i + 1) % polygon.size()]))
            return true;
    return false;
}

// Where the pieces of a boundary lie against another polygon, the boundary
// cut at the positions along each edge where the other one meets it.
struct Sides {
    bool inside = false;
    bool outside = false;
};

Sides sidesOf(const std::vector<Vector2<double>>& boundary, std::vector<std::vector<double>> cuts,
              const Polygon2D& other)
{
    const std::vector<Vector2<double>> otherVertexes = other.vertexesD();
    Sides sides;
    for (std::size_t i = 0; i < boundary.size(); ++i) {
        std::vector<double>& at = cuts[i];
        at.push_back(0.0);
        at.push_back(1.0);
        std::sort(at.begin(), at.end());
        const Vector2<double>& p = boundary[i];
        const Vector2<double> edge = boundary[(i + 1) % boundary.size()] - p;
        for (std::size_t k = 0; k + 1 < at.size(); ++k) {
            if (!(at[k + 1] > at[k]))
                continue;
            const Vector2<double> middle = p + edge * ((at[k] + at[k + 1]) / 2.0);
            if (onBoundary(middle, otherVertexes))
                continue;
            (other.pointInside(middle) ? sides.inside : sides.outside) = true;
        }
    }
    return sides;
}

} // namespace

void Polygon2D::setVertexes(const std::vector<Vector2<double>>& vertexes)
{
    if (&vertexes != &m_vertexes)
        m_vertexes = vertexes;
}

void Polygon2D::setVertexes(const std::vector<Vector2<float>>& vertexes)
{
    m_vertexes.clear();
    for (const Vector2<float>& v : vertexes)
        addVertex(v);
}

void Polygon2D::addVertex(const Vector2<double>& vertex) { m_vertexes.push_back(vertex); }

void Polygon2D::addVertex(const Vector2<float>& vertex) { m_vertexes.emplace_back(vertex.x(), vertex.y()); }

void Polygon2D::clear() { m_vertexes.clear(); }

std::vector<Vector2<double>> Polygon2D::vertexesD() const { return m_vertexes; }

std::vector<Vector2<float>> Polygon2D::vertexes() const
{
    std::vector<Vector2<float>> out;
    out.reserve(m_vertexes.size());
    for (const Vector2<double>& v : m_vertexes)
        out.emplace_back(static_cast<float>(v.x()), static_cast<float>(v.y()));
    return out;
}

bool Polygon2D::pointInside(const Vector2<double>& point) const
{
    // A ray upwards from the point; an edge counts when its ends lie on
    // either side of the ray's x (one end may sit on it), so a ray through a
    // vertex counts that vertex once and not once per edge.
    bool inside = false;
    if (onBoundary(point, m_vertexes))
        return true;
    for (std::size_t i = 0; i < m_vertexes.size(); ++i) {
        const Vector2<double>& p = m_vertexes[i];
        const Vector2<double>& q = m_vertexes[(i + 1) % m_vertexes.size()];
        if ((p.x() > point.x()) == (q.x() > point.x()))
            continue;
        const double y = p.y() + (point.x() - p.x()) * (q.y() - p.y()) / (q.x() - p.x());
        if (y > point.y())
            inside = !inside;
    }
    return inside;
}

bool Polygon2D::pointInside(const Vector2<float>& point) const
{
    return pointInside(Vector2<double>(point.x(), point.y()));
}

void Polygon2D::invert() { std::reverse(m_vertexes.begin(), m_vertexes.end()); }

std::vector<Polygon2D> Polygon2D::boolOperation(Polygon2D other, BoolOperation operation, BoolStatus* status)
{
    BoolStatus ignored = BoolDone;
    BoolStatus& outcome = status ? *status : ignored;
    outcome = BoolDone;
    if (operation != Intersection && operation != Union && operation != Difference) {
        std::printf("Polygon2D::boolOperation unknown operation %d\n", static_cast<int>(operation));
        outcome = BoolUnknownOperation;
        return {};
    }

    if (m_vertexes.empty() || other.m_vertexes.empty()) {
        if (operation == Intersection || (operation == Difference && m_vertexes.empty()))
            return {};
        if (operation == Union && m_vertexes.empty())
            return {withVertexes(other.m_vertexes)};
        return {withVertexes(m_vertexes)};
    }

    // Both clockwise, or the subtracted one counter-clockwise, so that the
    // trace turns the same way at every crossing. This polygon stays as the
    // caller left it.
    Polygon2D self = withVertexes(m_vertexes);
    if (!getWindingDirection(self.m_vertexes))
        self.invert();
    if (getWindingDirection(other.m_vertexes) != (operation != Difference))
        other.invert();
    other = withVertexes(other.m_vertexes);

    std::vector<std::vector<double>> selfCuts, otherCuts;
    buildGraph(self.m_vertexes, other.m_vertexes, selfCuts, otherCuts);

    // Boundaries that meet at most at vertices or along common stretches:
    // one may hold the other, or they are disjoint, as the pieces of each
    // boundary between the meeting points tell.
    const bool crossing = std::any_of(m_crosses.begin(), m_crosses.end(), [](const Cross& c) {
        return c.firstPosition > 0.0 && c.firstPosition < 1.0 && c.secondPosition > 0.0 && c.secondPosition < 1.0;
    });
    if (!crossing) {
        const Sides mine = sidesOf(self.m_vertexes, selfCuts, other);
        const Sides theirs = sidesOf(other.m_vertexes, otherCuts, self);
        if (!mine.outside) {
            if (operation == Difference)
                return {};
            return {operation == Intersection ? self : other};
        }
        // A difference whose hole touches the boundary is traced; one whose
        // hole lies inside cannot be expressed at all.
        if (!theirs.outside && (operation != Difference || m_crosses.empty())) {
            if (operation == Difference) {
                outcome = BoolHoleDropped;
                return {};
            }
            return {operation == Intersection ? other : self};
        }
        if (!mine.inside && !theirs.inside) {
            if (operation == Intersection)
                return {};
            if (operation == Union)
                return {self, other};
            return {self};
        }
    }
    return trace(operation, outcome);
}

} // namespace Math
} // namespace ZOLT
