// The relief of map tiles from a terrain directory (the terrain tests' DTED
// writer): normal maps of tilted planes against their slope, north at the
// top and terrain only where the tiles' squares are, none where no terrain
// lies or the tile is too coarse; the worker that computes them, hands each
// over once, and stops when the cache goes.
#include "ReliefCache.h"
#include "TerrainRelief.h"

#include "DtedWriter.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace Tilvane;

namespace {

// Writes synthetic DTED squares into temporary directories, computes tile relief from them with
// TerrainRelief, and checks the encoded normals, the height in alpha, the coverage mask and the
// cases that give no relief. ReliefCache is then driven through request, state, pending, takeReady
// and release. A computed tile is handed over once, is not computed again while held or once found
// bare, and is forgotten when the directory changes. TerrainRelief is asked for relief only after
// ready() or a bounded wait for it. Degrees become metres at sixty nautical miles of 1852 m.
constexpr double kMetresPerDegree = 60.0 * 1852.0;

// One degree at 30 arc seconds; height(row, column) in metres.
template <typename Height>
void writeSquare(const std::filesystem::path& dir, int latitude, int longitude, Height height)
{
    // The origin is given in arc seconds. 121 samples a side span the degree in 120 intervals, so
    // the last row and column lie on the next whole degree.
    const auto grid = terraintest::dtedGrid(latitude * 3600, longitude * 3600, 121, 121, 300, 300, height);
    // A two-digit longitude such as 12 yields N48E012.DT1, the same name the cache test later
    // passes as a plain file.
    ASSERT_TRUE(terraintest::writeFile((dir / ("N" + std::to_string(latitude) + "E0" + std::to_string(longitude) +
                                               ".DT1")).string(),
                                       terraintest::dtedBytes(grid)));
}

// The relief of one tile, the scan waited for.
bool reliefOf(const std::string& dir, const TileKey& key, ReliefImage& image)
{
    TerrainRelief terrain(dir);
    // Waits at most 500 polls 10 ms apart, about five seconds. If the scan never finishes, the
    // EXPECT below reports it, but relief is still asked for.
    for (int i = 0; i < 500 && !terrain.ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(terrain.ready());
    // The null argument is the cancel check. The last relief test passes one that returns true.
    return terrain.relief(key, image, nullptr);
}

// A normal component as the relief stores it.
int encoded(double component)
{
    // Truncates to 8 bits and then widens to 16 bits. For example, 0 gives 127 * 257 = 32639 and 1
    // gives 255 * 257 = 65535.
    return static_cast<int>((component + 1.0) * 127.5) * 257;
}

TEST(Relief, TheNormalsOfATiltedPlaneFollowItsSlope)
{
    // 40 m a sample: across the east-west spacing at the tile's origin, or
    // the north-south one.
    const double eastSpacing = 30.0 / 3600.0 * kMetresPerDegree * std::cos(48.0 * M_PI / 180.0);
    // This is about 926 m. The east spacing shrinks by cos 48° to about 620 m, so a 40 m rise per
    // sample is a slope of about 0.065 east or 0.043 north.
    const double northSpacing = 30.0 / 3600.0 * kMetresPerDegree;
    // perRow feeds the northward plane and perColumn the eastward one, so DTED rows run north and
    // columns run east.
    const struct {
        const char* what;
        int perRow, perColumn;
        double east, north;  // the slope's rise per metre
    } planes[] = {{"rising east", 0, 40, 40.0 / eastSpacing, 0.0}, {"rising north", 40, 0, 0.0, 40.0 / northSpacing}};
    for (const auto& plane : planes) {
        testfs::TempDir dir("tilvane_relief");
        writeSquare(dir.path(), 48, 12, [&](int r, int c) { return 100 + plane.perRow * r + plane.perColumn * c; });
        ReliefImage image;
        const TileKey key = tileAt(48.5, 12.5, 11);
        ASSERT_TRUE(reliefOf(dir.path().string(), key, image)) << plane.what;
        ASSERT_EQ(image.size, kReliefPixels);
        ASSERT_EQ(image.normals.size(), std::size_t(kReliefPixels) * kReliefPixels * 4);
        EXPECT_TRUE(image.complete) << plane.what;
        // For the eastward plane, length ≈ 1.0021, so the normal ≈ (-0.0645, 0, 0.9979). That
        // encodes to about (30583, 32639, 65278).
        const double length = std::sqrt(1.0 + plane.east * plane.east + plane.north * plane.north);
        const int want[3] = {encoded(-plane.east / length), encoded(-plane.north / length), encoded(1.0 / length)};
        // normals holds four 16-bit values per pixel, the normal in the first three and the height
        // in the fourth. The tolerance of 257 is one 8-bit step.
        for (std::size_t p = 0; p < image.normals.size() / 4; ++p) {
            for (int i = 0; i < 3; ++i)
                ASSERT_NEAR(image.normals[p * 4 + i], want[i], 257) << plane.what << " pixel " << p << " axis " << i;
            ASSERT_EQ(image.coverage[p * 4 + 3], 255);
        }
        // The height in alpha, at the middle of the tile.
        const double latitude = rowLatitude(key.y + 0.5, key.z);
        const double longitude = columnLongitude(key.x + 0.5, key.z);
        // There are 120 samples per degree, so the height rises by perRow or perColumn for each
        // 1/120 degree from the square's origin.
        const double middle = 100 + plane.perRow * (latitude - 48.0) * 120 + plane.perColumn * (longitude - 12.0) * 120;
        // This is the alpha of the pixel at row and column kReliefPixels / 2, counted four values
        // a pixel.
        const std::size_t centre = (std::size_t(kReliefPixels / 2) * kReliefPixels + kReliefPixels / 2) * 4 + 3;
        // Alpha maps 0..65535 linearly onto 0..kReliefTopHeight metres.
        EXPECT_NEAR(image.normals[centre] / 65535.0 * kReliefTopHeight, middle, 2.0) << plane.what;
    }
}

TEST(Relief, NorthIsTheFirstRowWestTheFirstColumnAndOnlyTheSquareIsCovered)
{
    testfs::TempDir dir("tilvane_relief");
    writeSquare(dir.path(), 49, 12, [](int r, int c) { return 300 + 7 * r + 3 * c; });
    // A tile across the square's southern and western edges.
    const TileKey key = tileAt(49.0, 12.5, 9);
    // These guards make the tile cross the square's southern and western edges with a margin, so
    // it has pixels on both sides of each edge.
    ASSERT_LT(columnLongitude(key.x, key.z), 11.96);
    ASSERT_GT(rowLatitude(key.y, key.z), 49.05);
    ASSERT_LT(rowLatitude(key.y + 1, key.z), 48.95);
    ReliefImage image;
    ASSERT_TRUE(reliefOf(dir.path().string(), key, image));
    int covered = 0;
    for (int row = 0; row < image.size; ++row) {
        // Pixel centres are used. Row 0 is northernmost, because latitude falls as y grows.
        const double latitude = rowLatitude(key.y + (row + 0.5) / image.size, key.z);
        for (int column = 0; column < image.size; ++column) {
            const double longitude = columnLongitude(key.x + (column + 0.5) / image.size, key.z);
            const std::size_t at = (std::size_t(row) * image.size + column) * 4;
            const bool terrain = image.coverage[at + 3] == 255;
            // Terrain must appear exactly inside the square, with its southern and western edges
            // inclusive.
            ASSERT_EQ(terrain, latitude >= 49.0 && longitude >= 12.0 && longitude < 13.0)
                << "row " << row << " at " << latitude << ", column " << column << " at " << longitude;
            if (!terrain) {
                ASSERT_EQ(image.coverage[at + 3], 0);
                // Uncovered pixels carry encoded(1.0) in z, a normal pointing straight up.
                ASSERT_EQ(image.normals[at + 2], 65535) << "upright where no terrain lies";
            }
            covered += terrain;
        }
    }
    EXPECT_GT(covered, 0);
    EXPECT_LT(covered, image.size * image.size);
    // complete is false as soon as any pixel lacks terrain.
    EXPECT_FALSE(image.complete);
}

TEST(Relief, NoReliefWhereNoTerrainLiesOrTheTileIsTooCoarse)
{
    testfs::TempDir dir("tilvane_relief");
    writeSquare(dir.path(), 48, 12, [](int r, int c) { return 300 + 7 * r + 3 * c; });
    const struct {
        const char* what;
        TileKey key;
    } cases[] = {
        {"far away", tileAt(10.5, 20.5, 10)},
        {"next to the square", tileAt(48.5, 13.5, 10)},
        {"coarser than relief is drawn", tileAt(48.5, 12.5, kMinReliefZoom - 1)},
    };
    // One instance serves every case, after the same bounded wait for its scan.
    TerrainRelief terrain(dir.path().string());
    for (int i = 0; i < 500 && !terrain.ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const auto& c : cases) {
        ReliefImage image;
        // No relief comes from an unwritten square, the neighbouring square N48E013, or a zoom
        // below kMinReliefZoom.
        EXPECT_FALSE(terrain.relief(c.key, image, nullptr)) << c.what;
    }
    ReliefImage image;
    // kMinReliefZoom itself gives relief, so the lower bound is inclusive.
    EXPECT_TRUE(terrain.relief(tileAt(48.5, 12.5, kMinReliefZoom), image, nullptr));
    // A cancel check that returns true makes relief fail even where terrain lies.
    EXPECT_FALSE(terrain.relief(tileAt(48.5, 12.5, 12), image, [] { return true; })) << "cancelled";
}

// Waits until the tile's relief is no longer queued or being computed
// (bounded).
void waitFor(const ReliefCache& cache, const TileKey& key)
{
    auto busy = [&] {
        const ReliefCache::State state = cache.state(key);
        return state == ReliefCache::State::Queued || state == ReliefCache::State::Computing;
    };
    // Waits at most 3000 polls 5 ms apart, about 15 s.
    for (int i = 0; i < 3000 && busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(busy());
}

TEST(ReliefCache, ComputesOnItsWorkerAndHandsEachOverOnce)
{
    testfs::TempDir dir("tilvane_relief");
    writeSquare(dir.path(), 48, 12, [](int r, int c) { return 300 + 7 * r + 3 * c; });
    ReliefCache cache;
    cache.setDirectory(dir.path().string());
    ASSERT_TRUE(cache.active());
    const TileKey terrain = tileAt(48.5, 12.5, 10);
    const TileKey bare = tileAt(10.5, 20.5, 10);
    cache.request({terrain, bare, tileAt(48.5, 12.5, 3)});
    // A zoom-3 tile is never queued, so its state stays Unknown.
    EXPECT_EQ(cache.state(tileAt(48.5, 12.5, 3)), ReliefCache::State::Unknown) << "too coarse to be asked for";
    waitFor(cache, terrain);
    waitFor(cache, bare);
    EXPECT_EQ(cache.state(terrain), ReliefCache::State::Ready);
    // A tile computed without terrain is marked None, not Ready.
    EXPECT_EQ(cache.state(bare), ReliefCache::State::None);
    // pending counts Ready tiles not yet taken. The bare tile is not counted.
    EXPECT_EQ(cache.pending(), 1) << "computed and not taken yet";

    TileKey key;
    ReliefImage image;
    // takeReady yields the tile's key with its image and moves the tile to Held. A second call
    // finds nothing.
    ASSERT_TRUE(cache.takeReady(key, image));
    EXPECT_EQ(key, terrain);
    EXPECT_EQ(image.size, kReliefPixels);
    EXPECT_EQ(cache.state(terrain), ReliefCache::State::Held);
    EXPECT_FALSE(cache.takeReady(key, image));
    // Held or without terrain: not computed again.
    cache.request({terrain, bare});
    // Held and None tiles are not queued again, so nothing is pending.
    EXPECT_EQ(cache.pending(), 0);
    // Release returns the tile to Unknown, so the next request computes it afresh.
    cache.release(terrain);
    EXPECT_EQ(cache.state(terrain), ReliefCache::State::Unknown);
    cache.request({terrain});
    waitFor(cache, terrain);
    EXPECT_EQ(cache.state(terrain), ReliefCache::State::Ready);
}

TEST(ReliefCache, WithoutADirectoryNothingRunsAndANewOneStartsAfresh)
{
    testfs::TempDir dir("tilvane_relief");
    writeSquare(dir.path(), 48, 12, [](int r, int c) { return 300 + 7 * r + 3 * c; });
    const TileKey terrain = tileAt(48.5, 12.5, 10);
    ReliefCache cache;
    // An empty path, a missing path and a regular file each leave the cache inactive, and requests
    // are ignored.
    for (const std::string& none : {std::string(), (dir.path() / "missing").string(),
                                    (dir.path() / "N48E012.DT1").string()}) {
        cache.setDirectory(none);
        EXPECT_FALSE(cache.active()) << none;
        cache.request({terrain});
        EXPECT_EQ(cache.pending(), 0) << none;
        EXPECT_EQ(cache.state(terrain), ReliefCache::State::Unknown) << none;
    }
    cache.setDirectory(dir.path().string());
    // Switching the directory changes the generation and resets every tile's state.
    const std::uint64_t first = cache.generation();
    cache.request({terrain});
    waitFor(cache, terrain);
    EXPECT_EQ(cache.state(terrain), ReliefCache::State::Ready);
    testfs::TempDir other("tilvane_relief_other");
    cache.setDirectory(other.path().string());
    EXPECT_NE(cache.generation(), first);
    EXPECT_EQ(cache.state(terrain), ReliefCache::State::Unknown);
    cache.request({terrain});
    waitFor(cache, terrain);
    // The new directory is empty, so the tile is found bare.
    EXPECT_EQ(cache.state(terrain), ReliefCache::State::None);
}

TEST(ReliefCache, GoingWhileItComputesStopsTheWorker)
{
    testfs::TempDir dir("tilvane_relief");
    writeSquare(dir.path(), 48, 12, [](int r, int c) { return 300 + 7 * r + 3 * c; });
    auto cache = std::make_unique<ReliefCache>();
    cache->setDirectory(dir.path().string());
    std::vector<TileKey> keys;
    const TileKey corner = tileAt(48.9, 12.1, 13);
    for (int i = 0; i < 40; ++i)
        keys.push_back({13, corner.x + i % 8, corner.y + i / 8});
    cache->request(keys);
    // Most must still be queued, so the cache is destroyed mid-work.
    EXPECT_GT(cache->pending(), 30);
    cache.reset();  // joins the worker, which gives up the tile in hand
}

} // namespace
