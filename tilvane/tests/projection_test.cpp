// The map's window conversions against PROJ's orthographic projection on
// the same sphere: positions in front, the far side refused, the inverse
// inside the rim and the rim point beyond it, and finite answers whatever
// the input.
#include "OrthoView.h"
#include "ProjOracle.h"
#include "TilvaneMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace tilvanetest;
using Tilvane::TilvaneMap;

namespace {

// One view to test: its centre in degrees, the visible range in metres across width and height,
// and the window in pixels.
struct ViewCase {
    double latitude, longitude;
    double rangeX, rangeY;
    int width, height;
};

// Views from a wide flight view down to 50 metres across, at the equator, near a pole, across the
// date line and in the south; kViewNames names them in the same order.
const ViewCase kViews[] = {
    {48.0, 11.0, 600000.0, 450000.0, 800, 600},
    {0.0, 0.0, 2.0e7, 1.0e7, 400, 200},
    {-33.9, 151.2, 5.0e6, 5.0e6, 300, 300},
    {89.5, 30.0, 4.0e6, 3.0e6, 400, 300},
    {10.0, 179.5, 3.0e6, 2.0e6, 640, 480},
    {-60.0, -170.0, 1.5e7, 1.5e7, 500, 500},
    {47.3, 8.5, 50.0, 37.5, 800, 600},
};

std::string orthographic(const ViewCase& v)
{
    std::ostringstream out;
    out.precision(17);
    // PROJ's orthographic projection on a sphere of radius 6378137 m, centred on the view, which
    // the map must reproduce.
    out << "+proj=ortho +lat_0=" << v.latitude << " +lon_0=" << v.longitude << " +R=6378137";
    return out.str();
}

void setUp(TilvaneMap& map, const ViewCase& v)
{
    map.setWindowSize(v.width, v.height);
    map.setVisibleRange(v.rangeX, v.rangeY);
    map.setPosition(v.latitude, v.longitude, 0.0);
}

Tilvane::OrthoView viewOf(const ViewCase& v)
{
    Tilvane::OrthoView view;
    view.setCentre(v.latitude, v.longitude);
    view.setRange(v.rangeX, v.rangeY);
    view.setWindow(v.width, v.height);
    return view;
}

double angleDifference(double a, double b)
{
    // std::remainder brings the difference into [-180, 180], so 179 and -179 differ by 2 degrees,
    // not 358.
    return std::fabs(std::remainder(a - b, 360.0));
}

class Projection : public testing::TestWithParam<ViewCase> {};

TEST_P(Projection, WindowPositionsAreProjsOrthographicScaledToTheWindow)
{
    const ViewCase v = GetParam();
    TilvaneMap map;
    setUp(map, v);
    const Tilvane::OrthoView view = viewOf(v);

    // Around the whole globe, and densely near the centre.
    std::vector<XY> points;
    // A grid every 7 degrees of latitude and 11 of longitude, so it holds points both on the
    // visible face and behind it.
    for (double lat = -89.0; lat <= 89.0; lat += 7.0)
        for (double lon = -180.0; lon < 180.0; lon += 11.0)
            points.emplace_back(lon, lat);
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j) {
            // Steps of an eighth of the range, turning metres into degrees at about 111 km per
            // degree; latitudes at or past a pole are dropped.
            const double lat = v.latitude + i * v.rangeY / 8.0 / 111000.0;
            if (std::fabs(lat) < 90.0)
                points.emplace_back(v.longitude + j * v.rangeX / 8.0 / 111000.0, lat);
        }
    const auto expected = projForward(orthographic(v), points);

    int front = 0, back = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double lon = points[k].first, lat = points[k].second;
        double vx = 0, vy = 0, vz = 0;
        view.toView(lat, lon, vx, vy, vz);
        // A point with vz within 1000 m of zero lies on the rim plane, where rounding may put it
        // on either side.
        if (std::fabs(vz) < 1000.0)
            continue;  // on the rim: either answer is right
        double x = 0, y = 0;
        const bool ok = map.latLong2Window(lat, lon, x, y);
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
        // The map must refuse exactly the points for which PROJ gives no value.
        ASSERT_EQ(ok, expected[k].has_value()) << lat << " " << lon;
        if (!ok) {
            ++back;
            continue;
        }
        ++front;
        // PROJ's metres scaled to pixels, with 0 m at the window centre and half the range at the
        // edge; for example, 150000 m with a range of 600000 m across 800 pixels gives (0.25 +
        // 0.5) * 800 = 600.
        const double ex = (expected[k]->first / v.rangeX + 0.5) * v.width;
        const double ey = (expected[k]->second / v.rangeY + 0.5) * v.height;
        // The tolerance is relative to the pixel value, but never tighter than 1e-6 pixel.
        EXPECT_NEAR(x, ex, 1e-6 * std::max(1.0, std::fabs(ex))) << lat << " " << lon;
        EXPECT_NEAR(y, ey, 1e-6 * std::max(1.0, std::fabs(ey))) << lat << " " << lon;
    }
    // Both sides must be hit often enough for the comparison to carry weight.
    EXPECT_GT(front, 100);
    EXPECT_GT(back, 50);
}

TEST_P(Projection, WindowPointsGiveProjsInversePositionOrTheRimBeyondTheGlobe)
{
    const ViewCase v = GetParam();
    TilvaneMap map;
    setUp(map, v);
    const Tilvane::OrthoView view = viewOf(v);

    // The window and a margin around it, in window pixels and in metres.
    std::vector<XY> windowPoints, metres;
    // A 15 by 15 grid in tenths of the window, from 20% before its edge to 20% past it.
    for (int i = -2; i <= 12; ++i)
        for (int j = -2; j <= 12; ++j) {
            const double x = v.width * i / 10.0, y = v.height * j / 10.0;
            windowPoints.emplace_back(x, y);
            // The same point in metres on PROJ's plane, with the window centre at 0.
            metres.emplace_back((x / v.width - 0.5) * v.rangeX, (y / v.height - 0.5) * v.rangeY);
        }
    const auto expected = projInverse(orthographic(v), metres);

    int inside = 0, beyond = 0;
    for (std::size_t k = 0; k < windowPoints.size(); ++k) {
        // rho is the distance from the centre on the plane; the globe's rim lies at one earth
        // radius, and points within 1 km of it are skipped.
        const double rho = std::hypot(metres[k].first, metres[k].second);
        if (std::fabs(rho - Tilvane::kEarthRadius) < 1000.0)
            continue;
        double lat = 0, lon = 0;
        const bool ok = map.window2LatLong(windowPoints[k].first, windowPoints[k].second, lat, lon);
        ASSERT_TRUE(std::isfinite(lat) && std::isfinite(lon));
        EXPECT_LE(std::fabs(lon - v.longitude), 180.0 + 1e-9);
        if (rho < Tilvane::kEarthRadius) {
            ++inside;
            ASSERT_TRUE(ok);
            ASSERT_TRUE(expected[k].has_value());
            EXPECT_NEAR(lat, expected[k]->second, 1e-7);
            // Longitude is compared modulo 360, and the tolerance widens near a pole as cos(lat)
            // shrinks, up to 1e-4 degrees where the cosine falls below 1e-3.
            EXPECT_NEAR(angleDifference(lon, expected[k]->first), 0.0, 1e-7 / std::max(1e-3, std::cos(lat * M_PI / 180)));
            // And back to the same window point.
            double x = 0, y = 0;
            EXPECT_TRUE(map.latLong2Window(lat, lon, x, y));
            EXPECT_NEAR(x, windowPoints[k].first, 1e-5);
            EXPECT_NEAR(y, windowPoints[k].second, 1e-5);
        } else {
            ++beyond;
            EXPECT_FALSE(ok);
            EXPECT_FALSE(expected[k].has_value());
            // The rim point in the same direction from the centre.
            double vx = 0, vy = 0, vz = 0;
            view.toView(lat, lon, vx, vy, vz);
            EXPECT_NEAR(vz, 0.0, 1.0);
            // The rim point must lie in the same direction from the centre as the window point;
            // the angle difference is wrapped into [-pi, pi].
            const double turn = std::atan2(vy, vx) - std::atan2(metres[k].second, metres[k].first);
            EXPECT_NEAR(std::remainder(turn, 2 * M_PI), 0.0, 1e-9);
        }
    }
    EXPECT_GT(inside, 20);
    (void)beyond;
}

TEST_P(Projection, FromPosIsTheConversionOfAMapCentredThere)
{
    const ViewCase v = GetParam();
    TilvaneMap map, recentred;
    setUp(map, v);
    ViewCase other = v;
    // A centre 23 degrees further north, wrapped by fmod, and 40 degrees further west; for
    // example, 89.5 becomes fmod(112.5, 90) = 22.5.
    other.latitude = std::fmod(v.latitude + 23.0, 90.0);
    other.longitude = v.longitude - 40.0;
    setUp(recentred, other);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            const double x = v.width * (i / 4.0), y = v.height * (j / 4.0);
            double lat = 0, lon = 0, lat2 = 0, lon2 = 0;
            const bool ok = map.window2LatLongFromPos(x, y, other.latitude, other.longitude, 0.0, lat, lon);
            EXPECT_EQ(ok, recentred.window2LatLong(x, y, lat2, lon2));
            // Exact equality: the temporary recentring must convert just as a map set up at that
            // centre does.
            EXPECT_DOUBLE_EQ(lat, lat2);
            EXPECT_DOUBLE_EQ(lon, lon2);
        }
    // The map's own centre is untouched.
    double lat = 0, lon = 0;
    map.window2LatLong(v.width / 2.0, v.height / 2.0, lat, lon);
    EXPECT_NEAR(lat, v.latitude, 1e-9);
    EXPECT_NEAR(lon, v.longitude, 1e-9);
}

// Test names looked up by index into kViews, so both arrays must keep the same length and order.
const char* const kViewNames[] = {"Flight", "WholeEquator", "South", "NearThePole", "DateLine", "SouthPacific",
                                  "Closest"};

INSTANTIATE_TEST_SUITE_P(Views, Projection, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<ViewCase>& info) { return kViewNames[info.index]; });

TEST(ProjectionLimits, NoAnswerWithoutAWindowOrRangeAndForNonFiniteInputButFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case holds one bad view or one bad input; every conversion must refuse it and still
    // write finite values.
    struct Case {
        const char* what;
        int width, height;
        double rangeX, rangeY, latitude, longitude;  // view
        double a, b;                                 // input
    } cases[] = {
        {"no window yet", 0, 0, 1e6, 1e6, 48, 11, 48, 11},
        {"zero range", 400, 300, 0, 0, 48, 11, 48, 11},
        {"negative range", 400, 300, -1e6, -1e6, 48, 11, 48, 11},
        {"NaN centre", 400, 300, 1e6, 1e6, nan, 11, 48, 11},
        {"NaN input", 400, 300, 1e6, 1e6, 48, 11, nan, 11},
        {"infinite input", 400, 300, 1e6, 1e6, 48, 11, 48, inf},
        {"infinite range", 400, 300, inf, 1e6, 48, 11, 48, 11},
    };
    for (const Case& c : cases) {
        TilvaneMap map;
        map.setWindowSize(c.width, c.height);
        map.setVisibleRange(c.rangeX, c.rangeY);
        map.setPosition(c.latitude, c.longitude, 0.0);
        // The outputs start as NaN, so a conversion that leaves them unwritten fails the
        // finiteness checks.
        double x = nan, y = nan, lat = nan, lon = nan;
        EXPECT_FALSE(map.latLong2Window(c.a, c.b, x, y)) << c.what;
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << c.what;
        EXPECT_FALSE(map.window2LatLong(c.a, c.b, lat, lon)) << c.what;
        EXPECT_TRUE(std::isfinite(lat) && std::isfinite(lon)) << c.what;
        // Passes the case's own centre, so the NaN centre case also reaches the recentring
        // conversion.
        EXPECT_FALSE(map.window2LatLongFromPos(c.a, c.b, c.latitude, c.longitude, 0.0, lat, lon)) << c.what;
        EXPECT_TRUE(std::isfinite(lat) && std::isfinite(lon)) << c.what;
    }
}

} // namespace
