"""Answers questions about the display runtime's shapes with Shapely, one
request per line on standard input, one line of numbers per request on
standard output:

  ellipse cx cy m00 m01 m10 m11 rx ry px py -> covers distance
      covers is 1 when the ellipse (cx, cy) + M (rx cos t, ry sin t) holds
      the point, boundary included, else 0; distance is the point's distance
      from the outline (a fine polygon: callers skip points this close)
  along t n x1 y1 ... xn yn                 -> x y length
      the point at fraction t of the polyline's length, and the length
"""
import sys

from shapely import affinity
from shapely.geometry import LineString, Point

UNIT = Point(0.0, 0.0).buffer(1.0, 1024)


def ellipse(v):
    cx, cy, m00, m01, m10, m11, rx, ry, px, py = v
    shape = affinity.affine_transform(UNIT, [m00 * rx, m01 * ry, m10 * rx, m11 * ry, cx, cy])
    p = Point(px, py)
    return [1 if shape.covers(p) else 0, shape.exterior.distance(p)]


def along(v):
    t, n = v[0], int(v[1])
    line = LineString([(v[2 + 2 * i], v[3 + 2 * i]) for i in range(n)])
    p = line.interpolate(t, normalized=True)
    return [p.x, p.y, line.length]


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    values = [float(w) for w in words[1:]]
    answer = {"ellipse": ellipse, "along": along}[words[0]](values)
    print(" ".join(repr(float(x)) for x in answer))
