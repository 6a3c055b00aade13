#pragma once
// A simple polygon in the plane and its boolean combination with another.
#include "Math/Cross.h"
#include "Math/Vector.h"

#include <cstdint>
#include <vector>

namespace ZOLT {
namespace Math {

class Polygon2D
{
public:
    // One point of the graph that boolOperation traces: a vertex of either
    // polygon (one link, the next node along its boundary) or a crossing (two
    // links: along the first polygon, then along the second).
    struct Node {
        Vector2<double> point;
        std::vector<std::uint32_t> links;
        bool visited = false;
    };

    enum BoolOperation { Intersection = 0, Union = 1, Difference = 2 };

    // What boolOperation reports beside its list.
    enum BoolStatus {
        BoolDone = 0,
        // The exact result has a hole, which a list of polygons cannot
        // hold: a union gives the outline without it, a difference whose
        // subtracted polygon lies inside this one the empty list.
        BoolHoleDropped = 1,
        BoolUnknownOperation = -1,
    };

    Polygon2D() = default;

    void setVertexes(const std::vector<Vector2<double>>& vertexes);
    void setVertexes(const std::vector<Vector2<float>>& vertexes);
    void addVertex(const Vector2<double>& vertex);
    void addVertex(const Vector2<float>& vertex);
    // Removes the vertexes; the scratch graph stays.
    void clear();

    std::vector<Vector2<double>> vertexesD() const;
    std::vector<Vector2<float>> vertexes() const;

    // Ray casting; points on the boundary are inside, an empty polygon
    // holds nothing.
    bool pointInside(const Vector2<double>& point) const;
    bool pointInside(const Vector2<float>& point) const;

    // Reverses the vertex order.
    void invert();

    // Splices one crossing into the scratch graph, and re-targets the later
    // crossings on the same edges so that crossings of one edge are chained
    // in the order of their positions.
    void insertNode(Cross& cross);

    // First crossing node not yet traced, -1 when none is left.
    int getNextUnvisitedCrossNode() const;

    // Intersection, union or difference (this minus other) as a list of
    // polygons wound clockwise. This polygon's vertexes are left as they
    // are; the graph built on the way stays in it as scratch (read-only
    // through nodes() and crosses()).
    std::vector<Polygon2D> boolOperation(Polygon2D other, BoolOperation operation,
                                         BoolStatus* status = nullptr);

    // Scratch graph of the last boolOperation (read-only).
    const std::vector<Node>& nodes() const { return m_nodes; }
    const std::vector<Cross>& crosses() const { return m_crosses; }

private:
    // Also hands back, per edge of either polygon, the positions along it
    // where the other boundary meets it.
    void buildGraph(const std::vector<Vector2<double>>& first, const std::vector<Vector2<double>>& second,
                    std::vector<std::vector<double>>& firstCuts, std::vector<std::vector<double>>& secondCuts);
    std::vector<Polygon2D> trace(BoolOperation operation, BoolStatus& status);
    // Direction in which the boundary of one polygon (lane 0 this, 1 the
    // other) leaves a crossing node.
    Vector2<double> leaving(std::uint32_t from, std::size_t lane) const;

    std::vector<Node> m_nodes;
    std::vector<Cross> m_crosses;
    std::vector<Vector2<double>> m_vertexes;
};

} // namespace Math
} // namespace ZOLT
