// Terrain queries over loaded tiles against the bare arithmetic they wrap.
//
// Baseline: bilinear interpolation in a plain array holding the same
// 1201 x 1201 samples in the same layout. Measured: TerrainTile's
// getAltitude and getNormal (bicubic fit of 16 samples) on that tile, and
// HeightMap's getAltitude and getNormal over four such tiles, the positions
// jumping between them (each jump a new tile selection).
#include "BenchSupport.h"
#include "DtedWriter.h"
#include "Geodetic/HeightMap.h"
#include "Geodetic/TerrainTile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>


namespace {

// Samples per side of each tile, so 1200 intervals span one degree; the bilinear baseline relies
// on that spacing.
constexpr int kSize = 1201;
constexpr int kPositions = 4096;

const std::string& folder()
{
    static const std::string dir = benchsupport::scratchFolder("zolt_terrain_bench");
    return dir;
}

// Rising to the north in every column, so the DTED reader keeps every
// sample as written.
int height(int row, int column)
{
    // The top bit of the hashed product adds 0 or 1, so each step north still rises by at least 2
    // (3 per row minus at most 1).
    std::uint32_t noise = static_cast<std::uint32_t>(row * 7919 + column * 104729) * 2654435761u;
    return 200 + 3 * row + (column * 37) % 500 + static_cast<int>(noise >> 31);
}

terraintest::DtedGrid grid(int latitude, int longitude)
{
    return terraintest::dtedGrid(latitude * 3600, longitude * 3600, kSize, kSize, 30, 30, height);
}

// Four tiles at 47..48N, 11..12E; the first also read into its own tile.
const std::string& tree()
{
    // The lambda runs once through the static initialiser and writes n47e11, n47e12, n48e11 and
    // n48e12 into the scratch folder; later calls only return the path.
    static const std::string dir = [] {
        for (int lat : {47, 48})
            for (int lon : {11, 12})
                terraintest::writeFile(folder() + "/n" + std::to_string(lat) + "e" + std::to_string(lon) + ".DT1",
                                       terraintest::dtedBytes(grid(lat, lon)));
        return folder();
    }();
    return dir;
}

struct Position
{
    double latitude, longitude;
};

std::vector<Position> positions(int tiles)
{
    // The fixed seed gives every benchmark the same position list, so baseline and measured runs
    // visit identical points.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> f(0.0, 0.998);
    std::uniform_int_distribution<int> which(0, tiles - 1);
    std::vector<Position> list;
    for (int i = 0; i < kPositions; ++i) {
        const int t = which(rng);
        // Tile index t maps to latitude 47 + t/2 and longitude 11 + t%2, so t = 3 gives 48.x N,
        // 12.x E. With tiles = 1 every point falls in n47e11. Offsets stop at 0.998 so no point
        // reaches a tile's upper edge.
        list.push_back({47 + t / 2 + f(rng), 11 + t % 2 + f(rng)});
    }
    return list;
}

void BM_PlainBilinear(benchmark::State& state)
{
    const terraintest::DtedGrid g = grid(47, 11);
    const std::vector<std::int16_t> samples(g.heights.begin(), g.heights.end());
    const std::vector<Position> list = positions(1);
    // Three arc seconds in degrees; 1200 of them make one degree, so latitude 47.5 gives fr = 600.
    const double interval = 3.0 / 3600.0;
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = list[i++ % list.size()];
        const double fr = (p.latitude - 47.0) / interval;
        const double fc = (p.longitude - 11.0) / interval;
        // Truncation gives the lower-left sample. Offsets below 0.998 keep r and c at most 1197,
        // so r + 1 and c + 1 stay inside the 1201 samples.
        const int r = static_cast<int>(fr);
        const int c = static_cast<int>(fc);
        // Each column's kSize samples are contiguous with rows running north: s[1] is the next row
        // north and s[kSize] is the next column east.
        const std::int16_t* s = samples.data() + static_cast<std::size_t>(c) * kSize + r;
        const double tr = fr - r;
        const double tc = fc - c;
        // a and b interpolate eastward on rows r and r + 1, then tr blends between them northward.
        const double a = s[0] + tc * (s[kSize] - s[0]);
        const double b = s[1] + tc * (s[kSize + 1] - s[1]);
        benchmark::DoNotOptimize(a + tr * (b - a));
    }
}

ZOLT::Geodetic::TerrainTile& tile()
{
    static ZOLT::Geodetic::TerrainTile t;
    // The static tile is read fully on the first call, so the timed loops measure only lookups.
    if (!t.loaded() && t.loadTile(tree() + "/n47e11.DT1"))
        t.loadAllData();
    return t;
}

void BM_TileGetAltitude(benchmark::State& state)
{
    const std::vector<Position> list = positions(1);
    ZOLT::Geodetic::TerrainTile& t = tile();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = list[i++ % list.size()];
        double h = 0;
        // Every position from positions(1) lies inside n47e11, so a false return ends the run with
        // an error.
        if (!t.getAltitude(p.latitude, p.longitude, h))
            state.SkipWithError("outside the tile");
        benchmark::DoNotOptimize(h);
    }
}

void BM_TileGetNormal(benchmark::State& state)
{
    const std::vector<Position> list = positions(1);
    ZOLT::Geodetic::TerrainTile& t = tile();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = list[i++ % list.size()];
        unsigned char n[3];
        if (!t.getNormal(p.latitude, p.longitude, n))
            state.SkipWithError("outside the tile");
        benchmark::DoNotOptimize(n[0]);
    }
}

ZOLT::Geodetic::HeightMap& heightMap()
{
    static ZOLT::Geodetic::HeightMap* map = [] {
        auto* m = new ZOLT::Geodetic::HeightMap;
        m->setDataPath(tree());
        m->loadThread();     // the scan, on this thread
        // Each benchmark position is queried once here so that tile loading is not counted in the
        // timed loops.
        for (const Position& p : positions(4))
            m->getAltitude(p.latitude, p.longitude, true, false);
        return m;
    }();
    return *map;
}

void BM_HeightMapGetAltitude(benchmark::State& state)
{
    const std::vector<Position> list = positions(4);
    ZOLT::Geodetic::HeightMap& map = heightMap();
    std::size_t i = 0;
    for (auto _ : state) {
        // The modulo cycles through all 4096 positions, jumping between the four tiles in random
        // order.
        const Position& p = list[i++ % list.size()];
        benchmark::DoNotOptimize(map.getAltitude(p.latitude, p.longitude, true, false));
    }
}

void BM_HeightMapGetNormal(benchmark::State& state)
{
    const std::vector<Position> list = positions(4);
    ZOLT::Geodetic::HeightMap& map = heightMap();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = list[i++ % list.size()];
        unsigned char n[3];
        map.getNormal(p.latitude, p.longitude, true, false, n);
        benchmark::DoNotOptimize(n[0]);
    }
}

} // namespace

BENCHMARK(BM_PlainBilinear);
BENCHMARK(BM_TileGetAltitude);
BENCHMARK(BM_TileGetNormal);
BENCHMARK(BM_HeightMapGetAltitude);
BENCHMARK(BM_HeightMapGetNormal);
BENCHMARK_MAIN();
