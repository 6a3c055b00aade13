#pragma once
// Tiles for the map library's tests: solid or four-coloured PNG tiles in a
// "<z>/<x>/<y>.png" tree, the loopback tile server, and waiting for a
// cache to finish its work.
#include "TileCache.h"

#include "PeerProcess.h"

#include <QColor>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tilvanetest {

// Writes a 256 x 256 tile of one colour, or of four quarters (top left,
// top right, bottom left, bottom right), below `root`; returns its path.
std::string writeTile(const std::filesystem::path& root, const Tilvane::TileKey& key, const QColor& colour);
std::string writeTile(const std::filesystem::path& root, const Tilvane::TileKey& key, const QColor (&quarters)[4]);
// A colour that names the tile: red from x, green from y, blue from z.
QColor tileColour(const Tilvane::TileKey& key);

// tile_server.py over a folder; each request is one line of its log.
class TileServer
{
public:
    explicit TileServer(const std::filesystem::path& root);
    bool started() const { return m_port > 0; }
    std::string address() const;
    // The requests seen so far as "GET <path> <User-Agent>".
    std::vector<std::string> requests();

private:
    nettest::PeerProcess m_process;
    int m_port = -1;
    std::vector<std::string> m_requests;
};

// Takes every tile the cache decodes until nothing is loading any more
// (bounded: a test that waits too long fails).
std::vector<std::pair<Tilvane::TileKey, Tilvane::TileImage>> drain(Tilvane::TileCache& cache);

} // namespace tilvanetest
