#pragma once
// The relief of the tiles on screen: normal maps asked for by the GL side,
// computed one after the other on a worker thread from the terrain
// directory, waiting there until the GL side takes them, held by it, or
// known to have no terrain under them. No GL.
//
// Threads: the owner calls everything from one thread and never waits for
// a computation: the worker holds the mutex only to take a job and to hand
// over its result. The worker alone touches the height map. The destructor
// stops and joins it (a normal map in progress is given up between rows).
#include "TerrainRelief.h"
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

class ReliefCache
{
public:
    enum class State { Unknown, Queued, Computing, Ready, Held, None };

    ReliefCache() = default;
    ~ReliefCache();
    ReliefCache(const ReliefCache&) = delete;
    ReliefCache& operator=(const ReliefCache&) = delete;

    // The terrain directory; "" or a path that is no directory for none
    // (then nothing is computed and nothing runs). A new directory drops
    // every relief computed from the old one and counts a new generation.
    void setDirectory(const std::string& directory);
    bool active() const { return !m_directory.empty(); }
    // Changes with every new directory: relief held from before is stale.
    std::uint64_t generation() const { return m_generation; }

    State state(const TileKey& key) const;
    // The tiles whose relief is wanted, most wanted first; replaces what
    // was queued before and is not being computed yet. Tiles computed,
    // held or without terrain are left as they are.
    void request(const std::vector<TileKey>& keys);
    // Moves one computed normal map out; it is then held by the caller.
    bool takeReady(TileKey& key, ReliefImage& image);
    // The caller no longer holds the tile's relief: it may be computed again.
    void release(const TileKey& key);
    // Normal maps queued, being computed, or computed and not yet taken.
    int pending() const;

private:
    void stop();
    void work(std::string directory);

    std::string m_directory;  // owner's thread only
    std::uint64_t m_generation = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::uint64_t, State> m_states;
    std::deque<TileKey> m_queue;
    std::deque<std::pair<TileKey, ReliefImage>> m_ready;
    int m_busy = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

} // namespace Tilvane
