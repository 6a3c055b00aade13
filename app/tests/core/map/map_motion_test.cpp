// How the map view moves, without a window: held keys and their limits,
// the lag animations and their end, the fit to a path, zooming about a
// place (double click, wheel, gesture), the drags and the pinch, the
// distance against GeographicLib, and the earth projection against the map
// library's own conversions.
#include "MapMotion.h"
#include "MapProjection.h"

#include "Geodetic/Geodetic.h"
#include "TestCommand.h"
#include "TilvaneMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

using namespace QARN;

namespace {

constexpr double kRadians = M_PI / 180.0;

class Motion : public testing::Test {
protected:
    void SetUp() override { window(800, 600, 1.0); }

    // A window of logical size w x h on a display of that pixel ratio.
    void window(double w, double h, double ratio)
    {
        motion.setWindow(w, h);
        map.setWindowSize(static_cast<int>(w * ratio), static_cast<int>(h * ratio));
        sync();
    }
    // What a frame does before converting: the library sees the context.
    void sync()
    {
        motion.updateRange();
        map.setPosition(context.latitude, context.longitude, 0.0);
    }

    MapContext context;
    Tilvane::TilvaneMap map;
    MapMotion motion{context, map};
};

TEST_F(Motion, HeldZoomKeysStopAtTheLimits)
{
    const struct {
        const char* what;
        double from;
        MapMotion::Keys keys;
        int frames;
        double to;
    } cases[] = {
        {"in", 100.0, {true, false}, 1, 100.0 / 1.03},
        {"in to the limit", 100.0, {true, false}, 30, 50.0},
        {"out", 1.0e6, {false, true}, 2, 1.0e6 * 1.03 * 1.03},
        {"out to the limit", 6.9e7, {false, true}, 30, 7.0e7},
    };
    for (const auto& c : cases) {
        context.range = c.from;
        for (int i = 0; i < c.frames; ++i)
            EXPECT_TRUE(motion.stepKeys(c.keys)) << c.what;
        EXPECT_NEAR(context.range, c.to, 1e-9 * c.to) << c.what;
    }
    EXPECT_FALSE(motion.stepKeys({}));
}

TEST_F(Motion, ArrowKeysMoveByOnePointFivePercentOfTheWidth)
{
    context.latitude = 60.0;
    context.longitude = 10.0;
    context.range = 111120.0;
    MapMotion::Keys keys;
    keys.up = true;
    motion.stepKeys(keys);
    EXPECT_NEAR(context.latitude, 60.015, 1e-12);
    keys = {};
    keys.left = true;
    motion.stepKeys(keys);
    EXPECT_NEAR(context.longitude, 10.0 - 0.015 / std::cos(60.015 * kRadians), 1e-12);
    EXPECT_FALSE(motion.stepKeys(keys)) << "a pan asks for no repaint of its own";
}

TEST_F(Motion, DistanceIsGeodSolveOnTheSphereOfSixtyMilesADegreeAndZeroForOnePoint)
{
    const double radius = 1852.0 * 60.0 * 180.0 / M_PI;
    const double pairs[][4] = {{48.1, 11.6, 48.2, 11.9}, {0, 0, 0, 90}, {-33.9, 151.2, 51.5, -0.1}, {10, 20, 10.001, 20}};
    for (const auto& p : pairs) {
        char command[256];
        std::snprintf(command, sizeof command, "echo '%.9f %.9f %.9f %.9f' | GeodSolve -i -e %.9f 0 -p 6", p[0], p[1],
                      p[2], p[3], radius);
        int status = 0;
        const std::string out = testcmd::run(command, status);
        ASSERT_EQ(status, 0) << out;
        double azimuth1 = 0, azimuth2 = 0, metres = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf", &azimuth1, &azimuth2, &metres), 3) << out;
        EXPECT_NEAR(MapMotion::calcDistance(p[0], p[1], p[2], p[3]), metres, 1e-6 * metres + 1e-3);
    }
    // A point whose cosine rounds above 1: acos of that alone is NaN.
    double latitude = -89.0;
    for (; latitude < 89.0; latitude += 0.0891) {
        const double a = latitude * kRadians;
        if (std::sin(a) * std::sin(a) + std::cos(a) * std::cos(a) * std::cos(0.0) > 1.0)
            break;
    }
    ASSERT_LT(latitude, 89.0) << "no rounding case found";
    EXPECT_EQ(MapMotion::calcDistance(latitude, 7.0, latitude, 7.0), 0.0);
}

TEST_F(Motion, AnimationsMoveAnEleventhOfTheWayAFrameAndEndAtTheTarget)
{
    context.range = 6.0e6;
    context.latitude = 48.0;
    context.longitude = 11.0;
    motion.animateTo({47.0, 9.0, 1.0e5});
    for (int k = 1; k <= 50; ++k) {
        motion.stepAnimations();
        const double left = std::pow(10.0 / 11.0, k);
        ASSERT_NEAR(context.range, 1.0e5 + (6.0e6 - 1.0e5) * left, 1e-6 * context.range) << k;
        ASSERT_NEAR(context.latitude, 47.0 + 1.0 * left, 1e-9) << k;
        ASSERT_NEAR(context.longitude, 9.0 + 2.0 * left, 1e-9) << k;
    }
    int frames = 50;
    while ((context.zoomAnimation || context.panAnimation) && frames < 1000) {
        motion.stepAnimations();
        ++frames;
    }
    EXPECT_LT(frames, 200);
    EXPECT_LT(std::fabs(context.range - 1.0e5), MapMotion::kRangeReached);

    // Already there: the pan ends at once (the distance of a point to
    // itself is 0, not NaN).
    context.latitude = -86.8616;
    motion.animateTo({-86.8616, context.longitude, context.range});
    motion.stepAnimations();
    EXPECT_FALSE(context.panAnimation);
}

TEST_F(Motion, AnimationTargetsStayInsideTheZoomRange)
{
    motion.animateTo({0, 0, 0.0});
    EXPECT_EQ(context.targetRange, MapMotion::kMinRange);
    motion.animateTo({0, 0, 1.0e9});
    EXPECT_EQ(context.targetRange, MapMotion::kMaxRange);
}

TEST_F(Motion, FitShowsThePathWithTwentyPercentMargin)
{
    std::vector<FlightPathPoint> path = {{0, 47.0, 10.0, 0, 0, 0}, {1, 49.0, 14.0, 0, 0, 0}, {2, 48.5, 11.0, 0, 0, 0}};
    const auto wide = MapMotion::fitTarget(path, 800, 600);
    ASSERT_TRUE(wide);
    EXPECT_DOUBLE_EQ(wide->latitude, 48.0);
    EXPECT_DOUBLE_EQ(wide->longitude, 12.0);
    EXPECT_NEAR(wide->range, std::cos(48.0 * kRadians) * 4.0 * 111120.0 * 1.2, 1e-6);
    // A path running north: the latitudes, widened by the window's aspect, decide.
    const auto north = MapMotion::fitTarget({{0, 40.0, 10.0, 0, 0, 0}, {1, 50.0, 11.0, 0, 0, 0}}, 800, 600);
    ASSERT_TRUE(north);
    EXPECT_DOUBLE_EQ(north->latitude, 45.0);
    EXPECT_NEAR(north->range, 800.0 / 600.0 * 10.0 * 111120.0 * 1.2, 1e-6);
    // One point: the closest zoom, not a range of 0.
    EXPECT_EQ(MapMotion::fitTarget({path[0]}, 800, 600)->range, MapMotion::kMinRange);
    // No position data: no target, the view stays where it is.
    EXPECT_FALSE(MapMotion::fitTarget({}, 800, 600));
}

TEST_F(Motion, DoubleClickAnimatesToAQuarterOfTheRangeAroundTheClickedPlace)
{
    const struct {
        double range, target;
    } cases[] = {{1.0e6, 2.5e5}, {60.0, 25.0}, {50.0, 25.0}, {7.0e7, 1.75e7}};
    for (const auto& c : cases) {
        context.latitude = 48.0;
        context.longitude = 11.0;
        context.range = c.range;
        context.zoomAnimation = context.panAnimation = false;
        sync();
        double clickedLat = 0, clickedLon = 0;
        map.window2LatLong(600, 400, clickedLat, clickedLon);

        motion.doubleClick(600, 400);
        EXPECT_TRUE(context.zoomAnimation && context.panAnimation);
        EXPECT_NEAR(context.targetRange, c.target, 1e-9 * c.target);
        // The view itself has not moved yet.
        EXPECT_EQ(context.range, c.range);
        EXPECT_EQ(context.latitude, 48.0);
        EXPECT_EQ(context.longitude, 11.0);
        // At the target the clicked place lies under the pointer again.
        context.latitude = context.targetLatitude;
        context.longitude = context.targetLongitude;
        context.range = context.targetRange;
        sync();
        double x = 0, y = 0;
        ASSERT_TRUE(map.latLong2Window(clickedLat, clickedLon, x, y));
        // The centre moves by the difference in degrees, which is close
        // where the globe is nearly flat in the window.
        if (c.range == 1.0e6) {
            EXPECT_NEAR(x, 600, 8.0);
            EXPECT_NEAR(y, 400, 8.0);
        }
    }
}

TEST_F(Motion, WheelZoomsBySinglePrecisionElevenTenthsAboutThePointer)
{
    context.range = 1.0e6;
    context.panAnimation = context.zoomAnimation = true;
    sync();
    double lat = 0, lon = 0;
    map.window2LatLong(200, 150, lat, lon);
    motion.wheel(true, 200, 150);
    EXPECT_DOUBLE_EQ(context.range, 1.0e6 / 1.100000023841858);
    EXPECT_FALSE(context.panAnimation || context.zoomAnimation);
    sync();
    double x = 0, y = 0;
    map.latLong2Window(lat, lon, x, y);
    EXPECT_NEAR(x, 200, 1.0);
    EXPECT_NEAR(y, 150, 1.0);
    motion.wheel(false, 200, 150);
    EXPECT_DOUBLE_EQ(context.range, 1.0e6 / 1.100000023841858 * 1.100000023841858);

    context.range = 52.0;
    motion.wheel(true, 400, 300);
    EXPECT_EQ(context.range, MapMotion::kMinRange);
    context.range = 6.9e7;
    motion.wheel(false, 400, 300);
    EXPECT_EQ(context.range, MapMotion::kMaxRange);
}

TEST_F(Motion, ShiftDragUpTheWholeHeightZoomsInSixteenfoldPerLogicalHeight)
{
    const struct {
        double height, ratio, dragged, factor;
    } cases[] = {
        {600, 1.0, 600, 16.0},      // the whole height up
        {600, 1.0, -150, 0.5},      // a quarter down zooms out twice
        {300, 2.0, 600, 256.0},     // device pixels over logical height
    };
    for (const auto& c : cases) {
        window(800, c.height, c.ratio);
        motion.shiftDrag(1.0e6, 100.0, 100.0 + c.dragged);
        EXPECT_NEAR(context.range, 1.0e6 / c.factor, 1e-6) << c.factor;
        EXPECT_NEAR(context.rangeY, context.range * c.height / 800.0, 1e-6);
    }
    window(800, 600, 1.0);
    motion.shiftDrag(1.0e6, 0, 6000);
    EXPECT_EQ(context.range, MapMotion::kMinRange);
}

// A double click may take the view inside 50 m; no zoom in may then widen
// it, and no zoom out beyond 70,000 km narrow it. Each way of zooming holds
// the limit it moves towards and leaves the other alone.
TEST_F(Motion, AZoomHoldsOnlyTheLimitItMovesTowards)
{
    // The view as the issue found it: 50 m, a double click, its animation
    // part of the way to 25 m, then one wheel step in.
    context.range = 50.0;
    sync();
    motion.doubleClick(400, 300);
    for (int frame = 0; frame < 100 && context.range > 35.0; ++frame)
        motion.stepAnimations();
    const double close = context.range;
    ASSERT_LT(close, MapMotion::kMinRange);
    motion.wheel(true, 400, 300);
    EXPECT_EQ(context.range, close) << "a zoom in never widens the view";

    const struct {
        const char* name;
        double factor;  // of one step
        std::function<void(bool in)> step;
    } zooms[] = {
        {"keys", 1.03, [&](bool in) { motion.stepKeys({in, !in}); }},
        {"wheel", 1.100000023841858, [&](bool in) { motion.wheel(in, 400, 300); }},
        {"gesture", 1.25, [&](bool in) { motion.nativeZoom(in ? 0.25 : -0.2, 400, 300); }},
        {"shift drag", 2.0, [&](bool in) { motion.shiftDrag(context.range, 100.0, in ? 250.0 : -50.0); }},
        {"pinch", 2.0, [&](bool in) { motion.pinch(context.range, 100.0, in ? 50.0 : 200.0); }},
    };
    enum Expect { Hold, Step, Limit };
    const struct {
        double from;
        bool in;
        Expect expect;
    } cases[] = {
        {34.6, true, Hold},     // inside 50 m: stays
        {34.6, false, Step},    // out by the step, even if still inside 50 m
        {51.0, true, Limit},    // stops at 50 m
        {1.0e5, true, Step},
        {1.0e5, false, Step},
        {6.9e7, false, Limit},  // stops at 70,000 km
        {8.0e7, false, Hold},   // beyond 70,000 km: stays
        {8.0e7, true, Step},
    };
    for (const auto& zoom : zooms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zoom.name) + (c.in ? " in from " : " out from ") + std::to_string(c.from));
            context.range = c.from;
            sync();
            zoom.step(c.in);
            const double stepped = c.in ? c.from / zoom.factor : c.from * zoom.factor;
            const double expected = c.expect == Hold ? c.from
                                    : c.expect == Step ? stepped
                                    : c.in ? MapMotion::kMinRange : MapMotion::kMaxRange;
            EXPECT_NEAR(context.range, expected, 1e-12 * expected);
        }
    }
}

TEST_F(Motion, PanKeepsTheGrabbedPlaceUnderThePointer)
{
    context.range = 2.0e5;
    context.panAnimation = true;
    sync();
    const double centreLat = context.latitude, centreLon = context.longitude;
    double grabLat = 0, grabLon = 0;
    map.window2LatLong(300, 250, grabLat, grabLon);
    for (const auto& to : {std::pair<double, double>{320, 260}, {500, 400}, {100, 50}}) {
        motion.pan(to.first, to.second, grabLat, grabLon, centreLat, centreLon);
        EXPECT_FALSE(context.panAnimation);
        sync();
        double x = 0, y = 0;
        ASSERT_TRUE(map.latLong2Window(grabLat, grabLon, x, y));
        // The centre moves by the difference in degrees: within 1.5 % of
        // the way dragged at this range.
        const double dragged = std::hypot(to.first - 300, to.second - 250);
        EXPECT_NEAR(x, to.first, 0.015 * dragged + 0.5);
        EXPECT_NEAR(y, to.second, 0.015 * dragged + 0.5);
    }
    // Dragged off the globe: the centre stays a number.
    context.range = 3.0e7;
    sync();
    motion.pan(-5000, 9000, grabLat, grabLon, centreLat, centreLon);
    EXPECT_TRUE(std::isfinite(context.latitude) && std::isfinite(context.longitude));
}

TEST_F(Motion, PinchAndGestureScaleTheRangeWithinTheLimits)
{
    motion.pinch(1.0e5, 100.0, 200.0);
    EXPECT_DOUBLE_EQ(context.range, 2.0e5);
    motion.pinch(1.0e5, 100.0, 0.01);
    EXPECT_EQ(context.range, MapMotion::kMinRange);
    motion.pinch(6.0e7, 10.0, 400.0);
    EXPECT_EQ(context.range, MapMotion::kMaxRange);
    motion.pinch(1.0e5, 0.0, 10.0);  // no distance at the start: ignored
    EXPECT_EQ(context.range, MapMotion::kMaxRange);

    context.range = 1.0e6;
    context.zoomAnimation = true;
    sync();
    motion.nativeZoom(1.0, 400, 300);
    EXPECT_DOUBLE_EQ(context.range, 5.0e5);
    EXPECT_FALSE(context.zoomAnimation);
    motion.nativeZoom(-1.0, 400, 300);
    EXPECT_DOUBLE_EQ(context.range, 5.0e5);
}

// The matrix the widget draws its path with puts a point where the map
// library's conversion does; the far hemisphere lies beyond the depth range.
TEST(MapProjection, EarthViewAgreesWithTheMapLibrary)
{
    const struct {
        double latitude, longitude, range;
    } views[] = {{48.0, 11.0, 6.0e6}, {-33.9, 151.2, 2.0e5}, {89.0, 30.0, 1.2e7}, {10.0, 179.9, 1.0e6}};
    for (const auto& v : views) {
        Tilvane::TilvaneMap map;
        map.setWindowSize(800, 600);
        map.setVisibleRange(v.range, v.range * 600 / 800);
        map.setPosition(v.latitude, v.longitude, 0.0);
        const auto m = earthProjection(v.range, v.range * 600 / 800, v.latitude, v.longitude);
        for (double dlat = -60; dlat <= 60; dlat += 7.5)
            for (double dlon = -120; dlon <= 120; dlon += 10) {
                const double lat = std::clamp(v.latitude + dlat * v.range / 1.2e7, -89.9, 89.9);
                const double lon = v.longitude + dlon * v.range / 1.2e7;
                double ex = 0, ey = 0, ez = 0;
                ZOLT::Geodetic::latLong2Cartesian(lat, lon, ex, ey, ez);
                const auto clip = m * ZOLT::Math::Vector4<float>(float(ex), float(ey), float(ez), 1.0f);
                double x = 0, y = 0;
                const bool front = map.latLong2Window(lat, lon, x, y);
                EXPECT_EQ(front, clip.z() <= 1.0f + 1e-6f) << lat << " " << lon;
                if (!front)
                    continue;
                const double tolerance = 2e-7 * 6.4e6 / v.range * 800 + 1e-3;
                EXPECT_NEAR((clip.x() + 1) / 2 * 800, x, tolerance) << lat << " " << lon;
                EXPECT_NEAR((clip.y() + 1) / 2 * 600, y, tolerance) << lat << " " << lon;
            }
    }
    const auto pixels = pixelProjection(400, 300);
    const auto corner = pixels * ZOLT::Math::Vector4<float>(400, 300, 0, 1);
    const auto origin = pixels * ZOLT::Math::Vector4<float>(0, 0, 0, 1);
    EXPECT_FLOAT_EQ(corner.x(), 1.0f);
    EXPECT_FLOAT_EQ(corner.y(), 1.0f);
    EXPECT_FLOAT_EQ(origin.x(), -1.0f);
    EXPECT_FLOAT_EQ(origin.y(), -1.0f);
    EXPECT_FLOAT_EQ(origin.z(), 1.0f);
}

} // namespace
