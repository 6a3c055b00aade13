#!/usr/bin/python3
"""Reads path strings, one a line, from the file named by the first argument
and writes the polylines the runtime should make of each, computed with the
svg.path package: a line "P" per path, then a line per polyline of "x y"
pairs. Segments are sampled as the runtime samples them: Bezier curves at
t = i / n for i < n with n = int(0.3 x chord), then their end; arcs at 51
evenly spaced angles; moves start a new polyline, closes add the start."""
import sys

from svg.path import Arc, Close, CubicBezier, Line, Move, QuadraticBezier, parse_path


def polylines(text):
    result = []
    current = []
    for segment in parse_path(text):
        if isinstance(segment, Move):
            if current:
                result.append(current)
            current = [segment.end]
        elif isinstance(segment, (Line, Close)):
            current.append(segment.end)
        elif isinstance(segment, (CubicBezier, QuadraticBezier)):
            n = int(abs(segment.end - segment.start) * 0.3)
            current.extend(segment.point(i * (1.0 / n)) for i in range(n))
            current.append(segment.end)
        elif isinstance(segment, Arc):
            current.extend(segment.point(i / 50.0) for i in range(51))
    if current:
        result.append(current)
    return result


with open(sys.argv[1]) as paths:
    for line in paths:
        print("P")
        for polyline in polylines(line.strip()):
            print(" ".join("%.17g %.17g" % (p.real, p.imag) for p in polyline))
