#include "Math/Polygon2D.h"
#include "Math/PlaneMath.h"

#include <algorithm>
#include <cmath>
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

// Twice the area enclosed, without its sign.
double twiceArea(const std::vector<Vector2<double>>& polygon)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2<double>& p = polygon[i];
        const Vector2<double>& q = polygon[(i + 1) % polygon.size()];
        sum += p.x() * q.y() - q.x() * p.y();
    }
    return std::fabs(sum);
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

void Polygon2D::insertNode(Cross& c)
{
    const std::uint32_t n = c.node;
    m_nodes[n].links = {c.firstEnd, c.secondEnd};
    std::replace(m_nodes[c.firstStart].links.begin(), m_nodes[c.firstStart].links.end(), c.firstEnd, n);
    std::replace(m_nodes[c.secondStart].links.begin(), m_nodes[c.secondStart].links.end(), c.secondEnd, n);
    // Positions refer to the unsplit edges, so crossings of one edge end up
    // chained in position order whatever order they are inserted in.
    for (std::size_t i = c.index + 1; i < m_crosses.size(); ++i) {
        Cross& x = m_crosses[i];
        if (x.firstStart == c.firstStart && x.firstEnd == c.firstEnd) {
            if (c.firstPosition <= x.firstPosition)
                x.firstStart = n;
            else
                x.firstEnd = n;
        } else if (x.secondStart == c.secondStart && x.secondEnd == c.secondEnd) {
            if (c.secondPosition > x.secondPosition)
                x.secondEnd = n;
            else
                x.secondStart = n;
        } else if (x.firstStart == c.secondStart && x.firstEnd == c.secondEnd) {
            if (c.secondPosition <= x.firstPosition)
                x.firstStart = n;
            else
                x.firstEnd = n;
        } else if (x.secondStart == c.firstStart && x.secondEnd == c.firstEnd) {
            if (c.firstPosition > x.secondPosition)
                x.secondEnd = n;
            else
                x.secondStart = n;
        }
    }
}

int Polygon2D::getNextUnvisitedCrossNode() const
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (!m_nodes[i].visited && m_nodes[i].links.size() > 1)
            return static_cast<int>(i);
    return -1;
}

void Polygon2D::buildGraph(const std::vector<Vector2<double>>& first, const std::vector<Vector2<double>>& second,
                           std::vector<std::vector<double>>& firstCuts, std::vector<std::vector<double>>& secondCuts)
{
    const auto p = static_cast<std::uint32_t>(first.size());
    const auto q = static_cast<std::uint32_t>(second.size());
    m_nodes.clear();
    m_crosses.clear();
    firstCuts.assign(p, {});
    secondCuts.assign(q, {});
    for (std::uint32_t i = 0; i < p; ++i)
        m_nodes.push_back(Node{first[i], {(i + 1) % p}, false});
    for (std::uint32_t j = 0; j < q; ++j)
        m_nodes.push_back(Node{second[j], {p + (j + 1) % q}, false});

    for (std::uint32_t i = 0; i < p; ++i) {
        for (std::uint32_t j = 0; j < q; ++j) {
            Vector2<double> point;
            double t = 0.0, s = 0.0;
            if (!crossLines(first[i], first[(i + 1) % p], second[j], second[(j + 1) % q], point, t, s))
                continue;
            Cross c;
            c.index = static_cast<std::uint32_t>(m_crosses.size());
            c.firstStart = i;
            c.firstEnd = (i + 1) % p;
            c.firstPosition = t;
            c.secondStart = p + j;
            c.secondEnd = p + (j + 1) % q;
            c.secondPosition = s;
            c.node = static_cast<std::uint32_t>(m_nodes.size());
            c.point = Vector2<float>(static_cast<float>(point.x()), static_cast<float>(point.y()));
            m_crosses.push_back(c);
            m_nodes.push_back(Node{point, {}, false});
            firstCuts[i].push_back(t);
            secondCuts[j].push_back(s);
        }
    }
    for (Cross& c : m_crosses)
        insertNode(c);
}

Vector2<double> Polygon2D::leaving(std::uint32_t from, std::size_t lane) const
{
    // Where boundaries touch, several nodes share one point: look past them
    // to where the boundary actually goes.
    const Vector2<double>& origin = m_nodes[from].point;
    std::uint32_t n = from;
    for (std::size_t steps = 0; steps < m_nodes.size(); ++steps) {
        const Node& node = m_nodes[n];
        n = node.links.size() == 2 ? node.links[lane] : node.links.empty() ? n : node.links[0];
        if (m_nodes[n].point != origin)
            return m_nodes[n].point - origin;
    }
    return Vector2<double>(0.0, 0.0);
}

std::vector<Polygon2D> Polygon2D::trace(BoolOperation operation, BoolStatus& status)
{
    std::vector<Polygon2D> result;
    for (int start = getNextUnvisitedCrossNode(); start >= 0; start = getNextUnvisitedCrossNode()) {
        Polygon2D outline;
        std::uint32_t current = static_cast<std::uint32_t>(start);
        while (!m_nodes[current].visited) {
            Node& node = m_nodes[current];
            // Boundaries that touch give several nodes at one point.
            if (outline.m_vertexes.empty() || outline.m_vertexes.back() != node.point)
                outline.addVertex(node.point);
            node.visited = true;
            if (node.links.size() == 1) {
                current = node.links[0];
            } else if (node.links.size() == 2) {
                // Turn towards the other polygon's boundary where it keeps
                // the result's inside on the right.
                const Vector2<double> a = leaving(current, 0);
                const Vector2<double> b = leaving(current, 1);
                const double k = a.y() * b.x() - a.x() * b.y();
                const bool toSecond = operation == Union ? k < 0.0 : k > 0.0;
                current = node.links[toSecond ? 1 : 0];
            }
        }
        if (outline.m_vertexes.size() > 1 && outline.m_vertexes.back() == outline.m_vertexes.front())
            outline.m_vertexes.pop_back();
        // Slivers where boundaries touch enclose nothing.
        if (twiceArea(outline.m_vertexes) == 0.0)
            continue;
        // A union's outline that runs counter-clockwise surrounds a hole.
        if (operation == Union && !getWindingDirection(outline.m_vertexes)) {
            status = BoolHoleDropped;
            continue;
        }
        result.push_back(outline);
    }
    return result;
}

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
        // A difference whose hole touches the boundary is traced.
        if (!theirs.outside && (operation != Difference || m_crosses.empty())) {
            if (operation == Difference)
                outcome = BoolHoleDropped;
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
