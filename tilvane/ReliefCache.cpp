/*
 * Computes tile relief one tile at a time on a single worker thread and hands each finished image
 * to the owner through takeReady. A per-key state map under one mutex tracks progress: request
 * marks keys Queued, the worker marks them Computing and then Ready or None, takeReady marks them
 * Held and release forgets them. The worker starts lazily on the first request. stop joins it and
 * clears all queues and states, so setDirectory starts a new cycle under a new generation.
 */
#include "ReliefCache.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace Tilvane {

namespace {

// How often the worker looks whether the terrain scan has finished.
constexpr std::chrono::milliseconds kScanPoll{10};

} // namespace

ReliefCache::~ReliefCache()
{
    stop();
}

void ReliefCache::setDirectory(const std::string& directory)
{
    std::error_code error;
    // An empty path, a non-directory or an error while checking all become "", which makes active
    // false.
    const std::string usable = !directory.empty() && std::filesystem::is_directory(directory, error) ? directory : "";
    if (usable == m_directory)
        return;
    stop();
    m_directory = usable;
    ++m_generation;
}

void ReliefCache::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states.clear();
    m_queue.clear();
    m_ready.clear();
    // Reset after the join, so a later request can start a new worker.
    m_stop = false;
}

ReliefCache::State ReliefCache::state(const TileKey& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(key.id());
    return it == m_states.end() ? State::Unknown : it->second;
}

void ReliefCache::request(const std::vector<TileKey>& keys)
{
    if (!active())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Queued keys the worker has not taken revert to Unknown, so only the new list stays queued;
    // other states are kept.
    for (const TileKey& old : m_queue)
        m_states.erase(old.id());
    m_queue.clear();
    for (const TileKey& key : keys) {
        if (!key.valid() || key.z < kMinReliefZoom)
            continue;
        State& state = m_states[key.id()];
        if (state != State::Unknown)
            continue;
        state = State::Queued;
        m_queue.push_back(key);
    }
    // The worker exits only on stop, and stop joins it, so joinable tells whether one is running.
    const bool start = !m_queue.empty() && !m_worker.joinable();
    lock.unlock();
    if (start)
        m_worker = std::thread(&ReliefCache::work, this, m_directory);
    m_wake.notify_all();
}

bool ReliefCache::takeReady(TileKey& key, ReliefImage& image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ready.empty())
        return false;
    key = m_ready.front().first;
    image = std::move(m_ready.front().second);
    m_ready.pop_front();
    m_states[key.id()] = State::Held;
    return true;
}

void ReliefCache::release(const TileKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(key.id());
    if (it != m_states.end() && it->second == State::Held)
        m_states.erase(it);
}

int ReliefCache::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_queue.size() + m_ready.size()) + m_busy;
}

void ReliefCache::work(std::string directory)
{
    // Made here, so that this thread alone queries its height map.
    TerrainRelief terrain(directory);
    const auto stopping = [this] { return m_stop.load(); };
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            break;
        if (!terrain.ready()) {
            // Polls until the scan finishes, waking early when stop is set.
            m_wake.wait_for(lock, kScanPoll, stopping);
            continue;
        }
        const TileKey key = m_queue.front();
        m_queue.pop_front();
        m_states[key.id()] = State::Computing;
        ++m_busy;
        lock.unlock();

        ReliefImage image;
        // Runs without the lock, so the owner's calls never wait on a computation; stopping
        // cancels it between rows.
        const bool found = terrain.relief(key, image, stopping);

        lock.lock();
        --m_busy;
        // On stop the result is dropped; stop clears every state anyway.
        if (m_stop)
            break;
        if (found) {
            m_states[key.id()] = State::Ready;
            m_ready.emplace_back(key, std::move(image));
        } else {
            // None keeps the tile from being queued again until a stop clears the states.
            m_states[key.id()] = State::None;
        }
    }
    // The height map waits for its scan as it goes: not under the lock.
    lock.unlock();
}

} // namespace Tilvane
