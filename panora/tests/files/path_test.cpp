/*
 * Checks how Path::pointsFromString turns SVG-style path text into polylines whose points all
 * carry weight 1. It covers command letters, numbers that no command takes, cubic and quadratic
 * sampling, arcs, non-finite or overflowing numbers, a decimal-comma locale, and random paths
 * compared against a Python oracle script. The parser prints trace lines to standard output. parse
 * captures and drops that trace, while traceOf returns it so tests can pin tokens and intermediate
 * arc values. expectPolylines checks counts first and then each point within a tolerance.
 */
#include "files/Path.h"

#include "CommaLocale.h"
#include "TestCommand.h"
#include "TestPaths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Point = Path::Point;
using Polylines = std::vector<Path::Polyline>;

// A bare expected point; the weight w of Path::Point is checked separately in expectPolylines,
// always against 1.
struct Xy {
    double x, y;
};
using Expected = std::vector<std::vector<Xy>>;

// Parses quietly: the trace lines go to a captured standard output.
Polylines parse(const std::string& text)
{
    // Capture has to start before parsing, or the trace lines would flood the test output; the
    // captured text is dropped afterwards.
    testing::internal::CaptureStdout();
    Polylines lines = Path().pointsFromString(text);
    testing::internal::GetCapturedStdout();
    return lines;
}

// Renders polylines as "[ (x, y) ... ] " so failure messages show the whole result.
std::string describe(const Polylines& lines)
{
    std::ostringstream out;
    for (const Path::Polyline& line : lines) {
        out << "[";
        for (const Point& p : line)
            out << " (" << p.x << ", " << p.y << ")";
        out << " ] ";
    }
    return out.str();
}

// The size ASSERTs return from this helper on a mismatch, so the indexing below never runs past
// either vector.
void expectPolylines(const std::string& text, const Expected& expected, double tolerance = 1e-9)
{
    const Polylines lines = parse(text);
    ASSERT_EQ(lines.size(), expected.size()) << '"' << text << "\" gave " << describe(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), expected[i].size()) << '"' << text << "\" gave " << describe(lines);
        for (size_t k = 0; k < lines[i].size(); ++k) {
            EXPECT_NEAR(lines[i][k].x, expected[i][k].x, tolerance) << '"' << text << "\" point " << k;
            EXPECT_NEAR(lines[i][k].y, expected[i][k].y, tolerance) << '"' << text << "\" point " << k;
            EXPECT_EQ(lines[i][k].w, 1.0);
        }
    }
}

// The parse result is discarded; only the printed trace is returned.
std::string traceOf(const std::string& text)
{
    testing::internal::CaptureStdout();
    Path().pointsFromString(text);
    return testing::internal::GetCapturedStdout();
}

} // namespace

// Both cases of the twenty SVG letters are commands; exponent letters, other letters, two letters,
// empty, digits and blanks are not.
TEST(Path, CommandNames)
{
    const Path path;
    for (const char c : std::string("MmZzLlHhVvCcSsQqTtAa"))
        EXPECT_TRUE(path.isCommand(std::string(1, c))) << c;
    for (const char* token : {"e", "E", "B", "MM", "", "1", " "})
        EXPECT_FALSE(path.isCommand(token)) << '"' << token << '"';
}

TEST(Path, StraightSegments)
{
    // Z appends the subpath's start point, here (0, 0).
    expectPolylines("M 0 0 L 10 0 L 10 10 Z", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}});
    // Pairs after M's first set continue as straight segments.
    expectPolylines("M 0 0 10 0 10 10", {{{0, 0}, {10, 0}, {10, 10}}});
    expectPolylines("M 0 0 H 10 20 V 5", {{{0, 0}, {10, 0}, {20, 0}, {20, 5}}});
    // After z the current point is back at (10, 10), so m 1 1 starts the next polyline at (11,
    // 11).
    expectPolylines("m 10 10 l 5 0 0 5 z m 1 1 l 1 0",
                    {{{10, 10}, {15, 10}, {15, 15}, {10, 10}}, {{11, 11}, {12, 11}}});
    // Relative sets accumulate: h 2 3 gives x 3 then 6, and v -1 -1 gives y 0 then -1.
    expectPolylines("M 1 1 h 2 3 v -1 -1", {{{1, 1}, {3, 1}, {6, 1}, {6, 0}, {6, -1}}});
    expectPolylines("M 0 0 L 5 5 Z L 7 0", {{{0, 0}, {5, 5}, {0, 0}, {7, 0}}}); // Z does not end the polyline
    // Command letters and commas split tokens even without blanks.
    expectPolylines("M10,20L30,40", {{{10, 20}, {30, 40}}});
    expectPolylines("M 5 5", {{{5, 5}}});
    expectPolylines("", {});
    // A second M starts a new polyline even when the first holds only its move point.
    expectPolylines("M 1 2 M 3 4 L 5 6", {{{1, 2}}, {{3, 4}, {5, 6}}});
}

TEST(Path, NumbersNoCommandTakes)
{
    // "10-5" is one token read as 10, so the pair becomes (10, 7).
    expectPolylines("M 0 0 L 10-5 7", {{{0, 0}, {10, 7}}}); // a sign does not start a number
    // Numbers before any command are dropped.
    expectPolylines("5 5 M 1 1", {{{1, 1}}});
    // Z takes no numbers, so the trailing pair is dropped.
    expectPolylines("M 0 0 L 1 1 Z 7 7", {{{0, 0}, {1, 1}, {0, 0}}});
    // 1.5e1 gives 15 and x7 gives 0, so the set is (15, 0); "L 3" lacks its y.
    expectPolylines("M 0 0 L 1.5e1 x7 L 3", {{{0, 0}, {15, 0}}}); // no number reads as 0; a cut set draws nothing
    expectPolylines("M 0 0 L 1\t2 3 4", {{{0, 0}, {1, 3}}}); // a tab does not separate: "1\t2" reads as 1
    // An incomplete set leaves the current point where the set began.
    expectPolylines("M 0 0 l 5 l 1 1", {{{0, 0}, {1, 1}}});
    // The polyline survives with just its move point.
    expectPolylines("M 0 0 l 5", {{{0, 0}}});
}

// Worked: for controls (0,0),(0,0),(10,0),(10,0), t = 1/3 gives 3(2/3)(1/9)10 + (1/27)10 = 70/27,
// and t = 2/3 gives 40/9 + 80/27 = 200/27.
TEST(Path, CubicCurves)
{
    // Chord 10: three samples, the first repeating the start.
    expectPolylines("M 0 0 C 0 0 10 0 10 0", {{{0, 0}, {0, 0}, {70.0 / 27, 0}, {200.0 / 27, 0}, {10, 0}}});
    // The relative c offsets are taken from (0, 0), so the expected samples come from
    // getCubicBezier with those offsets as absolute points at t = 0, 1/3 and 2/3.
    const Path path;
    std::vector<Xy> relative = {{0, 0}};
    for (int i = 0; i < 3; ++i) {
        const Point p = path.getCubicBezier(i / 3.0, Point(0, 0), Point(10, 0), Point(10, 10), Point(0, 10));
        relative.push_back({p.x, p.y});
    }
    // The end point is appended exactly after the samples.
    relative.push_back({0, 10});
    expectPolylines("m 0 0 c 10 0 10 10 0 10", {relative});
    // Two sets, the second from the end of the first; chords of 4.2 give one sample each.
    expectPolylines("M 0 0 C 1 1 2 2 3 3 4 4 5 5 6 6", {{{0, 0}, {0, 0}, {3, 3}, {3, 3}, {6, 6}}});
    expectPolylines("M 0 0 C 1 1 2 2 3 0", {{{0, 0}, {3, 0}}}); // a chord of 3 gives only the end
    // With evenly spaced controls the midpoint is their average: x = (1 + 9 + 15 + 7) / 8 = 4 and
    // y = 5. The weights of 7 play no part.
    const Point mid = path.getCubicBezier(0.5, Point(1, 2, 7), Point(3, 4, 7), Point(5, 6, 7), Point(7, 8, 7));
    EXPECT_DOUBLE_EQ(mid.x, 4.0);
    EXPECT_DOUBLE_EQ(mid.y, 5.0);
    EXPECT_EQ(mid.w, 1.0) << "input weights are ignored";
}

TEST(Path, QuadraticCurvesAndTheirTrace)
{
    // Like the cubic, a short chord of 3 yields only the end point.
    expectPolylines("M 0 0 Q 1 1 3 0", {{{0, 0}, {3, 0}}});
    // Mirroring the control point (10, 10) about the current point (20, 0) gives (30, -10); the
    // trace shows the three points and a printed nr value.
    const std::string trace = traceOf("M 0 0 Q 10 10 20 0 T 40 0");
    EXPECT_NE(trace.find("p0 20.000000 0.000000\np1 30.000000 -10.000000\np2 40.000000 0.000000\nnr 6\n"),
              std::string::npos)
        << "the control point mirrored about the current point:\n" << trace;
    // T after something other than a quadratic: the control point is the current point.
    const std::string plain = traceOf("M 0 0 L 10 0 T 20 0");
    EXPECT_NE(plain.find("p0 10.000000 0.000000\np1 10.000000 0.000000\np2 20.000000 0.000000\nnr 3\n"),
              std::string::npos)
        << plain;
    // Worked: x = 2(0.75)(0.25)4 + 0.0625(8) = 2 and y = 2(0.75)(0.25)8 = 3.
    const Point q = Path().getQuadraticBezier(0.25, Point(0, 0), Point(4, 8), Point(8, 0));
    EXPECT_DOUBLE_EQ(q.x, 2.0);
    EXPECT_DOUBLE_EQ(q.y, 3.0);
}

TEST(Path, TokensAreTraced)
{
    // Each token is printed once in angle brackets, in reading order.
    const std::string trace = traceOf("M1,2L3 4");
    EXPECT_EQ(trace, "Token <M>\nToken <1>\nToken <2>\nToken <L>\nToken <3>\nToken <4>\n");
}

TEST(Path, Arcs)
{
    const std::string text = "M 0 0 A 10 10 0 0 1 20 0";
    const Polylines lines = parse(text);
    ASSERT_EQ(lines.size(), 1u);
    // A radius-10 half circle from (0, 0) to (20, 0) about (10, 0); index 1 repeats the start and
    // index 26 is the midpoint.
    ASSERT_EQ(lines[0].size(), 52u) << "the move and 51 arc points";
    EXPECT_NEAR(lines[0][1].x, 0, 1e-6);
    EXPECT_NEAR(lines[0][1].y, 0, 1e-6);
    EXPECT_NEAR(lines[0][26].x, 10, 1e-6);
    EXPECT_NEAR(lines[0][26].y, -10, 1e-6);
    EXPECT_NEAR(lines[0][51].x, 20, 1e-6);
    EXPECT_NEAR(lines[0][51].y, 0, 1e-6);

    // Sweep flag 0 runs through y = +10 instead of -10.
    const Polylines otherWay = parse("M 0 0 A 10 10 0 0 0 20 0");
    ASSERT_EQ(otherWay[0].size(), 52u);
    EXPECT_NEAR(otherWay[0][26].x, 10, 1e-6);
    EXPECT_NEAR(otherWay[0][26].y, 10, 1e-6);

    // Radii too small for the end points are enlarged: the same arc.
    const Polylines enlarged = parse("M 0 0 A 1 1 0 0 1 20 0");
    ASSERT_EQ(enlarged[0].size(), 52u);
    for (size_t i = 0; i < 52; ++i) {
        EXPECT_NEAR(enlarged[0][i].x, lines[0][i].x, 1e-6) << i;
        EXPECT_NEAR(enlarged[0][i].y, lines[0][i].y, 1e-6) << i;
    }

    // A radius this small gives the start repeated and then the end.
    expectPolylines("M 0 0 A 0.005 5 0 0 1 20 0", {{{0, 0}, {0, 0}, {20, 0}}}); // a straight line
    // An arc ending at its start adds no points.
    expectPolylines("M 5 5 A 3 3 0 0 1 5 5", {{{5, 5}}}); // no arc back to its start

    // Pins the whole trace, including the centre (10, 0), the 180-degree start and the 180-degree
    // sweep, so any change to the printed format fails here.
    EXPECT_EQ(traceOf(text), "Token <M>\nToken <0>\nToken <0>\nToken <A>\nToken <10>\nToken <10>\nToken <0>\n"
                             "Token <0>\nToken <1>\nToken <20>\nToken <0>\n"
                             "x1i -10.000000 y1i 0.000000\nr 1.000000\nrx 10.000000 ry 10.000000\n"
                             "c1 0.000000 c2 10000.000000\ncx 10.000000 cy 0.000000\n11 dtheta -1.000000\n"
                             "Theta1 180.000000 dtheta 180.000000\n");
}

// Non-finite numbers, and finite ones that overflow, draw nothing; a huge
// chord gets a bounded number of samples.
TEST(Path, HostileNumbersStayBounded)
{
    // The set with inf is dropped and the following set still draws.
    expectPolylines("M 0 0 L inf 5 L 1 1", {{{0, 0}, {1, 1}}});
    expectPolylines("M 0 0 L nan 1 L 2 2", {{{0, 0}, {2, 2}}});
    // The second relative step would overflow to inf, so it is dropped and L 1 1 continues from
    // (1e308, 0).
    expectPolylines("M 0 0 l 1e308 0 l 1e308 0 L 1 1", {{{0, 0}, {1e308, 0}, {1, 1}}});
    expectPolylines("M 0 0 A inf 1 0 0 1 5 5 L 1 1", {{{0, 0}, {1, 1}}});
    expectPolylines("M 0 0 C 1 1 nan 2 3 3 L 1 1", {{{0, 0}, {1, 1}}});
    // The nan move is dropped, so only one polyline exists.
    expectPolylines("M nan 0 M 2 2", {{{2, 2}}});

    // Expected count: move point, then up to kMaxCurveSamples samples plus the end for each of the
    // two curves.
    const Polylines huge = parse("M 0 0 C 0 0 1e9 0 1e9 0 Q 0 1e300 -1e300 0");
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].size(), 1u + Path::kMaxCurveSamples + 1 + Path::kMaxCurveSamples + 1);
    for (const Point& p : huge[0])
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(Path, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // A decimal-comma locale would stop a locale-aware reader at the '.', so this proves the
    // parser reads numbers independently of locale; the ASSERT keeps the test from passing without
    // one.
    const testfs::TempDir scratch("panora_locale");
    const testlocale::CommaLocale comma(scratch.path().string());
    ASSERT_TRUE(comma.active()) << "no decimal-comma locale";
    expectPolylines("M 0.5 0.5 L 1.5e1 -2.25", {{{0.5, 0.5}, {15, -2.25}}});
    const Polylines arc = parse("M 0 0 a 10.5 10.5 0 0 1 21 0");
    ASSERT_EQ(arc.size(), 1u);
    // Half the chord equals the radius 10.5, so the arc's midpoint lies at y = -10.5.
    EXPECT_NEAR(arc[0][26].y, -10.5, 1e-9);
}

// Random well-formed paths of every command, absolute and relative, with
// repeated sets and reflections, against the svg.path package.
TEST(Path, AgreesWithSvgPath)
{
    // A fixed seed gives the same 60 paths on every run.
    std::mt19937 random(1101);
    auto number = [&random](int low, int high) {
        char text[32];
        // One-decimal numbers in [low, high); for example, 500 out of 1000 between -50 and 50
        // prints "0.0".
        std::snprintf(text, sizeof text, "%.1f", low + (high - low) * (random() % 1000) / 1000.0);
        return std::string(text);
    };
    const std::string letters = "MLHVCSQTAZmlhvcsqtaz";
    std::vector<std::string> paths;
    for (int p = 0; p < 60; ++p) {
        std::string text = random() % 2 == 0 ? "M " : "m ";
        text += number(-50, 50) + " " + number(-50, 50);
        const int commands = 1 + static_cast<int>(random() % 12);
        for (int c = 0; c < commands; ++c) {
            const char letter = letters[random() % letters.size()];
            text += std::string(" ") + letter;
            // Z and z take no numbers.
            if (letter == 'Z' || letter == 'z')
                continue;
            // One or two sets exercise repeated sets after a single letter.
            const int sets = 1 + static_cast<int>(random() % 2);
            for (int s = 0; s < sets; ++s) {
                switch (std::toupper(letter)) {
                case 'A':
                    // rx and ry are kept at 1 or more, then the rotation, two 0/1 flags, and the
                    // end point.
                    text += " " + number(1, 40) + " " + number(1, 40) + " " + number(-180, 180) + " "
                        + std::to_string(random() % 2) + " " + std::to_string(random() % 2);
                    text += " " + number(-60, 60) + " " + number(-60, 60);
                    break;
                case 'H': case 'V': text += " " + number(-60, 60); break;
                case 'C': for (int i = 0; i < 6; ++i) text += " " + number(-60, 60); break;
                case 'S': case 'Q': for (int i = 0; i < 4; ++i) text += " " + number(-60, 60); break;
                // M, L and T take a single pair.
                default: text += " " + number(-60, 60) + " " + number(-60, 60); break;
                }
            }
        }
        paths.push_back(text);
    }
    const testfs::TempDir dir("panora_paths");
    std::string list;
    for (const std::string& p : paths)
        list += p + "\n";
    int status = 0;
    // The oracle reads the path list from a file; a nonzero status fails the test and shows its
    // output.
    const std::string output = testcmd::runPython(testpaths::sourceDir() + "/panora/tests/files/path_oracle.py",
                                                  testcmd::quoted(dir.write("paths.txt", list).string()), status);
    ASSERT_EQ(status, 0) << output;

    std::istringstream lines(output);
    std::string line;
    // The oracle's output puts a "P" line before each path, followed by one line of x y pairs per
    // polyline.
    std::getline(lines, line);
    for (const std::string& text : paths) {
        ASSERT_EQ(line, "P");
        Expected expected;
        // The loop stops on the next "P", leaving it in line for the next path's ASSERT.
        while (std::getline(lines, line) && line != "P") {
            std::istringstream numbers(line);
            expected.emplace_back();
            for (double x, y; numbers >> x >> y;)
                expected.back().push_back({x, y});
        }
        // Arcs turn by the runtime's rounded degree factor: a few 1e-5 off at most.
        expectPolylines(text, expected, 1e-4);
        // Stops at the first disagreeing path so that only one failure is reported.
        if (HasFailure())
            break;
    }
}
