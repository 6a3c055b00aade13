#pragma once
// Terrain height and surface normal for any position, from a directory tree
// of terrain tiles (DTED ".DT1" and zipped SRTM ".zip" files).
//
// loadData scans the tree on a thread of its own and registers every tile
// under the key of its south-west corner; queries answer nothing until the
// scan has finished. Tiles are read on the first query that lands on them
// and the tiles loaded longest ago are cleared beyond 300 one-degree and 15
// low-resolution tiles. One-degree tiles are preferred; the 30 arc-second
// tiles serve where none exists.
//
// Threads: queries and loadData/setDataPath come from one thread at a time;
// the loader thread alone writes the tile maps, before it sets the ready
// flag. The destructor waits for a running scan.
#include "Geodetic/TerrainTile.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace ZOLT {
namespace Geodetic {

class HeightMap
{
public:
    static constexpr std::size_t kMaxSquareTiles = 300;
    static constexpr std::size_t kMaxLowResTiles = 15;
    static constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
    // Linux keeps the first 15 characters of a thread name.
    static constexpr const char* kThreadName = "HeightMap:reload";

    HeightMap();
    ~HeightMap();
    HeightMap(const HeightMap&) = delete;
    HeightMap& operator=(const HeightMap&) = delete;

    // The root of the tile tree; ignored (with a printed line) while a scan
    // runs.
    void setDataPath(const std::string& path);
    // Starts the scan and returns at once. Refused while a scan runs; after
    // one has finished, the tiles are dropped and the tree scanned afresh.
    bool loadData();
    // The scan itself (the thread's work): readDirectory, then ready.
    void loadThread();
    static void* loadThreadEntry(void* heightMap);

    // Registers every tile file below the path, in sorted path order (of
    // two files with one key the later one stays).
    void readDirectory(const std::string& path);
    void readTileDTED(const std::string& path);
    void readTileHGT(const std::string& path);

    // Select the current tile of the position's square (or low-resolution)
    // key, loading it when load is set; false only when not ready, or when a
    // tile that is not loaded was selected without load.
    bool getCurrentTile(double latitude, double longitude, bool load);
    bool getCurrentTileLowRes(double latitude, double longitude, bool load);

    // Height in metres; 0.0 before the scan has finished, without a tile, or
    // where the tile has no height.
    double getAltitude(double latitude, double longitude, bool load, bool lowResOnly);
    // Normal bytes east, north, up; the flat normal (128, 128, 255) where no
    // tile answers. True when a tile gave the normal or no tile covers the
    // position; false before the scan has finished or when the tile has no
    // normal there (not loaded, outside its grid).
    bool getNormal(double latitude, double longitude, bool load, bool lowResOnly, unsigned char normal[3]);

    bool ready() const { return m_ready.load(std::memory_order_acquire); }

    static std::uint32_t tileKey(const TerrainTile& tile);
    static std::uint32_t squareKey(double latitude, double longitude);
    static std::uint32_t lowResKey(double latitude, double longitude);

private:
    // One set of tiles with its load order and current selection.
    struct TileSet
    {
        std::map<std::uint32_t, std::unique_ptr<TerrainTile>> tiles;
        std::list<TerrainTile*> loadOrder;   // most recently loaded first
        TerrainTile* current = nullptr;
        std::uint32_t currentKey = kNoKey;
        bool currentLoadTried = false;
    };

    static void enter(TileSet& set, std::unique_ptr<TerrainTile> tile);
    bool selectTile(TileSet& set, std::uint32_t key, bool load, std::size_t limit);
    static void loadCurrent(TileSet& set, std::size_t limit);
    TerrainTile* tileFor(double latitude, double longitude, bool load, bool lowResOnly);
    bool scanRunning() const { return m_threadStarted && !ready(); }

    std::atomic<bool> m_ready{false};
    std::string m_dataPath;
    TileSet m_square;
    TileSet m_lowRes;
    pthread_t m_thread{};
    bool m_threadStarted = false;
};

} // namespace Geodetic
} // namespace ZOLT
