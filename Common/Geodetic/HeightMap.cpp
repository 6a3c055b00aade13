#include "Geodetic/HeightMap.h"

#include "FileSystem/Directory.h"
#include "Geodetic/TerrainTileInternal.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ZOLT {
namespace Geodetic {

namespace {

// Linux refuses a longer thread name (the 16th byte is the terminator).
constexpr std::size_t kThreadNameLength = 15;

// Key part of a position: trunc(value) as 16 bits. Positions off the globe
// (or NaN) give 0xFFFF, which no tile has, instead of wrapping onto one.
std::uint32_t keyPart(double value)
{
    return value >= 0.0 && value < 65536.0 ? static_cast<std::uint32_t>(value) : 0xFFFF;
}

} // namespace

HeightMap::HeightMap() = default;

HeightMap::~HeightMap()
{
    if (m_threadStarted)
        pthread_join(m_thread, nullptr);
}

void HeightMap::setDataPath(const std::string& path)
{
    if (scanRunning()) {
        std::printf("HeightMap: data path <%s> ignored while a scan runs\n", path.c_str());
        return;
    }
    m_dataPath = path;
}

bool HeightMap::loadData()
{
    if (scanRunning()) {
        std::printf("HeightMap: a scan of <%s> is already running\n", m_dataPath.c_str());
        return false;
    }
    if (m_threadStarted) {
        pthread_join(m_thread, nullptr);
        m_threadStarted = false;
    }
    // No thread runs now: the maps can be dropped safely.
    m_ready.store(false, std::memory_order_release);
    m_square = TileSet();
    m_lowRes = TileSet();
    if (pthread_create(&m_thread, nullptr, &HeightMap::loadThreadEntry, this) != 0) {
        std::printf("HeightMap: could not start the loader thread\n");
        return false;
    }
    m_threadStarted = true;
    const std::string name = std::string(kThreadName).substr(0, kThreadNameLength);
    pthread_setname_np(m_thread, name.c_str());
    return true;
}

void HeightMap::loadThread()
{
    readDirectory(m_dataPath);
    m_ready.store(true, std::memory_order_release);
}

void* HeightMap::loadThreadEntry(void* heightMap)
{
    static_cast<HeightMap*>(heightMap)->loadThread();
    return nullptr;
}

void HeightMap::readDirectory(const std::string& path)
{
    FileSystem::Directory directory(path);
    std::vector<std::string> entries = directory.entryList(true);
    // The system's order differs between file systems and runs; sorted, the
    // same file wins a shared key every time.
    std::sort(entries.begin(), entries.end());
    std::printf("basePath <%s> size %d\n", path.c_str(), static_cast<int>(entries.size()));
    for (const std::string& entry : entries) {
        const std::string::size_type dot = entry.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string suffix = entry.substr(dot);
        if (suffix == ".DT1")
            readTileDTED(entry);
        else if (suffix == ".zip")
            readTileHGT(entry);
    }
}

void HeightMap::readTileDTED(const std::string& path)
{
    auto tile = std::make_unique<TerrainTile>();
    // A file that does not open or whose header is refused has no key; the
    // tile said why.
    if (!tile->loadTile(path) || !tile->hasOrigin())
        return;
    const std::uint32_t key = tileKey(*tile);
    std::printf("read DT File <%s> %d %d 0x%x size %d\n", path.c_str(),
                static_cast<int>(tile->latitudeIndex() & 0xFFFF) - 90,
                static_cast<int>(tile->longitudeIndex() & 0xFFFF) - 180, key,
                static_cast<int>(m_square.tiles.size()));
    enter(m_square, std::move(tile));
}

void HeightMap::readTileHGT(const std::string& path)
{
    auto tile = std::make_unique<TerrainTile>();
    tile->loadTileHGT(path);
    if (!tile->hasOrigin()) {
        std::printf("no tile origin in the name of <%s>\n", path.c_str());
        return;
    }
    TileSet& set = tile->isLowRes() ? m_lowRes : m_square;
    enter(set, std::move(tile));
}

void HeightMap::enter(TileSet& set, std::unique_ptr<TerrainTile> tile)
{
    const std::uint32_t key = tileKey(*tile);
    set.tiles[key] = std::move(tile);
}

std::uint32_t HeightMap::tileKey(const TerrainTile& tile)
{
    return tile.latitudeIndex() << 16 | (tile.longitudeIndex() & 0xFFFF);
}

std::uint32_t HeightMap::squareKey(double latitude, double longitude)
{
    return keyPart(latitude + terrain::kKeyEpsilon + 90.0) << 16 | keyPart(longitude + terrain::kKeyEpsilon + 180.0);
}

std::uint32_t HeightMap::lowResKey(double latitude, double longitude)
{
    // 50 degree bands from latitude -60, 40 degree bands from longitude -180.
    const std::uint32_t a = keyPart(latitude + terrain::kKeyEpsilon + 90.0);
    const std::uint32_t o = keyPart(longitude + terrain::kKeyEpsilon + 180.0);
    const std::uint32_t latitudePart = ((a - 30) & 0xFFFF) / 50 * 50 + 30;
    const std::uint32_t longitudePart = (o & 0xFFFF) / 40 * 40;
    return latitudePart << 16 | longitudePart;
}

bool HeightMap::getCurrentTile(double latitude, double longitude, bool load)
{
    if (!ready())
        return false;
    return selectTile(m_square, squareKey(latitude, longitude), load, kMaxSquareTiles);
}

bool HeightMap::getCurrentTileLowRes(double latitude, double longitude, bool load)
{
    if (!ready())
        return false;
    return selectTile(m_lowRes, lowResKey(latitude, longitude), load, kMaxLowResTiles);
}

bool HeightMap::selectTile(TileSet& set, std::uint32_t key, bool load, std::size_t limit)
{
    if (key == set.currentKey) {
        // The same square asked again, now with load: read a tile an
        // earlier query left unloaded (once per selection, so that a broken
        // file is not reread on every query).
        if (load && set.current && !set.current->loaded() && !set.currentLoadTried)
            loadCurrent(set, limit);
        return true;
    }
    set.currentKey = key;
    set.currentLoadTried = false;
    const auto it = set.tiles.find(key);
    set.current = it == set.tiles.end() ? nullptr : it->second.get();
    if (!set.current || set.current->loaded())
        return true;
    if (!load)
        return false;
    loadCurrent(set, limit);
    return true;
}

void HeightMap::loadCurrent(TileSet& set, std::size_t limit)
{
    TerrainTile* tile = set.current;
    set.currentLoadTried = true;
    tile->loadAllData();
    // Every try counts, read or not, so that at most limit tiles hold samples.
    set.loadOrder.remove(tile);
    set.loadOrder.push_front(tile);
    if (set.loadOrder.size() > limit) {
        set.loadOrder.back()->clear();
        set.loadOrder.pop_back();
    }
}

TerrainTile* HeightMap::tileFor(double latitude, double longitude, bool load, bool lowResOnly)
{
    if (!lowResOnly) {
        getCurrentTile(latitude, longitude, load);
        if (m_square.current)
            return m_square.current;
    }
    getCurrentTileLowRes(latitude, longitude, load);
    return m_lowRes.current;
}

double HeightMap::getAltitude(double latitude, double longitude, bool load, bool lowResOnly)
{
    if (!ready())
        return 0.0;
    double altitude = 0.0;
    const TerrainTile* tile = tileFor(latitude, longitude, load, lowResOnly);
    return tile && tile->getAltitude(latitude, longitude, altitude) ? altitude : 0.0;
}

bool HeightMap::getNormal(double latitude, double longitude, bool load, bool lowResOnly, unsigned char normal[3])
{
    static const unsigned char kFlat[3] = {128, 128, 255};
    std::copy(kFlat, kFlat + 3, normal);
    if (!ready())
        return false;
    const TerrainTile* tile = tileFor(latitude, longitude, load, lowResOnly);
    if (!tile)
        return true;
    if (tile->getNormal(latitude, longitude, normal))
        return true;
    std::copy(kFlat, kFlat + 3, normal);
    return false;
}

} // namespace Geodetic
} // namespace ZOLT
