"""Answers plane-geometry questions with Shapely, one request per line on
standard input, one line of numbers per request on standard output.

  segments ax ay bx by cx cy dx dy   -> hit x y t s (the crossing of the lines;
                                        hit 1 when both segments hold it, all
                                        nan when the lines are parallel)
  offset ax ay bx by ... d side      -> x y per vertex of the polyline moved
                                        by d to the left (side 0) or right
  covers px py n x1 y1 ...           -> 1 when the polygon holds the point
                                        (boundary included), else 0
  ccw n x1 y1 ...                    -> 1 when the ring runs counter-clockwise
  area n x1 y1 ...                   -> area of the polygon
  distance px py ax ay bx by         -> distance to the segment, and the
                                        position of the foot on its line
  boolean op A B k P1 .. Pk          -> symmetric-difference area against the
                                        exact result, the same against the
                                        exact result with its holes filled,
                                        the exact area, its hole count, 1
                                        when the given polygons are valid,
                                        and the area of A (op 0 intersection,
                                        1 union, 2 A - B; each polygon as
                                        n x1 y1 ...)
"""
import sys

from shapely.geometry import LineString, LinearRing, Point, Polygon
from shapely.ops import unary_union

EXTEND = 1.0e4


def points(values, n):
    return [(values[2 * i], values[2 * i + 1]) for i in range(n)]


def take_polygon(values):
    n = int(values[0])
    return points(values[1:], n), values[1 + 2 * n:]


def extended(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    return LineString([(a[0] - EXTEND * dx, a[1] - EXTEND * dy), (b[0] + EXTEND * dx, b[1] + EXTEND * dy)])


def position(a, b, p):
    """Parameter of p along a-b (0 at a, 1 at b), beyond the ends as well."""
    length = LineString([a, b]).length
    return extended(a, b).project(p) / length - EXTEND


def segments(v):
    a, b, c, d = points(v, 4)
    exact = LineString([a, b]).intersection(LineString([c, d]))
    if exact.geom_type == "Point":
        return [1, exact.x, exact.y, position(a, b, exact), position(c, d, exact)]
    lines = extended(a, b).intersection(extended(c, d))
    if lines.geom_type != "Point":
        return [0] + [float("nan")] * 4
    return [0, lines.x, lines.y, position(a, b, lines), position(c, d, lines)]


def offset(v):
    n = (len(v) - 2) // 2
    line = points(v, n)
    moved = LineString(line).parallel_offset(v[-2], "left" if v[-1] == 0 else "right",
                                             join_style=2, mitre_limit=1.0e6)
    coords = list(moved.coords)
    if Point(coords[0]).distance(Point(line[0])) > Point(coords[-1]).distance(Point(line[0])):
        coords.reverse()
    return [c for xy in coords for c in xy]


def shape(ring):
    return Polygon(ring) if len(ring) >= 3 else Polygon()


def boolean(v):
    op = int(v[0])
    a, rest = take_polygon(v[1:])
    b, rest = take_polygon(rest)
    count, rest = int(rest[0]), rest[1:]
    given = []
    for _ in range(count):
        ring, rest = take_polygon(rest)
        given.append(shape(ring))
    pa, pb = Polygon(a), Polygon(b)
    exact = [pa.intersection, pa.union, pa.difference][op](pb)
    parts = [exact] if exact.geom_type == "Polygon" else list(getattr(exact, "geoms", []))
    parts = [p for p in parts if p.geom_type == "Polygon" and not p.is_empty]
    holes = sum(len(p.interiors) for p in parts)
    filled = unary_union([Polygon(p.exterior) for p in parts])
    valid = all(p.is_valid for p in given)
    if not valid:
        return [float("inf"), float("inf"), exact.area, holes, 0, pa.area]
    ours = unary_union(given)
    return [exact.symmetric_difference(ours).area, filled.symmetric_difference(ours).area,
            exact.area, holes, 1, pa.area]


def answer(words):
    op, v = words[0], [float(w) for w in words[1:]]
    if op == "segments":
        return segments(v)
    if op == "offset":
        return offset(v)
    if op == "covers":
        ring, _ = take_polygon(v[2:])
        return [1 if Polygon(ring).covers(Point(v[0], v[1])) else 0]
    if op == "ccw":
        ring, _ = take_polygon(v)
        return [1 if LinearRing(ring).is_ccw else 0]
    if op == "area":
        ring, _ = take_polygon(v)
        return [Polygon(ring).area]
    if op == "distance":
        p, a, b = Point(v[0], v[1]), (v[2], v[3]), (v[4], v[5])
        return [LineString([a, b]).distance(p), position(a, b, p)]
    if op == "boolean":
        return boolean(v)
    raise ValueError("unknown request " + op)


for line in sys.stdin:
    if line.strip():
        print(" ".join(repr(float(x)) for x in answer(line.split())))
