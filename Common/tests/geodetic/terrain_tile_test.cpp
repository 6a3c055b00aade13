// Terrain tiles read against GDAL's reading of the same files (DTED and
// zipped SRTM grids written by GDAL), and on small DTED files written field
// by field, where each shows one rule of the reader.
#include "Geodetic/TerrainTile.h"

#include "DtedWriter.h"
#include "TerrainPeers.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using ZOLT::Geodetic::TerrainTile;
using testing::HasSubstr;
using namespace terraintest;
using zolttest::ScratchDir;

namespace {

// Maps a fractional grid position to coordinates as origin plus index times interval, so row 0,
// column 0 is the origin corner. With origin 47 and interval 3/3600, row 1200 gives 47 + 1200 ×
// 3/3600 = 48.0.
LatLon samplePosition(const TerrainTile& tile, double row, double column)
{
    return {tile.latitudeOrigin() + row * tile.latitudeInterval(),
            tile.longitudeOrigin() + column * tile.longitudeInterval()};
}

// Every sample GDAL gives at the corners, along the edges and at the extra
// positions, and bilinear heights at random positions inside the grid.
void expectReadsAsGdalDoes(const TerrainTile& tile, const std::string& raster, const std::vector<LatLon>& extra)
{
    // These are doubles so that f × lastRow can be rounded to a whole index. For 1201 rows,
    // lastRow is 1200 and f = 0.25 picks row 300.
    const double lastRow = tile.rows() - 1.0;
    const double lastColumn = tile.columns() - 1.0;
    std::vector<LatLon> samples = extra;
    // Each fraction adds one point on each of the four edges, giving 16 edge samples after the
    // extras. f = 0 and f = 1 land on corners, so every corner is requested twice.
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
        samples.push_back(samplePosition(tile, std::round(f * lastRow), 0));
        samples.push_back(samplePosition(tile, std::round(f * lastRow), lastColumn));
        samples.push_back(samplePosition(tile, 0, std::round(f * lastColumn)));
        samples.push_back(samplePosition(tile, lastRow, std::round(f * lastColumn)));
    }
    // The loop pairs expected[i] with samples[i], so the helper must answer in request order, one
    // height per position.
    const std::vector<double> expected = gdalSamples(raster, samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A value no terrain has, so a call that returns true without writing h still fails the
        // comparison.
        double h = -1e9;
        EXPECT_TRUE(tile.getAltitude(samples[i].latitude, samples[i].longitude, h));
        EXPECT_NEAR(h, expected[i], 1e-6) << "sample at " << samples[i].latitude << " " << samples[i].longitude;
    }

    // The fixed seed gives the same 400 positions on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // uniform_real_distribution draws from the half-open range, so positions stay inside the grid
    // and never reach the last row or column exactly.
    std::uniform_real_distribution<double> row(0.0, lastRow);
    std::uniform_real_distribution<double> column(0.0, lastColumn);
    std::vector<LatLon> inside;
    for (int i = 0; i < 400; ++i)
        inside.push_back(samplePosition(tile, row(rng), column(rng)));
    const std::vector<double> bilinear = gdalBilinear(raster, inside);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        double h = -1e9;
        EXPECT_TRUE(tile.getAltitude(inside[i].latitude, inside[i].longitude, h));
        EXPECT_NEAR(h, bilinear[i], 1e-6) << "at " << inside[i].latitude << " " << inside[i].longitude;
    }
}

} // namespace

TEST(TerrainTileGdal, DtedLevelOneReadsAsGdalDoes)
{
    ScratchDir dir;
    const std::string path = makeGdalTile("dted", dir.path());
    TerrainTile tile;
    // loadTile reads the header only: loaded() stays false until loadAllData succeeds, yet the
    // grid geometry below is already known.
    ASSERT_TRUE(tile.loadTile(path));
    EXPECT_FALSE(tile.loaded());
    EXPECT_EQ(tile.kind(), TerrainTile::KindDted);
    EXPECT_EQ(tile.rows(), 1201u);
    EXPECT_EQ(tile.columns(), 1201u);
    EXPECT_DOUBLE_EQ(tile.latitudeOrigin(), 47.0);
    EXPECT_DOUBLE_EQ(tile.longitudeOrigin(), 11.0);
    // 1200 intervals of 3/3600 degree span exactly one degree, from 47 to 48.
    EXPECT_DOUBLE_EQ(tile.latitudeInterval(), 3.0 / 3600.0);
    EXPECT_DOUBLE_EQ(tile.spacingNorthSouth(), 92.6);
    // East-west spacing is the north-south spacing scaled by the cosine of the origin latitude:
    // 92.6 × cos 47° ≈ 63.15.
    EXPECT_NEAR(tile.spacingEastWest(), 92.6 * std::cos(47.0 * M_PI / 180.0), 1e-9);
    // The indices are the origin shifted onto the globe: 47 + 90 = 137 and 11 + 180 = 191.
    EXPECT_EQ(tile.latitudeIndex(), 137u);
    EXPECT_EQ(tile.longitudeIndex(), 191u);

    ASSERT_TRUE(tile.loadAllData());
    ASSERT_TRUE(tile.loaded());
    // The fixture's voids (GDAL row 100 from column 700) read as 0; the
    // south-west corner lies below sea level.
    const LatLon voidSample{48.0 - 100.0 / 1200.0, 11.0 + 700.0 / 1200.0};
    // Starting h at 1 means a void read that leaves h untouched fails the check for 0. The void
    // sample sits 100 rows south of the northern edge at 48, because GDAL counts rows from the
    // north.
    double h = 1;
    ASSERT_TRUE(tile.getAltitude(voidSample.latitude, voidSample.longitude, h));
    EXPECT_NEAR(h, 0.0, 1e-6);
    ASSERT_TRUE(tile.getAltitude(47.0, 11.0, h));
    EXPECT_LT(h, 0.0);
    expectReadsAsGdalDoes(tile, path, {voidSample});
}

TEST(TerrainTileGdal, ZippedSrtmOfBothSquareSizesReadsAsGdalDoes)
{
    struct Case
    {
        const char* size;
        const char* archive;
        std::uint32_t samples;
        double latitude, longitude, interval, spacing;
    };
    // The two square sizes differ threefold: intervals of 1/1200 and 1/3600 degree, and spacing
    // 92.6 against 92.6 / 3 ≈ 30.87.
    const Case cases[] = {
        {"1201", "N47E011.SRTMGL3.hgt.zip", 1201, 47, 11, 0.0008333333333333334, 92.60000000000001},
        {"3601", "N46E010.SRTMGL1.hgt.zip", 3601, 46, 10, 0.0002777777777777778, 30.866666666666667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        ScratchDir dir;
        const std::string raster = makeGdalTile("srtm", dir.path(), c.size);
        TerrainTile tile;
        // The origin and resolution come from the archive's name.
        ASSERT_TRUE(tile.loadTileHGT(dir.file(c.archive)));
        EXPECT_EQ(tile.kind(), TerrainTile::KindZippedHeights);
        EXPECT_DOUBLE_EQ(tile.latitudeOrigin(), c.latitude);
        EXPECT_DOUBLE_EQ(tile.longitudeOrigin(), c.longitude);
        EXPECT_FALSE(tile.isLowRes());
        ASSERT_TRUE(tile.loadAllData());
        EXPECT_EQ(tile.rows(), c.samples);
        EXPECT_EQ(tile.columns(), c.samples);
        // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, so the interval and spacing must match the
        // literals bit for bit.
        EXPECT_EQ(tile.latitudeInterval(), c.interval);
        EXPECT_EQ(tile.longitudeInterval(), c.interval);
        EXPECT_EQ(tile.spacingNorthSouth(), c.spacing);
        EXPECT_NEAR(tile.spacingEastWest(), c.spacing * std::cos(c.latitude * M_PI / 180.0), 1e-9);
        // The void GDAL wrote a third down, in the middle column.
        const double n = c.samples - 1.0;
        // For 1201 samples, floor(1201 / 3) = 400 rows down from the top: 47 + 1 − 400/1200 ≈
        // 47.667, with the longitude half a degree east.
        expectReadsAsGdalDoes(tile, raster, {{c.latitude + 1.0 - std::floor(c.samples / 3.0) / n, c.longitude + 0.5}});
    }
}

TEST(TerrainTileGdal, LowResolutionZipReadsAsGdalDoes)
{
    ScratchDir dir;
    const std::string raster = makeGdalTile("lowres", dir.path());
    TerrainTile tile;
    ASSERT_TRUE(tile.loadTileHGT(dir.file("W020N40.SRTMGL30.dem.zip")));
    EXPECT_TRUE(tile.isLowRes());
    ASSERT_TRUE(tile.loadAllDataHGT());
    // The origin −10 lies 50 degrees south of the N40 in the name. The spacing of 926 is ten times
    // that of the 3-second grids.
    EXPECT_EQ(tile.rows(), 6000u);
    EXPECT_EQ(tile.columns(), 4800u);
    EXPECT_EQ(tile.spacingNorthSouth(), 926.0);
    EXPECT_DOUBLE_EQ(tile.latitudeOrigin(), -10.0);
    EXPECT_DOUBLE_EQ(tile.longitudeOrigin(), -20.0);
    expectReadsAsGdalDoes(tile, raster, {samplePosition(tile, 5989, 10)});
}

TEST(TerrainTileName, OriginComesOnlyFromACornerBeforeAKnownProductWord)
{
    struct Case
    {
        const char* path;
        bool hasOrigin;
        std::uint32_t latitudeIndex, longitudeIndex;
        bool lowRes;
    };
    const Case cases[] = {
        {"/t/N47E011.SRTMGL1.hgt.zip", true, 137, 191, false},
        {"s47w011.SRTMGL3.hgt.zip", true, 43, 169, false},
        {"/t/W020N40.SRTMGL30.dem.zip", true, 80, 160, true},
        {"/t/e179s10.SRTMGL30.dem.zip", true, 30, 359, true},
        {"/t.d/x.y/N00E000.SRTMGL3.hgt.zip", true, 90, 180, false},
        // No usable corner: these must not become tile N00E000.
        {"/t/garbage.SRTMGL3.hgt.zip", false, 0, 0, false},
        {"/t/N4xE011.SRTMGL3.hgt.zip", false, 0, 0, false},
        {"/t/N47E011x.SRTMGL3.hgt.zip", false, 0, 0, false},
        {"/t/N47E011.SRTMGL2.hgt.zip", false, 0, 0, false},
        {"/t/N47E011.hgt.zip", false, 0, 0, false},
        {"/t/E020N40.SRTMGL3.hgt.zip", false, 0, 0, false},
        {"/t/N47E011.SRTMGL30.dem.zip", false, 0, 0, false},
        // Corners off the globe.
        {"/t/S95E011.SRTMGL3.hgt.zip", false, 0, 0, false},
        {"/t/N47E199.SRTMGL3.hgt.zip", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TerrainTile tile;
        // loadTileHGT returns true even when the name yields no origin; hasOrigin() tells the two
        // apart, and both indices then stay 0.
        EXPECT_TRUE(tile.loadTileHGT(c.path));
        EXPECT_EQ(tile.fileName(), c.path);
        EXPECT_EQ(tile.hasOrigin(), c.hasOrigin);
        EXPECT_EQ(tile.latitudeIndex(), c.latitudeIndex);
        EXPECT_EQ(tile.longitudeIndex(), c.longitudeIndex);
        EXPECT_EQ(tile.isLowRes(), c.lowRes);
        // Naming a tile never loads its data.
        EXPECT_FALSE(tile.loaded());
    }

    TerrainTile tile;
    // A name with no product word is refused outright: fileName stays empty and kind keeps its
    // default, KindDted.
    EXPECT_FALSE(tile.loadTileHGT("a.zip"));
    EXPECT_EQ(tile.fileName(), "");
    EXPECT_EQ(tile.kind(), TerrainTile::KindDted);
}
