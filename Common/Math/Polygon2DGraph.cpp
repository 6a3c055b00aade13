// The crossing graph of the polygon boolean operation: building it,
// splicing crossings into both boundaries and tracing the result outlines.
#include "Math/PlaneMath.h"
#include "Math/Polygon2D.h"

#include <algorithm>
#include <cmath>

namespace ZOLT {
namespace Math {

namespace {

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

void Polygon2D::insertNode(Cross& c)
{
    const std::uint32_t n = c.node;
    m_nodes[n].links = {c.firstEnd, c.secondEnd};
    std::replace(m_nodes[c.firstStart].links.begin(), m_nodes[c.firstStart].links.end(), c.firstEnd, n);
    std::replace(m_nodes[c.secondStart].links.begin(), m_nodes[c.secondStart].links.end(), c.secondEnd, n);
    // A later crossing on an edge that c splits now lies on the part after
    // c (its edge starts at n) or before it (its edge ends at n). Positions
    // refer to the unsplit edges, so crossings of one edge end up chained in
    // position order whatever order they are inserted in.
    auto split = [n](double cPosition, double xPosition, std::uint32_t& xStart, std::uint32_t& xEnd) {
        (cPosition <= xPosition ? xStart : xEnd) = n;
    };
    for (std::size_t i = c.index + 1; i < m_crosses.size(); ++i) {
        Cross& x = m_crosses[i];
        if (x.firstStart == c.firstStart && x.firstEnd == c.firstEnd)
            split(c.firstPosition, x.firstPosition, x.firstStart, x.firstEnd);
        else if (x.secondStart == c.secondStart && x.secondEnd == c.secondEnd)
            split(c.secondPosition, x.secondPosition, x.secondStart, x.secondEnd);
        else if (x.firstStart == c.secondStart && x.firstEnd == c.secondEnd)
            split(c.secondPosition, x.firstPosition, x.firstStart, x.firstEnd);
        else if (x.secondStart == c.firstStart && x.secondEnd == c.firstEnd)
            split(c.firstPosition, x.secondPosition, x.secondStart, x.secondEnd);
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

} // namespace Math
} // namespace ZOLT
