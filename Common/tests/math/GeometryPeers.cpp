/*
 * Gets reference answers for the geometry tests by running a Python script that uses Shapely.
 * Request lines of numbers are written to a temporary file, and the script reads that file as its
 * standard input through popen. Each output line is then parsed back into a row of doubles.
 * numbers and polygon build the request text, shapely checks that every non-blank request line got
 * one answer row, and covers lays the flat answers out as a polygon-by-point table. Any failure to
 * write, start or finish the command is reported through ADD_FAILURE, so the calling test fails
 * but keeps running.
 */
#include "GeometryPeers.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace geometrypeers {

namespace {

// Removes its file when the request is done.
struct TempFile {
    std::string path;
    // mkstemp replaces the XXXXXX with a unique suffix and creates the file. Only the name is
    // needed, so the descriptor is closed at once. On failure path stays empty, which run checks
    // before opening the file.
    TempFile()
    {
        char name[] = "/tmp/qarn_peer_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) {
            close(fd);
            path = name;
        }
    }
    ~TempFile()
    {
        // An empty path means mkstemp failed, so there is nothing to remove.
        if (!path.empty())
            std::remove(path.c_str());
    }
};

} // namespace

std::string run(const std::string& command, const std::string& input)
{
    TempFile file;
    std::FILE* in = file.path.empty() ? nullptr : std::fopen(file.path.c_str(), "w");
    if (!in) {
        ADD_FAILURE() << "cannot write the input of " << command;
        return {};
    }
    std::fwrite(input.data(), 1, input.size(), in);
    std::fclose(in);

    std::string out;
    // The shell redirects the file into the command, so popen only needs to read. The file exists
    // until the TempFile is destroyed at return, after pclose has waited for the child.
    std::FILE* pipe = popen((command + " < " + file.path).c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose gives the wait status, so a nonzero exit or a signal both show as a nonzero value.
    // The output is still returned.
    const int status = pclose(pipe);
    if (status != 0)
        ADD_FAILURE() << command << " failed with status " << status << ":\n" << out;
    return out;
}

std::vector<Row> rows(const std::string& output)
{
    std::vector<Row> table;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        Row row;
        const char* p = line.c_str();
        char* end = nullptr;
        // strtod leaves end at p when nothing more parses, which ends the row. It also accepts nan
        // and inf, so "1 nan -2.5" gives {1, NaN, -2.5}. Any other text stops the row at that
        // point.
        for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
            row.push_back(v);
            p = end;
        }
        // Lines with no number give no row, so shapely can compare the row count with the
        // non-blank request lines.
        if (!row.empty())
            table.push_back(row);
    }
    return table;
}

std::vector<Row> shapely(const std::string& requests)
{
    // Debian's interpreter: Shapely is installed for it, not for whatever
    // python comes first on PATH.
    const std::string script = testpaths::sourceDir() + "/Common/tests/math/shapely_peer.py";
    const std::vector<Row> answers = rows(run("/usr/bin/python3 '" + script + "'", requests));
    std::size_t requestCount = 0;
    std::istringstream lines(requests);
    for (std::string line; std::getline(lines, line);)
        requestCount += line.find_first_not_of(" \t") != std::string::npos;
    EXPECT_EQ(answers.size(), requestCount) << "the Shapely peer left requests unanswered";
    return answers;
}

std::vector<std::vector<bool>> covers(const std::vector<std::vector<ZOLT::Math::Vector2<double>>>& polygons,
                                      const std::vector<ZOLT::Math::Vector2<double>>& points)
{
    std::string requests;
    for (const auto& outline : polygons)
        for (const auto& p : points)
            requests += "covers " + numbers({p.x(), p.y()}) + polygon(outline) + "\n";
    const std::vector<Row> answers = shapely(requests);
    std::vector<std::vector<bool>> table(polygons.size(), std::vector<bool>(points.size(), false));
    // Answers come in request order, polygon-major. With 3 points, answer 7 goes to polygon 7/3 =
    // 2 and point 7%3 = 1. Missing answers stay false.
    for (std::size_t k = 0; k < answers.size() && k < polygons.size() * points.size(); ++k)
        table[k / points.size()][k % points.size()] = answers[k][0] == 1.0;
    return table;
}

std::string numbers(const std::vector<double>& values)
{
    std::string text;
    char buffer[32];
    for (double v : values) {
        // %.17g prints enough digits to round-trip any double. The trailing space lets request
        // fragments be joined without separators.
        std::snprintf(buffer, sizeof buffer, "%.17g ", v);
        text += buffer;
    }
    return text;
}

std::string polygon(const std::vector<ZOLT::Math::Vector2<double>>& vertexes)
{
    // The vertex count leads, so one request can carry several polygons back to back. A triangle
    // gives "3 x1 y1 x2 y2 x3 y3 ".
    std::vector<double> values{static_cast<double>(vertexes.size())};
    for (const auto& v : vertexes) {
        values.push_back(v.x());
        values.push_back(v.y());
    }
    return numbers(values);
}

} // namespace geometrypeers
