#pragma once
// Path strings of XML view files (SVG path-data notation) turned into
// polylines: straight segments as they stand, Bezier curves sampled at 0.3
// samples per unit of chord (at most kMaxCurveSamples), elliptical arcs in 51
// points. Numbers are read in C form whatever the numeric locale.
//
// A parse prints each token ("Token <...>") and the working values of T
// segments and arcs on standard output, reports no errors and never stops
// early: foreign characters end up in number tokens, which then read as their
// numeric prefix or 0; numbers no command takes and incomplete sets draw
// nothing; a set with a non-finite number or result draws nothing and leaves
// the current point where it was.
#include "util/Matrix2.h"

#include <set>
#include <string>
#include <vector>

class Path
{
public:
    using Point = Vector2<double>;
    using Polyline = std::vector<Point>;

    // Samples of one Bezier segment at most; a longer chord gets them spread wider.
    static constexpr int kMaxCurveSamples = 4096;

    Path();

    // True for the twenty command letters M m Z z L l H h V v C c S s Q q T t A a.
    bool isCommand(const std::string& token) const;

    // The polylines of a path string in drawing order, each with at least one
    // point; M and m start a new one, everything else (Z included) continues
    // the current one.
    std::vector<Polyline> pointsFromString(const std::string& path) const;

    // Curve points at t; the w of the inputs is ignored, the result's is 1.
    Point getCubicBezier(double t, Point p0, Point p1, Point p2, Point p3) const;
    Point getQuadraticBezier(double t, Point p0, Point p1, Point p2) const;

    // The elliptical arc from start to end (SVG's endpoint-to-centre
    // conversion, radii enlarged when too small) in 51 points; start and end
    // alone for a radius below 0.01; nothing when end equals start.
    std::vector<Point> getEllipse(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
                                  Point start, Point end) const;

private:
    std::set<std::string> m_commands;
};
