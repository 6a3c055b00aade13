// The DTED reader on small files written field by field: how heights are
// stored and repaired, what the header gives, and how broken files are
// refused.
#include "Geodetic/TerrainTile.h"

#include "DtedWriter.h"
#include "TerrainPeers.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

using ZOLT::Geodetic::TerrainTile;
using testing::HasSubstr;
using namespace terraintest;
using zolttest::ScratchDir;

namespace {

// Samples of the loaded tile, column by column.
std::vector<int> samplesOf(const TerrainTile& tile)
{
    // Reads column by column, the order in which the DTED writer takes heights, so the result
    // compares directly with a grid's height list.
    std::vector<int> values;
    for (int c = 0; c < static_cast<int>(tile.columns()); ++c)
        for (int r = 0; r < static_cast<int>(tile.rows()); ++r)
            values.push_back(static_cast<int>(tile.getAltitude(r, c)));
    return values;
}

} // namespace

TEST(TerrainTileDted, HeightsAreSignedMagnitudeWithVoidsZeroedAndStepsRepaired)
{
    // Each column of the file, then what the tile holds. A sample equal to
    // the one before it moves to the middle of its neighbours; a repaired
    // sample takes part in the next comparison; the first and last sample of
    // a column stay, and nothing reaches into the next column.
    struct Case
    {
        const char* what;
        std::vector<int> file;
        std::vector<int> held;
    };
    // Traces: in "step repaired" the second 100 equals the first and becomes (100 + 104) / 2 =
    // 102. In "repair feeds the next comparison" the second 10 becomes (10 + 10) / 2 = 10, and the
    // third equals that and becomes (10 + 20) / 2 = 15. -32767 and -9001 read as 0, while -9000 is
    // kept.
    const std::vector<Case> cases = {
        {"step repaired", {100, 100, 104, 110, 120}, {100, 102, 104, 110, 120}},
        {"step down", {100, 100, 95, 90, 80}, {100, 97, 95, 90, 80}},
        {"repair feeds the next comparison", {10, 10, 10, 20, 30}, {10, 10, 15, 20, 30}},
        {"flat column unchanged", {7, 7, 7, 7, 7}, {7, 7, 7, 7, 7}},
        {"last sample unchanged", {1, 2, 3, 9, 9}, {1, 2, 3, 9, 9}},
        {"first sample unchanged", {15, 15, 19, 20, 21}, {15, 17, 19, 20, 21}},
        {"negative heights", {-5, -1, 0, 1, 32767}, {-5, -1, 0, 1, 32767}},
        {"voids read as 0", {-32767, 5, -9001, -9000, 6}, {0, 5, 0, -9000, 6}},
        {"voids then a step", {-32767, 0, 8, 9, 10}, {0, 4, 8, 9, 10}},
    };
    // One column per case with five rows each, so all cases share one file. The origin is 33.5S
    // 151E, given in arc seconds.
    DtedGrid grid;
    grid.rows = 5;
    grid.columns = static_cast<int>(cases.size());
    grid.latitudeSeconds = -33 * 3600 - 30 * 60;
    grid.longitudeSeconds = 151 * 3600;
    std::vector<int> held;
    for (const Case& c : cases) {
        grid.heights.insert(grid.heights.end(), c.file.begin(), c.file.end());
        held.insert(held.end(), c.held.begin(), c.held.end());
    }
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("t.DT1"), dtedBytes(grid)));
    TerrainTile tile;
    ASSERT_TRUE(tile.loadTile(dir.file("t.DT1")));
    ASSERT_TRUE(tile.loadAllDataDTED());
    const std::vector<int> read = samplesOf(tile);
    ASSERT_EQ(read.size(), held.size());
    // Each case's five samples follow the previous case's, in the column order that samplesOf
    // reads.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(std::vector<int>(read.begin() + 5 * i, read.begin() + 5 * i + 5), cases[i].held) << cases[i].what;
}

TEST(TerrainTileDted, HeaderGivesOriginIntervalsAndSpacings)
{
    struct Case
    {
        int latitudeSeconds, longitudeSeconds, latitudeTenths, longitudeTenths;
        double latitude, longitude;
        std::uint32_t latitudeIndex, longitudeIndex;
    };
    // In the second case, 33°30'36"S is -33.51 and 70°0'15"W is about -70.0042. The latitude index
    // is floor(-33.51) + 90 = 56 and the longitude index is floor(-70.0042) + 180 = 109. Intervals
    // are in tenths of an arc second, so 30 is 3 seconds.
    const Case cases[] = {
        {47 * 3600, 11 * 3600, 30, 30, 47.0, 11.0, 137, 191},
        {-(33 * 3600 + 30 * 60 + 36), -(70 * 3600 + 15), 30, 60, -(33.5 + 0.01), -(70.0 + 15.0 / 3600), 56, 109},
        {60 * 3600, -180 * 3600, 30, 60, 60.0, -180.0, 150, 0},
        {-90 * 3600, 179 * 3600, 300, 600, -90.0, 179.0, 0, 359},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latitude);
        const DtedGrid g = dtedGrid(c.latitudeSeconds, c.longitudeSeconds, 3, 2, c.latitudeTenths, c.longitudeTenths,
                                    [](int r, int col) { return r + 10 * col; });
        ASSERT_TRUE(writeFile(dir.file("h.DT1"), dtedBytes(g)));
        TerrainTile tile;
        ASSERT_TRUE(tile.loadTile(dir.file("h.DT1")));
        // loadTile reads only the header: the origin is known, but no samples are held until
        // loadAllData.
        EXPECT_TRUE(tile.hasOrigin());
        EXPECT_FALSE(tile.loaded());
        EXPECT_NEAR(tile.latitudeOrigin(), c.latitude, 1e-12);
        EXPECT_NEAR(tile.longitudeOrigin(), c.longitude, 1e-12);
        EXPECT_EQ(tile.rows(), 3u);
        EXPECT_EQ(tile.columns(), 2u);
        EXPECT_DOUBLE_EQ(tile.latitudeInterval(), c.latitudeTenths / 36000.0);
        EXPECT_DOUBLE_EQ(tile.longitudeInterval(), c.longitudeTenths / 36000.0);
        // Spacings convert degrees to metres at 60 nautical miles of 1852 m per degree, with
        // east-west narrowed by the cosine of the origin latitude.
        EXPECT_DOUBLE_EQ(tile.spacingNorthSouth(), c.latitudeTenths / 36000.0 * 60 * 1852);
        EXPECT_NEAR(tile.spacingEastWest(), c.longitudeTenths / 36000.0 * 60 * 1852 * std::cos(c.latitude * M_PI / 180),
                    1e-9);
        EXPECT_EQ(tile.latitudeIndex(), c.latitudeIndex);
        EXPECT_EQ(tile.longitudeIndex(), c.longitudeIndex);
    }
}

TEST(TerrainTileDted, BrokenFilesAreRefusedWithTheReason)
{
    const std::string good = dtedBytes(smallDtedGrid());
    // Copies the good file and overwrites one field in place, so each case breaks exactly one
    // thing.
    auto patched = [&good](std::size_t at, const std::string& field) { return std::string(good).replace(at, field.size(), field); };
    struct Case
    {
        const char* what;
        std::string bytes;
        bool headerAccepted;
        const char* reason;
    };
    // The first eleven cases fail in the header, so loadTile returns false and no origin is set.
    // The last four pass the header, but the data is shorter than the declared rows and columns
    // need, so only the load fails.
    const Case cases[] = {
        {"empty file", "", false, "header cut short"},
        {"header cut short", good.substr(0, 2000), false, "header cut short"},
        {"a single row", patched(kDtedRowsOffset, "0001"), false, "rows or columns"},
        {"no columns", patched(kDtedColumnsOffset, "0000"), false, "rows or columns"},
        {"negative rows", patched(kDtedRowsOffset, "-004"), false, "rows or columns"},
        {"columns not a number", patched(kDtedColumnsOffset, "ABCD"), false, "rows or columns"},
        {"rows beyond any DTED level", patched(kDtedRowsOffset, "3602"), false, "rows or columns"},
        {"zero latitude interval", patched(kDtedLatitudeIntervalOffset, "0000"), false, "interval"},
        {"zero longitude interval", patched(kDtedLongitudeIntervalOffset, "0000"), false, "interval"},
        {"latitude beyond the pole", patched(kDtedLatitudeOffset, "0950000N"), false, "origin"},
        {"longitude beyond the date line", patched(kDtedLongitudeOffset, "1800000E"), false, "origin"},
        {"header only", good.substr(0, kDtedHeaderBytes), true, "ends before"},
        {"data cut by one byte", good.substr(0, good.size() - 1), true, "ends before"},
        {"more columns declared than stored", patched(kDtedColumnsOffset, "0005"), true, "ends before"},
        {"longer columns declared than stored", patched(kDtedRowsOffset, "0004"), true, "ends before"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("broken.DT1");
        ASSERT_TRUE(writeFile(path, c.bytes));
        TerrainTile tile;
        testing::internal::CaptureStdout();
        const bool registered = tile.loadTile(path);
        // The load is tried even after a refused header, and it must fail too.
        const bool loaded = tile.loadAllDataDTED();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(registered, c.headerAccepted);
        EXPECT_EQ(tile.hasOrigin(), c.headerAccepted);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(tile.loaded());
        // Every refused file ends with openFailed set, whichever step refused it.
        EXPECT_TRUE(tile.openFailed());
        EXPECT_THAT(out, HasSubstr("could not read data file <" + path + ">"));
        EXPECT_THAT(out, HasSubstr(c.reason));
        // A refused tile answers nothing: positional queries fail and a grid sample reads 0.
        double h = 0;
        unsigned char n[3] = {1, 1, 1};
        EXPECT_FALSE(tile.getAltitude(10.1, 20.1, h));
        EXPECT_FALSE(tile.getNormal(10.1, 20.1, n));
        EXPECT_EQ(tile.getAltitude(1, 1), 0.0);
    }
}

TEST(TerrainTileDted, FileThatDoesNotOpenIsNotTriedAgain)
{
    ScratchDir dir;
    const std::string path = dir.file("late.DT1");
    TerrainTile tile;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tile.loadTile(path));
    EXPECT_FALSE(tile.loadAllDataDTED());
    // Each of the two calls prints its own message.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "could not open data file <" + path + ">\ncould not open data file <" + path + ">\n");
    EXPECT_TRUE(tile.openFailed());
    EXPECT_FALSE(tile.hasOrigin());

    // The file appearing later does not bring the tile back.
    ASSERT_TRUE(writeFile(path, dtedBytes(smallDtedGrid())));
    // openFailed stays set, so the file written now is not read.
    EXPECT_FALSE(tile.loadAllData());
    EXPECT_FALSE(tile.loaded());

    // A directory under a tile's name is no file to read.
    ASSERT_EQ(mkdir(dir.file("dir.DT1").c_str(), 0755), 0);
    TerrainTile other;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(other.loadTile(dir.file("dir.DT1")));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("could not open data file"));
}

TEST(TerrainTileDted, ClearedTileKeepsItsGeometryAndLoadsAgain)
{
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("t.DT1"), dtedBytes(smallDtedGrid())));
    TerrainTile tile;
    ASSERT_TRUE(tile.loadTile(dir.file("t.DT1")));
    ASSERT_TRUE(tile.loadAllData());
    const std::vector<int> first = samplesOf(tile);
    EXPECT_EQ(first, smallDtedGrid().heights);
    // Normals are computed here so that clear has stored normals to drop; getNormalOld fails
    // afterwards.
    tile.calcNormals();

    // Clearing drops samples and normals but keeps the header, so rows and origin are still known
    // and a later loadAllData reads the same samples again.
    EXPECT_TRUE(tile.clear());
    EXPECT_FALSE(tile.loaded());
    unsigned char n[3];
    EXPECT_FALSE(tile.getNormalOld(10.1, 20.1, n));
    EXPECT_EQ(tile.rows(), 3u);
    EXPECT_DOUBLE_EQ(tile.latitudeOrigin(), 10.0);

    ASSERT_TRUE(tile.loadAllData());
    EXPECT_EQ(samplesOf(tile), first);
}

TEST(TerrainTileDted, FieldReaders)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // Laid out for the reads below: a five-byte string field, a three-byte number, a two-byte
    // short, then one spare byte.
    const unsigned char bytes[] = {'A', 'B', 0, 'C', 'D', 0x01, 0x02, 0x03, 0x12, 0x34, 0xAB};
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::rewind(f);

    std::string text = "old";
    EXPECT_TRUE(TerrainTile::readString(f, text, 5));
    EXPECT_EQ(text, std::string("AB\0\0\0", 5));    // up to the NUL, padded to the field's size
    int value = -1;
    EXPECT_TRUE(TerrainTile::readBinary(f, value, 3));
    EXPECT_EQ(value, 0x030201);                     // file order into the low bytes
    short s = 0;
    // The short overload takes its first byte as the high one, unlike the sized read above: 0x12
    // 0x34 gives 0x1234.
    EXPECT_TRUE(TerrainTile::readBinary(f, s));
    EXPECT_EQ(s, 0x1234);

    text = "kept";
    EXPECT_FALSE(TerrainTile::readString(f, text, 2));   // one byte left
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(TerrainTile::readString(f, text, -1));
    // A five-byte read is refused and value is zeroed. The following one-byte read still finds
    // 0xAB, so the failed reads left that byte in the file.
    EXPECT_FALSE(TerrainTile::readBinary(f, value, 5));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(TerrainTile::readBinary(f, value, 1));
    EXPECT_EQ(value, 0xAB);
    // At the end of the file the short read fails.
    EXPECT_FALSE(TerrainTile::readBinary(f, s));
    std::fclose(f);

    unsigned char pair[2] = {0x01, 0xFE};
    // Exchanges the two bytes in place.
    TerrainTile::swap2(pair);
    EXPECT_EQ(pair[0], 0xFE);
    EXPECT_EQ(pair[1], 0x01);
}

TEST(TerrainTileZip, MissingOrWrongSizedArchiveIsTriedAgainSilently)
{
    ScratchDir dir;
    const std::string path = dir.file("N10E020.SRTMGL3.hgt.zip");
    const std::string entry = dir.file("N10E020.hgt");
    TerrainTile tile;
    // loadTileHGT succeeds with no file present. The missing archive makes the load fail without a
    // message and without setting openFailed, so the tile is tried again later.
    ASSERT_TRUE(tile.loadTileHGT(path));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tile.loadAllData());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(tile.openFailed());

    // One sample short of a 1201 x 1201 grid.
    std::string heights(1201 * 1201 * 2 - 2, '\0');
    // An archive one sample short is refused as well, again leaving the tile free to retry.
    ASSERT_TRUE(zipSingleEntry(path, entry, heights));
    EXPECT_FALSE(tile.loadAllData());
    EXPECT_FALSE(tile.loaded());

    // The whole grid: the file's first value is the north-west sample, its
    // last row the tile's first row.
    heights += std::string(2, '\0');
    heights[0] = 0x01;                      // north-west: 0x0102
    heights[1] = 0x02;
    heights[1200 * 1201 * 2] = '\xFF';      // south-west: -2
    heights[1200 * 1201 * 2 + 1] = '\xFE';
    heights[heights.size() - 2] = '\x80';   // south-east: void
    ASSERT_TRUE(zipSingleEntry(path, entry, heights));
    ASSERT_TRUE(tile.loadAllData());
    // Heights are big-endian: 0x01 0x02 is 258, 0xFF 0xFE is -2, and the 0x80 0x00 void reads as
    // 0. Tile row 0 is the file's last row, so -2 sits at (0, 0) and 258 at (1200, 0).
    EXPECT_EQ(tile.getAltitude(0, 0), -2.0);
    EXPECT_EQ(tile.getAltitude(1200, 0), 258.0);
    EXPECT_EQ(tile.getAltitude(0, 1200), 0.0);
    double h = 0;
    // The north-west sample lies at 11N 20E, one degree north of the origin in the archive's name.
    EXPECT_TRUE(tile.getAltitude(11.0, 20.0, h));
    EXPECT_EQ(h, 258.0);
}
