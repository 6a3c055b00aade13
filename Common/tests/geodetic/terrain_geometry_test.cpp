// Heights and normals of a loaded tile: bilinear heights inside and at the
// edges, extrapolation outside the grid, and normals of planes whose slope
// is known.
#include "Geodetic/TerrainTile.h"

#include "DtedWriter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

using ZOLT::Geodetic::TerrainTile;
using namespace terraintest;
using zolttest::ScratchDir;

namespace {

// Writes the grid as a DTED file and loads it.
void load(const ScratchDir& dir, const DtedGrid& grid, TerrainTile& tile)
{
    const std::string path = dir.file("tile.DT1");
    ASSERT_TRUE(writeFile(path, dtedBytes(grid)));
    ASSERT_TRUE(tile.loadTile(path));
    ASSERT_TRUE(tile.loadAllData());
}

std::array<int, 3> bytes(const unsigned char n[3])
{
    return {n[0], n[1], n[2]};
}

// The encoded normal of the plane rising by the given slopes (metres per
// metre) to the east and to the north.
std::array<int, 3> planeNormal(double east, double north)
{
    const double length = std::sqrt(1.0 + east * east + north * north);
    return {static_cast<int>((1.0 - east / length) * 127.5), static_cast<int>((1.0 - north / length) * 127.5),
            static_cast<int>((1.0 + 1.0 / length) * 127.5)};
}

void expectNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

} // namespace

TEST(TerrainTileAltitude, BilinearInsideAndAtTheEdges)
{
    // Positions in intervals from the origin (row, column) on the small grid.
    struct Case
    {
        const char* what;
        double row, column;
        bool inside;
        double height;
    };
    const Case cases[] = {
        {"on a sample", 1, 2, true, 212},
        {"on the origin", 0, 0, true, 0},
        {"inside a cell", 0.5, 1.5, true, 155.75},
        {"inside the last cell", 1.25, 2.5, true, 265.625},
        {"above the last row: north neighbours are the base", 2.5, 1.5, true, 147.5},
        {"beyond the last column: east neighbours are the base", 0.5, 3.5, true, 303.25},
        {"beyond both: the base sample", 2.25, 3.75, true, 326},
        {"just below the limit", 2.999, 0, true, 20},
        {"one interval north of the last row", 3, 1, false, 0},
        {"one interval east of the last column", 1, 4, false, 0},
        {"one interval south", -1, 1, false, 0},
        {"one interval west", 1, -1, false, 0},
        {"far off does not wrap onto the grid", 65536.5, 1, false, 0},
        {"far off west", 1, -65535.5, false, 0},
        {"not a number", NAN, 1, false, 0},
    };
    ScratchDir dir;
    TerrainTile tile;
    load(dir, smallDtedGrid(), tile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double h = -1;
        EXPECT_EQ(tile.getAltitude(10.0 + 0.125 * c.row, 20.0 + 0.25 * c.column, h), c.inside);
        EXPECT_DOUBLE_EQ(h, c.inside ? c.height : -1.0);
    }
}

TEST(TerrainTileAltitude, ExtrapolatesAcrossTheNearestEdgeOrCorner)
{
    struct Case
    {
        int row, column;
        double height;
    };
    const Case cases[] = {
        {1, 2, 212},      {0, 3, 300},      {2, 0, 20},
        {-1, 2, 188},     {-7, 2, 188},     {3, 2, 236},     {1, -1, -91},     {1, 4, 414},
        {-1, -1, -111},   {3, -1, -71},     {-1, 4, 388},    {3, 4, 440},      {-20, 20, 388},
    };
    ScratchDir dir;
    TerrainTile tile;
    EXPECT_EQ(tile.getAltitude(0, 0), 0.0);
    load(dir, smallDtedGrid(), tile);
    for (const Case& c : cases)
        EXPECT_EQ(tile.getAltitude(c.row, c.column), c.height) << c.row << ", " << c.column;
}

TEST(TerrainTileNormal, FlatTerrainPointsStraightUp)
{
    ScratchDir dir;
    TerrainTile tile;
    load(dir, dtedGrid(5 * 3600, 5 * 3600, 4, 4, 300, 300, [](int, int) { return 500; }), tile);
    tile.calcNormals();
    for (double f : {0.0, 0.3, 1.5, 2.99, 3.2}) {
        const double lat = 5.0 + f / 120.0;
        const double lon = 5.0 + std::min(f, 2.9) / 120.0;
        unsigned char n[3] = {};
        ASSERT_TRUE(tile.getNormal(lat, lon, n)) << f;
        EXPECT_EQ(bytes(n), (std::array<int, 3>{127, 127, 255}));
        ASSERT_TRUE(tile.getNormalOld(lat, lon, n)) << f;
        expectNear(bytes(n), {127, 127, 255}, 1);
    }
}

TEST(TerrainTileNormal, InclinedPlaneAtSixtyDegreesPairsEachSlopeWithItsSpacing)
{
    // Equal angular intervals at 60 degrees: an east-west spacing half the
    // north-south one, so a slope divided by the other direction's spacing
    // is off by a factor of two.
    const double east = 0.3;
    const double north = 0.1;
    ScratchDir dir;
    TerrainTile probe;
    load(dir, dtedGrid(60 * 3600, 10 * 3600, 9, 9, 300, 300, [](int, int) { return 0; }), probe);
    const double ew = probe.spacingEastWest();
    const double ns = probe.spacingNorthSouth();
    ASSERT_NEAR(ew, ns / 2, 1e-9);

    TerrainTile tile;
    load(dir, dtedGrid(60 * 3600, 10 * 3600, 9, 9, 300, 300,
                       [&](int r, int c) { return static_cast<int>(std::lround(east * ew * c + north * ns * r)); }),
         tile);
    tile.calcNormals();
    const std::array<int, 3> expected = planeNormal(east, north);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> within(0.0, 7.999);
    for (int i = 0; i < 50; ++i) {
        const double row = within(rng);
        const double column = within(rng);
        const double lat = 60.0 + row / 120.0;
        const double lon = 10.0 + column / 120.0;
        unsigned char n[3] = {};
        ASSERT_TRUE(tile.getNormal(lat, lon, n));
        expectNear(bytes(n), expected, 1);
        ASSERT_TRUE(tile.getNormalOld(lat, lon, n));
        expectNear(bytes(n), expected, 1);
    }
    // Above the last row both rows beyond the grid extrapolate to one value,
    // which bends the fit a little.
    unsigned char n[3] = {};
    ASSERT_TRUE(tile.getNormal(60.0 + 8.5 / 120.0, 10.0 + 4.5 / 120.0, n));
    expectNear(bytes(n), expected, 3);
    // On a sample and in the far corner, where the stored normals are copies.
    ASSERT_TRUE(tile.getNormalOld(60.0 + 2.0 / 120.0, 10.0 + 3.0 / 120.0, n));
    expectNear(bytes(n), expected, 1);
    ASSERT_TRUE(tile.getNormalOld(60.0 + 8.0 / 120.0, 10.0 + 7.99 / 120.0, n));
    expectNear(bytes(n), expected, 1);
}

TEST(TerrainTileNormal, OnlyInsideALoadedGrid)
{
    TerrainTile empty;
    unsigned char n[3] = {9, 9, 9};
    EXPECT_FALSE(empty.getNormal(10.1, 20.1, n));
    EXPECT_EQ(bytes(n), (std::array<int, 3>{0, 0, 0}));
    testing::internal::CaptureStdout();
    empty.calcNormals();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TerrainTile::calcNormals load failed\n");
    EXPECT_FALSE(empty.getNormalOld(10.1, 20.1, n));

    ScratchDir dir;
    TerrainTile tile;
    load(dir, smallDtedGrid(), tile);
    std::fill(n, n + 3, 9);
    EXPECT_FALSE(tile.getNormalOld(10.1, 20.1, n)) << "no stored normals yet";
    tile.calcNormals();
    // A row up to the last one, a column only up to the last but one.
    struct Case
    {
        double row, column;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true}, {2.5, 1, true}, {1, 2.9, true}, {1, 3, false}, {3, 1, false}, {-1, 1, false}, {1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
        std::fill(n, n + 3, 9);
        EXPECT_EQ(tile.getNormal(10.0 + 0.125 * c.row, 20.0 + 0.25 * c.column, n), c.inside);
        if (!c.inside) {
            EXPECT_EQ(bytes(n), (std::array<int, 3>{0, 0, 0}));
        }
        std::fill(n, n + 3, 9);
        EXPECT_EQ(tile.getNormalOld(10.0 + 0.125 * c.row, 20.0 + 0.25 * c.column, n), c.inside);
        if (c.inside) {
            EXPECT_GT(n[2], 128) << "points up";
        }
    }
}
