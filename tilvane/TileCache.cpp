/*
 * Loads map tiles from a directory, or fetches them from a tile server, on a pool of worker
 * threads and hands them to the owner through takeReady. One mutex guards the directory, the
 * server, the per-key entries, the queue, the ready list and the counters. request replaces the
 * queue, workers move each key through Loading to Ready or Missing, takeReady marks it Held, and
 * release forgets it. A Missing key is queued again only after retrySeconds. Workers start on the
 * first non-empty request and are joined by the destructor.
 */
#include "TileCache.h"

#include "Misc/Timer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Tilvane {

namespace {

std::string withSlash(const std::string& text)
{
    // An empty value stays empty, so it still means no directory or no server.
    if (text.empty() || text.back() == '/')
        return text;
    return text + '/';
}

std::string tileName(const TileKey& key)
{
    // For example, zoom 3, column 5, row 2 gives "3/5/2.png"; the same name is used for the file
    // path and the URL.
    return std::to_string(key.z) + '/' + std::to_string(key.x) + '/' + std::to_string(key.y) + ".png";
}

} // namespace

TileCache::TileCache(double retrySeconds)
    : m_retrySeconds(retrySeconds)
{
}

TileCache::~TileCache()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so a worker waiting on m_wake sees it when notified.
        m_stop = true;
    }
    m_wake.notify_all();
    m_fetcher.stop();
    for (std::thread& worker : m_workers)
        worker.join();
}

void TileCache::setDirectory(const std::string& directory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_directory = withSlash(directory);
}

void TileCache::setServer(const std::string& address)
{
    std::string server = withSlash(address);
    // Checked after withSlash; any other scheme clears the server, so no tile is ever fetched.
    if (!server.empty() && server.compare(0, 7, "http://") != 0 && server.compare(0, 8, "https://") != 0) {
        std::printf("TilvaneMap: tile server \"%s\" is no http or https address: no tiles are fetched\n",
                    address.c_str());
        server.clear();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_server = server;
}

bool TileCache::setTrustedCertificates(const std::string& pemFile)
{
    return m_fetcher.setTrustedCertificates(pemFile);
}

std::string TileCache::directory() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_directory;
}

std::string TileCache::server() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_server;
}

std::string TileCache::tilePath(const TileKey& key) const
{
    const std::string directory = this->directory();
    return directory.empty() ? std::string() : directory + tileName(key);
}

std::string TileCache::tileUrl(const TileKey& key) const
{
    const std::string server = this->server();
    return server.empty() ? std::string() : server + tileName(key);
}

TileCache::State TileCache::state(const TileKey& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(key.id());
    return it == m_entries.end() ? State::Unknown : it->second.state;
}

void TileCache::request(const std::vector<TileKey>& keys)
{
    const double now = ZOLT::Misc::Timer::getTime();
    std::unique_lock<std::mutex> lock(m_mutex);
    // What was queued and is no longer wanted is forgotten.
    for (const TileKey& old : m_queue)
        m_entries.erase(old.id());
    m_queue.clear();
    for (const TileKey& key : keys) {
        if (!key.valid())
            continue;
        Entry& entry = m_entries[key.id()];
        // A tile that went missing at time 100 is skipped by a request at 130 and queued again at
        // 170 when retrySeconds is 60.
        const bool retry = entry.state == State::Missing && !(now - entry.since < m_retrySeconds);
        if (entry.state != State::Unknown && !retry)
            continue;
        entry.state = State::Queued;
        m_queue.push_back(key);
    }
    // startWorkers checks again under its own lock, so the pool is created only once.
    const bool start = !m_queue.empty() && m_workers.empty();
    lock.unlock();
    if (start)
        startWorkers();
    m_wake.notify_all();
}

bool TileCache::takeReady(TileKey& key, TileImage& image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ready.empty())
        return false;
    key = m_ready.front().first;
    image = std::move(m_ready.front().second);
    m_ready.pop_front();
    // Held keeps the key from being requested again until release erases it.
    m_entries[key.id()].state = State::Held;
    return true;
}

void TileCache::release(const TileKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(key.id());
    if (it != m_entries.end() && it->second.state == State::Held)
        m_entries.erase(it);
}

int TileCache::loading() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_queue.size() + m_ready.size()) + m_busy;
}

std::uint64_t TileCache::missedSoFar() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_missed;
}

void TileCache::startWorkers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_workers.empty())
        return;
    for (int i = 0; i < kWorkers; ++i)
        m_workers.emplace_back(&TileCache::work, this);
}

void TileCache::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // Returns with the lock held, and the unique_lock releases it on exit.
        if (m_stop)
            return;
        const TileKey key = m_queue.front();
        m_queue.pop_front();
        m_entries[key.id()].state = State::Loading;
        ++m_busy;
        // Built under the lock, so a concurrent setDirectory or setServer cannot change them while
        // the strings are made; the load then uses this copy.
        const std::string path = m_directory.empty() ? std::string() : m_directory + tileName(key);
        const std::string url = m_server.empty() ? std::string() : m_server + tileName(key);
        lock.unlock();

        TileImage image;
        // Runs without the lock, so the other workers and the owner can go on during file reading
        // or fetching.
        const bool loaded = load(path, url, image);

        lock.lock();
        --m_busy;
        Entry& entry = m_entries[key.id()];
        if (loaded) {
            entry.state = State::Ready;
            m_ready.emplace_back(key, std::move(image));
        } else {
            entry.state = State::Missing;
            // The time a tile went missing, which request measures retrySeconds from.
            entry.since = ZOLT::Misc::Timer::getTime();
            ++m_missed;
        }
    }
}

bool TileCache::load(const std::string& path, const std::string& url, TileImage& image)
{
    // Without a directory even a server gives nothing, because the fetcher is given the file path.
    if (path.empty())
        return false;
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::string why;
        if (readTileFile(path, image, why))
            return true;
        // Taken as missing, so that a usable tile from the server can
        // replace it; said once, as every minute would find it again.
        if (!m_toldUnreadable.exchange(true))
            std::printf("TilvaneMap: tile %s skipped: %s\n", path.c_str(), why.c_str());
    }
    // Only the fetcher's Stored outcome counts as loaded; any other outcome makes the tile
    // Missing.
    return !url.empty() && m_fetcher.fetch(url, path, image) == TileFetcher::Outcome::Stored;
}

} // namespace Tilvane
