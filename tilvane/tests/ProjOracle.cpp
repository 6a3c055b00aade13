/*
 * Runs PROJ's command-line tools over a temporary file of points and reads one answer per line
 * back, so the tests can compare the map's conversions with PROJ's. A line that does not hold two
 * numbers becomes an empty entry, which keeps each result at the index of its point.
 */
#include "ProjOracle.h"

#include "TestCommand.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tilvanetest {

namespace {

std::vector<std::optional<XY>> runProj(const std::string& tool, const std::string& projection,
                                       const std::vector<XY>& points)
{
    testfs::TempDir dir("tilvane_proj");
    const auto input = dir.path() / "points.txt";
    {
        std::ofstream out(input);
        // Seventeen significant digits write each double so that it reads back as the same value.
        out.precision(17);
        for (const XY& p : points)
            out << p.first << ' ' << p.second << '\n';
    }
    int status = 0;
    const std::string output =
        testcmd::run(tool + " -f %.10f " + projection + " < " + testcmd::quoted(input.string()), status);
    EXPECT_EQ(status, 0) << tool << " " << projection;
    std::vector<std::optional<XY>> result;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        double a = 0.0, b = 0.0;
        if (std::sscanf(line.c_str(), "%lf %lf", &a, &b) == 2)
            result.emplace_back(XY{a, b});
        else
            result.emplace_back(std::nullopt);
    }
    EXPECT_EQ(result.size(), points.size()) << output;
    // Pads with empty entries or cuts off, so the result stays as long as the input even after a
    // count mismatch has failed the test.
    result.resize(points.size());
    return result;
}

} // namespace

std::vector<std::optional<XY>> projForward(const std::string& projection, const std::vector<XY>& lonLat)
{
    return runProj("proj", projection, lonLat);
}

std::vector<std::optional<XY>> projInverse(const std::string& projection, const std::vector<XY>& xy)
{
    return runProj("invproj", projection, xy);
}

} // namespace tilvanetest
