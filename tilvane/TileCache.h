#pragma once
// The tiles of the tile directory and the tile server: which are wanted,
// loading, decoded and waiting for the GL side, held by it, or missing.
// Files are read, and missing ones (or files that are no tile) fetched
// (TileFetcher), on two worker threads that start with the first request,
// so at most two tiles are fetched at a time; the GL side takes decoded
// tiles from here. Without a server address nothing is fetched: the map
// shows what the directory holds. No GL.
//
// Threads: the owner calls everything from one thread; the workers share
// the state below under one mutex. The destructor ends fetches in
// progress, then stops and joins the workers.
#include "TileFetcher.h"
#include "TileFile.h"
#include "TileGrid.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Tilvane {

class TileCache
{
public:
    enum class State { Unknown, Queued, Loading, Ready, Held, Missing };

    static constexpr int kWorkers = 2;
    // A tile not loaded (neither a usable file on disk nor a usable reply
    // from the server) is asked for again after this.
    static constexpr double kRetrySeconds = 60.0;

    // Tests shorten the pause before a missing tile is asked for again.
    explicit TileCache(double retrySeconds = kRetrySeconds);
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // A trailing '/' is added when missing; "" leaves the directory unset
    // (nothing is read or stored).
    void setDirectory(const std::string& directory);
    // Base address of the tile server ("http://" or "https://host[:port]/path");
    // "" for none. Any other address is refused with one line.
    void setServer(const std::string& address);
    // For tests: the certificate authorities (PEM file) that https servers
    // are checked against instead of the system's store.
    bool setTrustedCertificates(const std::string& pemFile);
    std::string directory() const;
    std::string server() const;

    // "<directory><z>/<x>/<y>.png", and the same below the server ("" without one).
    std::string tilePath(const TileKey& key) const;
    std::string tileUrl(const TileKey& key) const;

    State state(const TileKey& key) const;
    // The tiles to load, most wanted first; replaces what was queued
    // before and is not being loaded yet. Tiles loaded, held or recently
    // missing are left as they are.
    void request(const std::vector<TileKey>& keys);
    // Moves one decoded tile out; it is then held by the caller.
    bool takeReady(TileKey& key, TileImage& image);
    // The caller no longer holds the tile: it may be loaded again.
    void release(const TileKey& key);
    // Tiles queued, being loaded, or decoded and not yet taken.
    int loading() const;
    // How many loads have ended without a tile so far.
    std::uint64_t missedSoFar() const;

private:
    struct Entry {
        State state = State::Unknown;
        double since = 0.0;  // wall-clock seconds the tile was found missing
    };

    void startWorkers();
    void work();
    // Reads the tile, fetching it when the directory has none or a file
    // that is no tile; false when there is none now.
    bool load(const std::string& path, const std::string& url, TileImage& image);

    const double m_retrySeconds;
    TileFetcher m_fetcher;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_directory;
    std::string m_server;
    std::map<std::uint64_t, Entry> m_entries;
    std::deque<TileKey> m_queue;
    std::deque<std::pair<TileKey, TileImage>> m_ready;
    int m_busy = 0;
    std::uint64_t m_missed = 0;
    bool m_stop = false;
    std::atomic<bool> m_toldUnreadable{false};
    std::vector<std::thread> m_workers;
};

} // namespace Tilvane
