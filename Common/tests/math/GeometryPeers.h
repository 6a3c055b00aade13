#pragma once
// Reference answers from the installed geometry peers (Shapely, PROJ,
// GeographicLib), for the geometry tests of the SDK.
#include "Math/Vector.h"

#include <string>
#include <vector>

namespace geometrypeers {

using Row = std::vector<double>;

// Standard output of a shell command fed with input; the calling test fails
// when the command cannot run or exits with an error.
std::string run(const std::string& command, const std::string& input);

// One row of numbers per output line (nan and inf allowed).
std::vector<Row> rows(const std::string& output);

// Runs the Shapely peer (shapely_peer.py beside this file tells the
// requests); one row per request line.
std::vector<Row> shapely(const std::string& requests);

// Whether each polygon holds each point, its boundary included, by
// Shapely: [polygon][point].
std::vector<std::vector<bool>> covers(const std::vector<std::vector<ZOLT::Math::Vector2<double>>>& polygons,
                                      const std::vector<ZOLT::Math::Vector2<double>>& points);

// Numbers as text for a request, each with all its digits.
std::string numbers(const std::vector<double>& values);
// "n x1 y1 ... xn yn"
std::string polygon(const std::vector<ZOLT::Math::Vector2<double>>& vertexes);

} // namespace geometrypeers
