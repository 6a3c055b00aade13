#pragma once
// Tiles for the map library's tests: solid or four-coloured PNG tiles in a
// "<z>/<x>/<y>.png" tree, the loopback tile server over http or https with
// certificates made for the test, and waiting for a cache to finish its work.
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
// A file's bytes ("" when it cannot be read).
std::string readBytes(const std::string& path);
// A colour that names the tile: red from x, green from y, blue from z.
QColor tileColour(const Tilvane::TileKey& key);

// tile_server.py over a folder, with its options ("--tls", "--delay",
// "--moved", "--html-first", "--cookie"); each request, the cookies it
// carried and each answer are lines of its log.
class TileServer
{
public:
    explicit TileServer(const std::filesystem::path& root, const std::vector<std::string>& options = {});
    bool started() const { return m_port > 0; }
    // "<scheme>://127.0.0.1:<port>/".
    std::string address() const;
    // The requests seen so far as "GET <path> <User-Agent>".
    std::vector<std::string> requests();
    // The requests that carried cookies, as "COOKIE <path> <Cookie>".
    std::vector<std::string> cookiesSent();
    // The most requests it was answering at once so far.
    int mostAtOnce();
    // How many answers it has sent so far.
    int answered();

private:
    void readLog();
    std::vector<std::string> linesOf(const char* kind);

    nettest::PeerProcess m_process;
    std::string m_scheme = "http";
    int m_port = -1;
    std::vector<std::string> m_log;
};

// make_certificates.sh into `folder`: "ca.pem", and "good", "other" and
// "self" certificates (".pem") with their keys (".key").
bool makeCertificates(const std::filesystem::path& folder);
// The server options for https with one of those certificates.
std::vector<std::string> tlsOptions(const std::filesystem::path& folder, const std::string& name);

// Takes every tile the cache decodes until nothing is loading any more
// (bounded: a test that waits too long fails).
std::vector<std::pair<Tilvane::TileKey, Tilvane::TileImage>> drain(Tilvane::TileCache& cache);

} // namespace tilvanetest
