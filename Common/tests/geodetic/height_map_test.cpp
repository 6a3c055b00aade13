// The height map over trees of terrain tiles: answers against GDAL's reading
// of each tile, the scan on its own thread, tile selection and the load
// order that bounds how many tiles hold their samples.
#include "Geodetic/HeightMap.h"

#include "DtedWriter.h"
#include "FileSystem/Directory.h"
#include "TerrainPeers.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>

using ZOLT::Geodetic::HeightMap;
using ZOLT::Geodetic::TerrainTile;
using testing::HasSubstr;
using namespace terraintest;
using zolttest::ScratchDir;

namespace {

// Normal the map hands back when no tile answers. It differs by one from the {127, 127, 255} that
// a loaded flat tile gives, so the tests can tell a fallback from a real answer.
const std::array<int, 3> kFlat = {128, 128, 255};

// Widens the three normal bytes to ints so that EXPECT_EQ compares and prints them as numbers
// rather than as characters.
std::array<int, 3> bytes(const unsigned char n[3])
{
    return {n[0], n[1], n[2]};
}

// A DTED tile of one height over the whole degree square at (lat, lon):
// 5 x 5 samples a quarter degree apart.
std::string constantDted(int latitude, int longitude, int height)
{
    // The origin is given in arc seconds and both intervals in tenths of a second. 9000 tenths is
    // 900 seconds, a quarter degree, so the four intervals between five samples span the full
    // degree and every position inside it gets the one height.
    return dtedBytes(dtedGrid(latitude * 3600, longitude * 3600, 5, 5, 9000, 9000, [=](int, int) { return height; }));
}

void put(const std::string& path, const std::string& bytes)
{
    // The parent folder is made first because most tests place tiles in subfolders such as
    // "e020/n10.DT1", which is also how the scan's descent into subdirectories is exercised.
    ASSERT_TRUE(ZOLT::FileSystem::Directory::createDirectoryRecursive(ZOLT::FileSystem::Directory::extractPathFomFile(path)));
    ASSERT_TRUE(writeFile(path, bytes));
}

// Waits for the scan with a bound generous enough for a loaded machine.
bool waitUntilReady(const HeightMap& map)
{
    // Polls every millisecond. Calling ready() once more after the loop makes a timeout come back
    // as false, so the caller's ASSERT fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!map.ready() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return map.ready();
}

void scan(HeightMap& map, const std::string& path)
{
    // The path has to be set before loadData, which starts the scan on its own thread and returns
    // at once; queries answer from the tiles only after ready() turns true.
    map.setDataPath(path);
    ASSERT_TRUE(map.loadData());
    ASSERT_TRUE(waitUntilReady(map));
}

std::vector<std::string> threadNames()
{
    std::vector<std::string> names;
    // Each entry under /proc/self/task is a thread of this process, and its comm file holds the
    // thread's name. If the folder cannot be opened, the loop does not run and the list stays
    // empty.
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* e = tasks ? readdir(tasks) : nullptr) {
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        // Entries whose comm cannot be read add no name.
        if (std::getline(comm, name))
            names.push_back(name);
    }
    if (tasks)
        closedir(tasks);
    return names;
}

// Random positions inside [lat, lat + 1) x [lon, lon + 1).
std::vector<LatLon> positionsIn(double latitude, double longitude, int count, unsigned seed)
{
    // A fixed seed gives the same positions on every run. Keeping each fraction 0.001 away from
    // the edges keeps positions off the whole degrees, which belong to the neighbouring tile.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> f(0.001, 0.999);
    std::vector<LatLon> list;
    for (int i = 0; i < count; ++i)
        list.push_back({latitude + f(rng), longitude + f(rng)});
    return list;
}

void expectHeights(HeightMap& map, const std::vector<LatLon>& positions, const std::vector<double>& expected,
                   bool lowResOnly)
{
    // Queries with load set, so tiles are read on demand. The message names the position when a
    // height differs from GDAL's by more than 1e-6.
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(map.getAltitude(positions[i].latitude, positions[i].longitude, true, lowResOnly), expected[i], 1e-6)
            << positions[i].latitude << " " << positions[i].longitude;
}

} // namespace

TEST(HeightMapGdal, AnswersFromTheTileOfEachPositionAsGdalReadsIt)
{
    ScratchDir dir;
    // Three folders under one root: the map must find the tiles in each while being given only the
    // root.
    for (const char* folder : {"dted", "srtm", "low"})
        ASSERT_TRUE(ZOLT::FileSystem::Directory::createDirectoryRecursive(dir.file(folder)));
    // The expected heights come from GDAL reading these same files, so the map is checked against
    // a separate reader rather than against numbers written into the test.
    const std::string dted = makeGdalTile("dted", dir.file("dted"));
    const std::string srtm = makeGdalTile("srtm", dir.file("srtm"), "1201 39 10");
    const std::string lowRes = makeGdalTile("lowres", dir.file("low"));
    HeightMap map;
    scan(map, dir.path());

    const std::vector<LatLon> inDted = positionsIn(47, 11, 100, 1);
    expectHeights(map, inDted, gdalBilinear(dted, inDted), false);
    const std::vector<LatLon> inSrtm = positionsIn(39, 10, 100, 2);
    expectHeights(map, inSrtm, gdalBilinear(srtm, inSrtm), false);
    // Where no one-degree tile lies, and wherever only the low-resolution
    // tiles are asked, the 30 arc-second tile answers.
    std::vector<LatLon> inLowRes = positionsIn(5, -15, 50, 3);
    // These positions lie inside the SRTM square. With lowResOnly set, they must still be answered
    // by the 30 arc-second tile.
    const std::vector<LatLon> more = positionsIn(39, 10, 50, 4);
    inLowRes.insert(inLowRes.end(), more.begin(), more.end());
    expectHeights(map, inLowRes, gdalBilinear(lowRes, inLowRes), true);
    const std::vector<LatLon> elsewhere = positionsIn(30, 0, 50, 5);
    // No one-degree tile covers 30N 0E, so even without lowResOnly the map falls back to the
    // low-resolution tile.
    expectHeights(map, elsewhere, gdalBilinear(lowRes, elsewhere), false);

    // A whole degree belongs to the tile whose origin it is.
    EXPECT_NEAR(map.getAltitude(47.0, 11.0, true, false), gdalSamples(dted, {{47.0, 11.0}})[0], 1e-6);
    EXPECT_EQ(map.getAltitude(48.0, 11.5, true, false), 0.0) << "48N is the next tile's, and there is none";

    // The normal is the selected tile's own.
    TerrainTile tile;
    // The tile is loaded on its own to give the normal the map should report for positions in its
    // square.
    ASSERT_TRUE(tile.loadTile(dted));
    ASSERT_TRUE(tile.loadAllData());
    for (const LatLon& p : positionsIn(47, 11, 20, 6)) {
        unsigned char expected[3];
        unsigned char n[3];
        ASSERT_TRUE(tile.getNormal(p.latitude, p.longitude, expected));
        EXPECT_TRUE(map.getNormal(p.latitude, p.longitude, true, false, n));
        EXPECT_EQ(bytes(n), bytes(expected));
    }
    // No tile at all: height 0 and the flat normal.
    unsigned char n[3] = {};
    EXPECT_EQ(map.getAltitude(60.5, 100.5, true, false), 0.0);
    // After a scan, a position with no tile still gives true and the flat normal; before any scan
    // the same call gives false.
    EXPECT_TRUE(map.getNormal(60.5, 100.5, true, false, n));
    EXPECT_EQ(bytes(n), kFlat);
}

TEST(HeightMapThread, AnswersNothingUntilTheScanHasFinished)
{
    ScratchDir dir;
    put(dir.file("e020/n10.DT1"), constantDted(10, 20, 77));
    HeightMap map;
    // Before any scan the map answers height 0 and getNormal fails, yet it still fills in the flat
    // normal.
    unsigned char n[3] = {};
    EXPECT_EQ(map.getAltitude(10.5, 20.5, true, false), 0.0);
    EXPECT_FALSE(map.getNormal(10.5, 20.5, true, false, n));
    EXPECT_EQ(bytes(n), kFlat);

    // The scan prints before it registers anything: holding the lock of
    // standard output keeps it there.
    flockfile(stdout);
    map.setDataPath(dir.path());
    const bool started = map.loadData();
    // The scan thread must already exist here, even though it is held before registering any tile.
    const std::vector<std::string> names = threadNames();
    const bool readyWhileHeld = map.ready();
    const double height = map.getAltitude(10.5, 20.5, true, false);
    const bool normal = map.getNormal(10.5, 20.5, true, false, n);
    // No tile can be selected while the scan is still running.
    const bool selected = map.getCurrentTile(10.5, 20.5, true);
    const bool again = map.loadData();
    // The path is changed mid-scan. The 77 read after the wait shows that the running scan kept
    // the folder it started with.
    map.setDataPath(dir.file("elsewhere"));
    funlockfile(stdout);

    ASSERT_TRUE(started);
    // Linux keeps at most 15 characters of a thread's name in comm, so only that prefix of
    // kThreadName can be found.
    EXPECT_THAT(names, testing::Contains(std::string(HeightMap::kThreadName).substr(0, 15)));
    EXPECT_FALSE(readyWhileHeld);
    EXPECT_EQ(height, 0.0);
    EXPECT_FALSE(normal);
    EXPECT_EQ(bytes(n), kFlat);
    EXPECT_FALSE(selected);
    EXPECT_FALSE(again) << "a second scan while one runs";

    ASSERT_TRUE(waitUntilReady(map));
    EXPECT_EQ(map.getAltitude(10.5, 20.5, true, false), 77.0) << "the path was not changed under the scan";
}

TEST(HeightMapThread, DestructorWaitsForTheScan)
{
    ScratchDir dir;
    // Tile i lies at latitude i % 60 and longitude i / 60, giving 120 distinct squares and enough
    // work that the scan is likely still running when the map is destroyed.
    const int tiles = 120;
    for (int i = 0; i < tiles; ++i)
        put(dir.file("t/" + std::to_string(i) + ".DT1"), constantDted(i % 60, i / 60, i));
    testing::internal::CaptureStdout();
    {
        HeightMap map;
        map.setDataPath(dir.path());
        ASSERT_TRUE(map.loadData());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    int registered = 0;
    // Counts the registration lines. Stepping one past each match keeps the same line from being
    // counted twice.
    for (std::string::size_type at = 0; (at = out.find("read DT File", at)) != std::string::npos; ++at)
        ++registered;
    EXPECT_EQ(registered, tiles);
}

TEST(HeightMapThread, ASecondScanStartsAfresh)
{
    ScratchDir first;
    ScratchDir second;
    put(first.file("a.DT1"), constantDted(10, 20, 77));
    put(second.file("b.DT1"), constantDted(30, 40, 5));
    HeightMap map;
    scan(map, first.path());
    EXPECT_EQ(map.getAltitude(10.5, 20.5, true, false), 77.0);
    // Rescanning with the second folder drops the first folder's tile: 10.5N 20.5E answers 0
    // afterwards instead of 77.
    scan(map, second.path());
    EXPECT_EQ(map.getAltitude(10.5, 20.5, true, false), 0.0);
    EXPECT_EQ(map.getAltitude(30.5, 40.5, true, false), 5.0);
}

TEST(HeightMapScan, LaterFileOfOneKeyWinsAndOnlyTileFilesCount)
{
    ScratchDir dir;
    // Both files hold the square 10N 20E. The height 2 read later shows that the copy under b is
    // the one kept.
    put(dir.file("b/x.DT1"), constantDted(10, 20, 2));
    put(dir.file("a/x.DT1"), constantDted(10, 20, 1));
    // A stray zip whose name could read as N00E000 must not shadow it.
    ASSERT_TRUE(zipSingleEntry(dir.file("N00E000.SRTMGL3.hgt.zip"), dir.file("N00E000.hgt"), constantSrtmGrid(500)));
    ASSERT_TRUE(zipSingleEntry(dir.file("stray.SRTMGL3.hgt.zip"), dir.file("stray.hgt"), constantSrtmGrid(9)));
    // Other names are no tiles: the suffix is ".DT1" in this case only.
    put(dir.file("c/lower.dt1"), constantDted(20, 20, 3));
    put(dir.file("c/n20.DT1.bak"), constantDted(20, 20, 3));
    put(dir.file("c.d/noext"), constantDted(20, 20, 3));
    std::string broken = constantDted(21, 20, 4);
    // A rows field of one is refused by the header check, so the broken file is reported and its
    // square stays empty.
    put(dir.file("c/broken.DT1"), broken.replace(kDtedRowsOffset, 4, "0001"));

    HeightMap map;
    testing::internal::CaptureStdout();
    scan(map, dir.path());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("basePath <" + dir.path() + "> size 10\n"));
    EXPECT_THAT(out, HasSubstr("read DT File <" + dir.file("a/x.DT1") + "> 10 20 0x6400c8 size 1\n"));
    EXPECT_THAT(out, HasSubstr("read DT File <" + dir.file("b/x.DT1") + "> 10 20 0x6400c8 size 2\n"));
    EXPECT_THAT(out, HasSubstr("could not read data file <" + dir.file("c/broken.DT1") + ">"));
    EXPECT_THAT(out, HasSubstr("no tile origin in the name of <" + dir.file("stray.SRTMGL3.hgt.zip") + ">"));

    EXPECT_EQ(map.getAltitude(10.5, 20.5, true, false), 2.0);
    EXPECT_EQ(map.getAltitude(0.5, 0.5, true, false), 500.0);
    // None of the three misnamed files registered its square.
    EXPECT_EQ(map.getAltitude(20.5, 20.5, true, false), 0.0);
    EXPECT_EQ(map.getAltitude(21.5, 20.5, true, false), 0.0);
}

TEST(HeightMapScan, UnreadableDirectoryGivesAReadyEmptyMap)
{
    ScratchDir dir;
    HeightMap map;
    // A folder that does not exist still ends the scan with ready() true, leaving an empty map.
    scan(map, dir.file("missing"));
    unsigned char n[3] = {};
    EXPECT_EQ(map.getAltitude(10.5, 20.5, true, false), 0.0);
    EXPECT_TRUE(map.getNormal(10.5, 20.5, true, false, n));
    EXPECT_EQ(bytes(n), kFlat);
}

TEST(HeightMapSelect, TileLeftUnloadedAnswersNothingUntilAskedWithLoad)
{
    ScratchDir dir;
    put(dir.file("n10e010.DT1"), constantDted(10, 10, 77));
    const std::string lowRes = makeGdalTile("lowres", dir.path());
    HeightMap map;
    scan(map, dir.path());

    // Without load the square tile is selected but not read, and the
    // low-resolution tile is not asked instead.
    unsigned char n[3] = {};
    // Without load, the square tile is selected but its samples are not read, so getCurrentTile
    // fails.
    EXPECT_FALSE(map.getCurrentTile(10.5, 10.5, false));
    EXPECT_EQ(map.getAltitude(10.5, 10.5, false, false), 0.0);
    EXPECT_FALSE(map.getNormal(10.5, 10.5, false, false, n));
    EXPECT_EQ(bytes(n), kFlat);
    // The same square asked with load reads it.
    EXPECT_EQ(map.getAltitude(10.5, 10.5, true, false), 77.0);
    // Once loaded, the tile answers even when asked without load. A flat loaded tile gives {127,
    // 127, 255} rather than kFlat.
    EXPECT_TRUE(map.getNormal(10.5, 10.5, false, false, n));
    EXPECT_EQ(bytes(n), (std::array<int, 3>{127, 127, 255}));

    // With lowResOnly set and load off, the low-resolution tile has not been read yet, so nothing
    // answers.
    EXPECT_EQ(map.getAltitude(10.5, 10.5, false, true), 0.0);
    const double expected = gdalBilinear(lowRes, {{10.5, 10.5}})[0];
    EXPECT_NE(expected, 0.0);
    EXPECT_NEAR(map.getAltitude(10.5, 10.5, true, true), expected, 1e-6);
    // The low-resolution tile of 39.5N 10.2E has its origin at 10S 20W.
    EXPECT_EQ(HeightMap::lowResKey(39.5, 10.2), 80u << 16 | 160u);
    EXPECT_NEAR(map.getAltitude(39.5, 10.2, false, true), gdalBilinear(lowRes, {{39.5, 10.2}})[0], 1e-6);
}

TEST(HeightMapSelect, KeysOfPositions)
{
    struct Case
    {
        double latitude, longitude;
        std::uint32_t square, lowRes;
    };
    // Low-resolution bands start at latitudes -60, -10 and 40 and at every
    // 40 degrees of longitude from -180; a whole degree less 1e-7 still
    // counts as that degree.
    const Case cases[] = {
        {47.5, 11.5, 137u << 16 | 191u, 130u << 16 | 160u},
        {48.0, 11.0, 138u << 16 | 191u, 130u << 16 | 160u},
        {47.9999999, 10.9999999, 138u << 16 | 191u, 130u << 16 | 160u},
        {39.5, 10.2, 129u << 16 | 190u, 80u << 16 | 160u},
        {-10.0, -180.0, 80u << 16 | 0u, 80u << 16 | 0u},
        {-60.0, 179.9, 30u << 16 | 359u, 30u << 16 | 320u},
        {-0.5, -0.5, 89u << 16 | 179u, 80u << 16 | 160u},
        {std::nan(""), 0.0, 0xFFFFu << 16 | 180u, 65530u << 16 | 160u},
        {-95.0, 0.0, 0xFFFFu << 16 | 180u, 65530u << 16 | 160u},
    };
    // The square key is (degree + 90) << 16 | (degree + 180), so 47.5, 11.5 gives 137, 191. The
    // low-resolution key uses the band's south-west corner the same way, so -60, 179.9 gives 30,
    // 140 + 180. A latitude that is NaN or below -90 gives fixed latitude indices, while the
    // longitude index is still computed.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude);
        EXPECT_EQ(HeightMap::squareKey(c.latitude, c.longitude), c.square);
        EXPECT_EQ(HeightMap::lowResKey(c.latitude, c.longitude), c.lowRes);
    }
}

TEST(HeightMapCache, EvictsTheSquareTileLoadedLongestAgo)
{
    // 301 tiles, each of its own height; one of them cannot be read, and
    // counts all the same.
    ScratchDir dir;
    std::vector<LatLon> centre;
    for (int i = 0; i < 301; ++i) {
        // Twenty squares per degree of latitude: tile i sits at i / 20 N, i % 20 E and holds
        // height i + 1, so each answer names its tile.
        const int lat = i / 20;
        const int lon = i % 20;
        std::string bytes = constantDted(lat, lon, i + 1);
        if (i == 150)
            bytes.resize(bytes.size() - 10);
        put(dir.file("t/" + std::to_string(i) + ".DT1"), bytes);
        centre.push_back({lat + 0.5, lon + 0.5});
    }
    HeightMap map;
    testing::internal::CaptureStdout();
    scan(map, dir.path());
    // Loads tiles 0 to 299 in order. The failed tile 150 takes a place like the rest, so 300 tiles
    // are now held.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(map.getAltitude(centre[i].latitude, centre[i].longitude, true, false), i == 150 ? 0.0 : i + 1.0);
    // Discards the captured read messages.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(map.getAltitude(centre[0].latitude, centre[0].longitude, false, false), 1.0) << "300 tiles stay";

    // Loading tile 300 goes one past the limit and clears tile 0, the one loaded longest ago,
    // while tile 1 stays.
    EXPECT_EQ(map.getAltitude(centre[300].latitude, centre[300].longitude, true, false), 301.0);
    EXPECT_EQ(map.getAltitude(centre[0].latitude, centre[0].longitude, false, false), 0.0) << "the first is cleared";
    EXPECT_EQ(map.getAltitude(centre[1].latitude, centre[1].longitude, false, false), 2.0);
    // An evicted tile stays registered and is read again when asked.
    EXPECT_EQ(map.getAltitude(centre[0].latitude, centre[0].longitude, true, false), 1.0);
    EXPECT_EQ(map.getAltitude(centre[1].latitude, centre[1].longitude, false, false), 0.0) << "now the second went";
}

TEST(HeightMapCache, EvictsTheLowResolutionTileLoadedLongestAgo)
{
    // The 30 arc-second tile at 10S 20W and 15 more whose data cannot be
    // read: every try counts.
    ScratchDir dir;
    const std::string lowRes = makeGdalTile("lowres", dir.path());
    std::vector<LatLon> others;
    // Bands start at latitudes -60, -10 and 40 and at every 40 degrees of longitude from -180. The
    // band of the real tile is skipped, and the loops stop once 15 others exist.
    for (int band = 0; band < 3 && others.size() < 15; ++band) {
        for (int west = -180; west < 180 && others.size() < 15; west += 40) {
            const int south = -60 + 50 * band;
            if (south == -10 && west == -20)
                continue;
            char name[64];
            // Names carry the band's north-west corner. The band with south -10 and west -20 would
            // be named W020N40.SRTMGL30.dem.zip.
            std::snprintf(name, sizeof name, "%c%03d%c%02d.SRTMGL30.dem.zip", west < 0 ? 'W' : 'E', std::abs(west),
                          south + 50 < 0 ? 'S' : 'N', std::abs(south + 50));
            // The content is not a zip archive, so each of these tiles fails when read but is
            // still registered from its name.
            put(dir.file(std::string("junk/") + name), "not an archive");
            // One degree inside the band's south-west corner, a position that the junk tile
            // covers.
            others.push_back({south + 1.0, west + 1.0});
        }
    }
    HeightMap map;
    scan(map, dir.path());
    const double height = gdalBilinear(lowRes, {{10.5, 10.5}})[0];
    ASSERT_NE(height, 0.0);
    EXPECT_NEAR(map.getAltitude(10.5, 10.5, true, true), height, 1e-6);
    // The real tile plus 14 failed tries make 15 loads, which still fit, so the real tile answers
    // without load.
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_EQ(map.getAltitude(others[i].latitude, others[i].longitude, true, true), 0.0);
    EXPECT_NEAR(map.getAltitude(10.5, 10.5, false, true), height, 1e-6) << "15 tiles stay";
    // The 15th failed try is one too many and clears the real tile as the oldest; asking for it
    // with load reads it again.
    EXPECT_EQ(map.getAltitude(others[14].latitude, others[14].longitude, true, true), 0.0);
    EXPECT_EQ(map.getAltitude(10.5, 10.5, false, true), 0.0) << "the oldest is cleared";
    EXPECT_NEAR(map.getAltitude(10.5, 10.5, true, true), height, 1e-6);
}
