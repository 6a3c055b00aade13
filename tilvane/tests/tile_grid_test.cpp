// The web-map tile layout against PROJ's spherical Mercator (the tile grid
// is that square cut into 2^z x 2^z tiles from the north-west corner), the
// zoom picked for a view, which tiles cover a view, and the grid spacing.
#include "ProjOracle.h"
#include "TileGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace tilvanetest;
using namespace Tilvane;

namespace {

constexpr double kHalfWorld = M_PI * kEarthRadius;  // Mercator x of longitude 180
// The +R option makes PROJ project on a sphere, not the WGS84 ellipsoid, matching the spherical
// tile grid.
const std::string kMercator = "+proj=merc +R=6378137";

// The sampled points cover latitudes from -85 to 85 in steps of 8.5 and longitudes from -179.5 in
// steps of 17.25. One extra point sits just west of 0 and north of the equator, so floor must give
// column n/2 - 1 and row n/2 - 1.
TEST(TileGrid, TileCoordinatesAreProjsMercatorSquareCutIntoTiles)
{
    std::vector<XY> points;
    for (double lat = -85.0; lat <= 85.0; lat += 8.5)
        for (double lon = -179.5; lon < 180.0; lon += 17.25)
            points.emplace_back(lon, lat);
    points.emplace_back(11.57, 48.14);
    points.emplace_back(-0.0001, 0.0001);
    const auto metres = projForward(kMercator, points);
    for (int z : {0, 3, 11, 19}) {
        const double n = std::ldexp(1.0, z);
        for (std::size_t k = 0; k < points.size(); ++k) {
            ASSERT_TRUE(metres[k].has_value());
            // Column 0 is x = -kHalfWorld and column n is +kHalfWorld. Rows count from the north,
            // so y is subtracted from the top edge.
            const double column = (metres[k]->first + kHalfWorld) / (2 * kHalfWorld) * n;
            const double row = (kHalfWorld - metres[k]->second) / (2 * kHalfWorld) * n;
            const double lon = points[k].first, lat = points[k].second;
            // Fractional positions grow with 2^z, so the tolerance scales with n.
            EXPECT_NEAR(tileColumn(lon, z), column, 1e-9 * n);
            EXPECT_NEAR(tileRow(lat, z), row, 1e-9 * n);
            const TileKey key = tileAt(lat, lon, z);
            EXPECT_EQ(key.z, z);
            EXPECT_EQ(key.x, static_cast<int>(std::floor(column)));
            EXPECT_EQ(key.y, static_cast<int>(std::floor(row)));
        }
    }
}

TEST(TileGrid, TileEdgesAreProjsInverseMercator)
{
    const int z = 5;
    std::vector<XY> corners;
    // Nine corners step east and south together. At z = 5, corner k lies on both column edge and
    // row edge 4k, from 0 to 32.
    for (int i = 0; i <= 32; i += 4)
        corners.emplace_back(-kHalfWorld + 2 * kHalfWorld * i / 32.0, kHalfWorld - 2 * kHalfWorld * i / 32.0);
    const auto lonLat = projInverse(kMercator, corners);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        ASSERT_TRUE(lonLat[k].has_value());
        const double edge = static_cast<double>(k * 4);
        EXPECT_NEAR(columnLongitude(edge, z), lonLat[k]->first, 1e-9);
        EXPECT_NEAR(rowLatitude(edge, z), lonLat[k]->second, 1e-9);
    }
    // The top edge of zoom 0 is the latitude where Mercator y equals pi times R, the clamp used
    // for the square.
    EXPECT_NEAR(rowLatitude(0, 0), kMercatorLimit, 1e-12);
}

TEST(TileGrid, KeysWrapAcrossTheDateLineAndStayInsideTheSquare)
{
    struct Case {
        double lat, lon;
        int z;
        TileKey key;
    } cases[] = {
        {0.0, 180.0, 2, {2, 0, 2}},     // 180 east is 180 west
        {0.0, 190.0, 2, {2, 0, 2}},     // past the date line
        {0.0, -190.0, 2, {2, 3, 2}},
        {89.9, 0.0, 3, {3, 4, 0}},      // north of the square: top row
        {-89.9, 0.0, 3, {3, 4, 7}},     // south of it: bottom row
        {48.14, 11.57, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TileKey key = tileAt(c.lat, c.lon, c.z);
        EXPECT_EQ(key, c.key) << c.lat << " " << c.lon << " -> " << key.z << "/" << key.x << "/" << key.y;
        EXPECT_TRUE(key.valid());
    }
    EXPECT_EQ(wrapColumn(-1, 3), 7);
    EXPECT_EQ(wrapColumn(8, 3), 0);
    // -17 = -3 * 8 + 7, so the wrap is a true modulo, not C++'s signed remainder.
    EXPECT_EQ(wrapColumn(-17, 3), 7);
    // Parent halves x and y with one zoom less: 17 / 2 = 8 and 9 / 2 = 4. The root is its own
    // parent.
    EXPECT_EQ((TileKey{5, 17, 9}.parent()), (TileKey{4, 8, 4}));
    EXPECT_EQ((TileKey{0, 0, 0}.parent()), (TileKey{0, 0, 0}));
}

OrthoView view(double lat, double lon, double rangeX, int width, int height)
{
    OrthoView v;
    v.setCentre(lat, lon);
    v.setWindow(width, height);
    // The vertical range follows the aspect ratio, so window pixels are square in metres.
    v.setRange(rangeX, rangeX * height / width);
    return v;
}

TEST(TileGrid, ZoomMakesTilePixelsAboutAsLargeAsWindowPixels)
{
    struct Case {
        double lat, rangeX;
        int width;
    } cases[] = {{48, 6.0e6, 800}, {0, 1.0e5, 1000}, {-60, 2.5e4, 640}, {70, 3.0e3, 1920}, {10, 900.0, 300}};
    for (const Case& c : cases) {
        const int z = zoomForView(view(c.lat, 0, c.rangeX, c.width, 600));
        // Ground metres per tile pixel at this latitude are circumference * cos(lat) / (256 *
        // 2^z). The bounds of about 1/sqrt 2 to sqrt 2 accept only the nearest zoom. Example:
        // latitude 0, 1e5 m over 1000 pixels gives 100 m per pixel. z = 10 gives 152.9 m (1.53,
        // too coarse) and z = 11 gives 76.4 m (0.76), so 11.
        const double tilePixel = 2 * M_PI * kEarthRadius * std::cos(c.lat * M_PI / 180) / (256 * std::ldexp(1.0, z));
        const double windowPixel = c.rangeX / c.width;
        EXPECT_GT(tilePixel / windowPixel, 0.70) << c.lat << " " << c.rangeX;
        EXPECT_LT(tilePixel / windowPixel, 1.42) << c.lat << " " << c.rangeX;
    }
    EXPECT_EQ(zoomForView(view(0, 0, 5.0e7, 200, 200)), 0);     // the whole globe and more
    EXPECT_EQ(zoomForView(view(0, 0, 50.0, 2000, 2000)), kMaxZoom);
    EXPECT_EQ(zoomForView(OrthoView()), 0);                      // no window yet
}

class Coverage : public testing::TestWithParam<OrthoView> {};

// Every point of the globe the window shows lies in one of the tiles.
TEST_P(Coverage, TheTilesCoverEveryVisiblePointCentreFirst)
{
    const OrthoView v = GetParam();
    // zoom is not const because visibleTiles may lower it to keep under the cap, as the test below
    // shows.
    int zoom = zoomForView(v);
    const int wanted = zoom;
    const std::vector<ViewTile> tiles = visibleTiles(v, zoom, 160);
    ASSERT_FALSE(tiles.empty());
    EXPECT_LE(tiles.size(), 160u);
    EXPECT_LE(zoom, wanted);

    std::set<TileKey> keys;
    for (const ViewTile& t : tiles) {
        EXPECT_TRUE(t.key.valid());
        EXPECT_EQ(t.key.z, zoom);
        // column is the unwrapped column, so views across the date line can run below 0 or past n
        // - 1. The key holds it wrapped.
        EXPECT_EQ(t.key.x, wrapColumn(t.column, zoom));
        EXPECT_TRUE(keys.insert(t.key).second) << "twice: " << t.key.x << "/" << t.key.y;
    }
    // The first tile lies under the centre. The latitude is clamped because a pole view's centre
    // can lie outside the square.
    EXPECT_EQ(tiles.front().key, tileAt(std::clamp(v.latitude(), -kMercatorLimit, kMercatorLimit), v.longitude(), zoom));

    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j) {
            double lat = 0, lon = 0;
            // Window points off the globe, or beyond the Mercator limit, lie in no tile and are
            // skipped.
            if (!v.fromWindow(v.width() * i / 60.0, v.height() * j / 60.0, lat, lon) || std::fabs(lat) > kMercatorLimit)
                continue;
            EXPECT_TRUE(keys.count(tileAt(lat, lon, zoom))) << lat << " " << lon;
        }
}

std::string coverageName(const testing::TestParamInfo<OrthoView>& info)
{
    // The names are indexed by position and must stay in step with the Values list below.
    const char* const names[] = {"Flight", "StartUp", "DateLine", "Pole", "WholeGlobe", "Closest"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Views, Coverage,
                         testing::Values(view(48.1, 11.6, 2.0e5, 800, 600),       // a flight
                                         view(47.0, 8.0, 6.0e6, 800, 600),        // the start-up view
                                         view(5.0, 179.8, 8.0e5, 640, 480),       // across the date line
                                         view(-80.0, 40.0, 3.0e6, 500, 500),      // a pole in the window
                                         view(1.0, 2.0, 3.0e7, 400, 300),         // the whole globe
                                         view(47.3, 8.5, 50.0, 1920, 1080)),      // the closest zoom
                         coverageName);

TEST(TileGrid, ACapTooSmallForTheZoomMovesToACoarserOne)
{
    const OrthoView v = view(48.1, 11.6, 2.0e5, 800, 600);
    int fine = zoomForView(v);
    const std::size_t all = visibleTiles(v, fine, 1000).size();
    int coarse = zoomForView(v);
    // A cap one below the full count at the fine zoom forces visibleTiles to pick a coarser zoom.
    const std::size_t capped = visibleTiles(v, coarse, all - 1).size();
    EXPECT_LT(coarse, fine);
    EXPECT_LE(capped, all - 1);
}

TEST(TileGrid, GridStepsAreRoundAndLeaveAtMostTenParts)
{
    struct Case {
        double span, step;
    } cases[] = {{360, 30}, {180, 20}, {100, 10}, {60, 10}, {45, 5}, {10, 1}, {7, 1}, {1.2, 0.2}, {0.05, 0.005}, {0, 30}};
    for (const Case& c : cases)
        EXPECT_NEAR(gridStep(c.span), c.step, 1e-12) << c.span;
}

} // namespace
