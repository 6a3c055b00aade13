// One frame of the moving map on a 1280 x 800 target, as the map widget
// draws it: the globe with its tiles, the flight path of a 6-hour cycle
// (43,200 half-second points) and the aircraft, with the whole flight in
// view and close in, against the empty globe (no tiles, no path) drawn in
// the same run; the tiles and the path on their own show where the time
// goes. The whole frame is also drawn with the path's edges smoothed and
// unsmoothed in turn, each frame against the other on the same load. Every
// frame ends with glFinish, so the figures include the rasteriser's work.
// Counters: frame_ms (best frame), per_empty (best frame over the empty
// globe's), build_ms (preparing the path once for a new record), and for
// the pairs smooth_ms and hard_ms (median frames) with per_unsmoothed (the
// median of each smoothed frame over the unsmoothed one drawn next to it).
// The repaint period is 20 ms.
//
// Terrain shading: the frame with tiles over terrain, shaded, against the
// same frame unshaded (per_unshaded), and the bare globe shaded against the
// empty globe (per_empty); the relief of one tile as the worker computes it
// from a loaded DTED level 1 tile (relief_ms), against reading and decoding
// one map tile (per_tile_read).
//
//   xvfb-run -a bench_map
#include <GL/glew.h>

#include "BenchSupport.h"
#include "GlBenchMain.h"
#include "GlTestContext.h"
#include "MapPath.h"
#include "MapProjection.h"
#include "DtedWriter.h"
#include "TerrainRelief.h"
#include "TileFile.h"
#include "TileGrid.h"
#include "TilvaneMap.h"

#include "Geodetic/Geodetic.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"
#include "OpenGL/Texture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr double kLatitude = 48.2;
constexpr double kLongitude = 11.4;
constexpr double kRange = 400000.0;    // the whole flight in view
constexpr double kCloseRange = 5000.0;  // close in: every point, few of them in view
constexpr int kPathPoints = 43200;

std::unique_ptr<testgl::Context> g_context;
double g_emptyFrame = 0.0;
double g_unshadedFrame = 0.0;

bool ready()
{
    static bool made = false;
    if (!made) {
        made = true;
        if (qApp) {
            g_context = std::make_unique<testgl::Context>(kWidth, kHeight);
            if (!g_context->valid())
                g_context.reset();
            else
                ZOLT::OpenGL::GlHandler::instance()->setViewPort({float(kWidth), float(kHeight)});
        }
    }
    return g_context != nullptr;
}

// Map-like tiles (noise over a few flat areas) for the view, so the PNGs
// and the textures are of a realistic kind.
void writeTiles(const QString& root, const Tilvane::OrthoView& view)
{
    int zoom = Tilvane::zoomForView(view);
    for (const Tilvane::ViewTile& t : Tilvane::visibleTiles(view, zoom, 160)) {
        QImage tile(256, 256, QImage::Format_RGB888);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int area = ((x / 64) + (y / 64) + t.key.x) % 3;
                const int noise = (x * 7 + y * 13 + t.key.y) % 9;
                tile.setPixel(x, y, qRgb(200 - area * 30 + noise, 220 - area * 10, 190 + area * 20 - noise));
            }
        const QString dir = root + QString("/%1/%2").arg(t.key.z).arg(t.key.x);
        QDir().mkpath(dir);
        tile.save(dir + QString("/%1.png").arg(t.key.y));
    }
}

// Rolling hills under the whole view, one DTED file a square (30 arc
// seconds: the relief's work per pixel is that of any tile).
void writeTerrain(const QString& root, const Tilvane::OrthoView& view)
{
    const Tilvane::LatLonBox box = Tilvane::visibleBox(view);
    for (int lat = static_cast<int>(std::floor(box.south)); lat < box.north; ++lat)
        for (int lon = static_cast<int>(std::floor(box.west)); lon < box.east; ++lon) {
            const auto grid = terraintest::dtedGrid(lat * 3600, lon * 3600, 121, 121, 300, 300, [=](int r, int c) {
                const double y = lat + r / 120.0, x = lon + c / 120.0;
                return static_cast<int>(600 + 350 * std::sin(y * 23.0) * std::cos(x * 17.0) + 120 * std::sin(x * 61.0));
            });
            terraintest::writeFile(QString("%1/N%2E%3.DT1").arg(root).arg(lat).arg(lon).toStdString(),
                                   terraintest::dtedBytes(grid));
        }
}

struct Frame {
    Tilvane::TilvaneMap map;
    QARN::MapPath path;
    QARN::MapContext view;
    ZOLT::OpenGL::Texture aircraft;
    bool withPath = false;

    explicit Frame(double range)
    {
        view.latitude = kLatitude;
        view.longitude = kLongitude;
        view.range = range;
        view.rangeY = range * kHeight / kWidth;
    }
    ~Frame() { path.clear(); }

    void draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        map.setPosition(kLatitude, kLongitude, 0.0);
        ZOLT::OpenGL::MatrixSet(QARN::earthProjection(view.range, view.rangeY, kLatitude, kLongitude));
        map.render();
        if (withPath) {
            path.draw(view, map, kWidth, kHeight);
            ZOLT::OpenGL::MatrixSet(QARN::pixelProjection(kWidth, kHeight));
            ZOLT::OpenGL::MatrixTranslate(kWidth / 2.0, kHeight / 2.0, 0.0);
            aircraft.render();
        }
        glFinish();
    }
};

enum Parts { Empty = 0, Tiles = 1, Path = 2, Both = 3, Terrain = 4, Shaded = 8 };

// The frame's view, for writing the tiles and terrain under it.
Tilvane::OrthoView viewOf(const Frame& frame)
{
    Tilvane::OrthoView view;
    view.setCentre(kLatitude, kLongitude);
    view.setRange(frame.view.range, frame.view.rangeY);
    view.setWindow(kWidth, kHeight);
    return view;
}

// Sets the frame up with its parts and draws until every tile is read
// and uploaded.
void prepare(benchmark::State& state, Frame& frame, int parts, const QString& tiles, const QString& terrain = {},
             bool smooth = true)
{
    frame.map.setWindowSize(kWidth, kHeight);
    frame.map.setVisibleRange(frame.view.range, frame.view.rangeY);
    frame.withPath = parts & Path;
    if (parts & Tiles)
        frame.map.setTileDirectory(tiles.toUtf8().constData());
    if (parts & Terrain) {
        frame.map.setTerrainPath(terrain.toUtf8().constData());
        frame.map.setShading(parts & Shaded);
    }
    if (parts & Path) {
        // A wandering 6-hour flight around the centre.
        std::vector<QARN::FlightPathPoint> flight(kPathPoints);
        for (int i = 0; i < kPathPoints; ++i) {
            const double t = i * 0.5;
            flight[i].time = t;
            flight[i].latitude = kLatitude + 1.2 * std::sin(t / 1900.0) * std::cos(t / 700.0);
            flight[i].longitude = kLongitude + 1.8 * std::sin(t / 2300.0);
        }
        const auto start = Clock::now();
        frame.path.build(flight, 3.0f, smooth);
        state.counters["build_ms"] = std::chrono::duration<double>(Clock::now() - start).count() * 1e3;
        std::vector<unsigned char> pixels(64 * 64 * 4, 255);
        frame.aircraft.load(pixels.data(), 64, 64, GL_RGBA);
        frame.aircraft.setColor({0, 0, 0, 1});
    }
    // Every tile read and uploaded (and its relief computed) before the
    // measured frames.
    for (int i = 0; i < 5000 && (i < 2 || frame.map.nrLoadingTiles() > 0); ++i) {
        frame.draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    frame.draw();
}

double timed(Frame& frame)
{
    const auto start = Clock::now();
    frame.draw();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void run(benchmark::State& state, int parts, double range = kRange)
{
    if (!ready()) {
        state.SkipWithError("no display");
        return;
    }
    QTemporaryDir tiles;
    Frame frame(range);
    if (parts & Tiles)
        writeTiles(tiles.path(), viewOf(frame));
    QTemporaryDir terrain;
    if (parts & Terrain)
        writeTerrain(terrain.path(), viewOf(frame));
    prepare(state, frame, parts, tiles.path(), terrain.path());
    double best = 1e9;
    for (auto _ : state) {
        const double seconds = timed(frame);
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    if (parts == Empty)
        g_emptyFrame = best;
    if (parts == (Tiles | Terrain))
        g_unshadedFrame = best;
    state.counters["frame_ms"] = best * 1e3;
    if (parts != Empty && g_emptyFrame > 0)
        state.counters["per_empty"] = best / g_emptyFrame;
    if (parts == (Tiles | Terrain | Shaded) && g_unshadedFrame > 0)
        state.counters["per_unshaded"] = best / g_unshadedFrame;
}

// The whole frame with the path smoothed and unsmoothed, in turn, so that
// both meet the same load of a shared machine.
void runSmoothing(benchmark::State& state, double range)
{
    if (!ready()) {
        state.SkipWithError("no display");
        return;
    }
    QTemporaryDir tiles;
    Frame smooth(range), hard(range);
    writeTiles(tiles.path(), viewOf(smooth));
    prepare(state, hard, Both, tiles.path(), {}, false);
    prepare(state, smooth, Both, tiles.path(), {}, true);
    std::vector<double> smoothTimes, hardTimes, ratios;
    for (auto _ : state) {
        const double h = timed(hard);
        const double s = timed(smooth);
        hardTimes.push_back(h);
        smoothTimes.push_back(s);
        ratios.push_back(s / h);
        state.SetIterationTime(s);
    }
    state.counters["smooth_ms"] = median(smoothTimes) * 1e3;
    state.counters["hard_ms"] = median(hardTimes) * 1e3;
    state.counters["per_unsmoothed"] = median(ratios);
}

void BM_EmptyGlobe(benchmark::State& state)
{
    run(state, Empty);
}

// The two parts on their own, then the whole frame.
void BM_TilesOnly(benchmark::State& state)
{
    run(state, Tiles);
}

void BM_PathOnly(benchmark::State& state)
{
    run(state, Path);
}

void BM_FlightPathWithTiles(benchmark::State& state)
{
    run(state, Both);
}

void BM_FlightPathWithTilesClose(benchmark::State& state)
{
    run(state, Both, kCloseRange);
}

void BM_SmoothedAgainstUnsmoothed(benchmark::State& state)
{
    runSmoothing(state, kRange);
}

void BM_SmoothedAgainstUnsmoothedClose(benchmark::State& state)
{
    runSmoothing(state, kCloseRange);
}

// The same frame over terrain, unshaded and shaded, and the bare globe shaded.
void BM_TilesOverTerrainUnshaded(benchmark::State& state)
{
    run(state, Tiles | Terrain);
}

void BM_TilesOverTerrainShaded(benchmark::State& state)
{
    run(state, Tiles | Terrain | Shaded);
}

void BM_GlobeOverTerrainShaded(benchmark::State& state)
{
    run(state, Terrain | Shaded);
}

// One tile's relief, as the worker computes it, over a loaded DTED level 1
// tile; against reading one map tile.
void BM_TileRelief(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto grid = terraintest::dtedGrid(48 * 3600, 11 * 3600, 1201, 1201, 30, 30, [](int r, int c) {
        return static_cast<int>(600 + 350 * std::sin(r / 90.0) * std::cos(c / 70.0) + 40 * std::sin(c / 9.0));
    });
    terraintest::writeFile((dir.path() + "/N48E011.DT1").toStdString(), terraintest::dtedBytes(grid));
    Tilvane::OrthoView view;
    view.setCentre(48.2, 11.4);
    view.setRange(5000.0, 5000.0);
    view.setWindow(256, 256);
    writeTiles(dir.path(), view);
    int zoom = Tilvane::zoomForView(view);
    const Tilvane::TileKey key = Tilvane::visibleTiles(view, zoom, 160).front().key;
    const std::string tile = QString("%1/%2/%3/%4.png").arg(dir.path()).arg(key.z).arg(key.x).arg(key.y).toStdString();
    const double read = benchsupport::bestSeconds([&] {
        Tilvane::TileImage image;
        std::string why;
        Tilvane::readTileFile(tile, image, why);
    }, 20);

    Tilvane::TerrainRelief terrain(dir.path().toStdString());
    while (!terrain.ready())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Tilvane::ReliefImage image;
    terrain.relief(key, image, nullptr);  // reads the DTED tile
    double best = 1e9;
    for (auto _ : state) {
        const auto start = Clock::now();
        terrain.relief(key, image, nullptr);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["relief_ms"] = best * 1e3;
    state.counters["per_tile_read"] = best / read;
}

BENCHMARK(BM_EmptyGlobe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_TilesOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_PathOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_FlightPathWithTiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_FlightPathWithTilesClose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SmoothedAgainstUnsmoothed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SmoothedAgainstUnsmoothedClose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_TilesOverTerrainUnshaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_TilesOverTerrainShaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_GlobeOverTerrainShaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_TileRelief)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::glBenchMain(argc, argv, [] {
        g_context.reset();
    });
}
