// The tile cache with the tile directory and a tile server on loopback:
// missing tiles are fetched once, stored and decoded, two at a time at
// most; tiles on disk are never fetched; tiles nowhere are missing and
// asked for again after the pause; hostile tile files and replies are
// skipped with one line, a reply that is no tile is never stored, and an
// unreadable file is fetched again and replaced only by a usable tile,
// whole or not at all; a fetch in progress ends with the cache; without a
// server address nothing is fetched.
#include "TileCache.h"
#include "TileFixture.h"

#include "SpecialFiles.h"
#include "TestTempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

using namespace tilvanetest;
using Tilvane::TileCache;
using Tilvane::TileKey;
using State = Tilvane::TileCache::State;

namespace {

bool solid(const Tilvane::TileImage& image, const QColor& colour)
{
    if (image.width != 256 || image.height != 256)
        return false;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != colour.red() || image.rgba[i + 1] != colour.green() || image.rgba[i + 2] != colour.blue())
            return false;
    return true;
}

// A tile of noise, which PNG cannot make small: a few hundred kilobytes.
std::string writeNoiseTile(const std::filesystem::path& root, const TileKey& key)
{
    QImage image(256, 256, QImage::Format_RGBA8888);
    std::uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xff000000u | (state >> 8));
        }
    const auto folder = root / std::to_string(key.z) / std::to_string(key.x);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (std::to_string(key.y) + ".png")).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

std::vector<std::string> regularFiles(const std::filesystem::path& root)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            found.push_back(entry.path().string());
    return found;
}

class TileCacheTest : public testing::Test {
protected:
    testfs::TempDir served{"tilvane_served"};
    testfs::TempDir tiles{"tilvane_tiles"};
};

TEST_F(TileCacheTest, MissingTilesAreFetchedOnceStoredAndDecoded)
{
    const TileKey a{3, 4, 2}, b{3, 5, 2}, absent{3, 6, 2};
    const std::string servedA = writeTile(served.path(), a, tileColour(a));
    writeTile(served.path(), b, tileColour(b));
    TileServer server(served.path());
    ASSERT_TRUE(server.started());

    TileCache cache;
    cache.setDirectory(tiles.path().string());
    cache.setServer(server.address());
    cache.request({a, b, absent});
    const auto taken = drain(cache);

    ASSERT_EQ(taken.size(), 2u);
    for (const auto& [key, image] : taken) {
        EXPECT_TRUE(key == a || key == b);
        EXPECT_TRUE(solid(image, tileColour(key))) << key.x;
        EXPECT_EQ(cache.state(key), State::Held);
    }
    EXPECT_EQ(cache.state(absent), State::Missing);
    // Stored byte for byte in the tile directory's tree.
    EXPECT_EQ(readBytes(cache.tilePath(a)), readBytes(servedA));
    EXPECT_EQ(cache.tilePath(a), (tiles.path() / "3/4/2.png").string());

    // Each tile was asked for once, naming the program.
    std::vector<std::string> requests = server.requests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"GET /3/4/2.png QARN/1.0 (map tiles)",
                                                   "GET /3/5/2.png QARN/1.0 (map tiles)",
                                                   "GET /3/6/2.png QARN/1.0 (map tiles)"}));

    // Asked again: held and missing tiles are not fetched again.
    cache.request({a, b, absent});
    EXPECT_TRUE(drain(cache).empty());
    // A new cache over the same directory reads the stored tiles.
    TileCache second;
    second.setDirectory(tiles.path().string());
    second.setServer(server.address());
    second.request({a, b});
    EXPECT_EQ(drain(second).size(), 2u);
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(TileCacheTest, WithoutAServerOnlyTheDirectoryIsRead)
{
    const TileKey onDisk{5, 17, 11}, notOnDisk{5, 18, 11};
    writeTile(tiles.path(), onDisk, tileColour(onDisk));
    TileCache cache;
    cache.setDirectory(tiles.path().string());
    EXPECT_EQ(cache.tileUrl(onDisk), "");
    cache.request({onDisk, notOnDisk});
    const auto taken = drain(cache);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, onDisk);
    EXPECT_TRUE(solid(taken[0].second, tileColour(onDisk)));
    EXPECT_EQ(cache.state(notOnDisk), State::Missing);

    // Released tiles can be loaded again.
    cache.release(onDisk);
    EXPECT_EQ(cache.state(onDisk), State::Unknown);
    cache.request({onDisk});
    EXPECT_EQ(drain(cache).size(), 1u);
}

TEST_F(TileCacheTest, UnreadableTileFilesAreMissingSaidOnceAndReadAgainAfterThePause)
{
    const TileKey broken{2, 1, 1}, tooLarge{2, 2, 1}, page{2, 3, 1};
    const std::string good = readBytes(writeTile(tiles.path(), broken, Qt::red));
    std::ofstream(tiles.path() / "2/1/1.png", std::ios::binary) << good.substr(0, good.size() / 3);
    QImage large(2048, 16, QImage::Format_RGB888);
    large.fill(Qt::blue);
    std::filesystem::create_directories(tiles.path() / "2/2");
    ASSERT_TRUE(large.save(QString::fromStdString((tiles.path() / "2/2/1.png").string())));
    std::filesystem::create_directories(tiles.path() / "2/3");
    std::ofstream(tiles.path() / "2/3/1.png", std::ios::binary) << "<html>Please log in</html>";

    const double pause = 0.5;
    TileCache cache(pause);
    cache.setDirectory(tiles.path().string());
    testing::internal::CaptureStdout();
    cache.request({broken, tooLarge, page});
    EXPECT_TRUE(drain(cache).empty());
    const std::string out = testing::internal::GetCapturedStdout();
    for (const TileKey& key : {broken, tooLarge, page})
        EXPECT_EQ(cache.state(key), State::Missing) << key.y << "/" << key.x;
    // One line for all of them, with the first one's reason; the image
    // reader adds none of its own.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("TilvaneMap: tile " + tiles.path().string() + "/2/", 0), 0u) << out;
    EXPECT_NE(out.find(" skipped: "), std::string::npos) << out;

    // Mended, it is read once the pause is over, not before; nothing more is said.
    writeTile(tiles.path(), broken, Qt::red);
    testing::internal::CaptureStdout();
    cache.request({broken, tooLarge, page});
    EXPECT_TRUE(drain(cache).empty());
    std::this_thread::sleep_for(std::chrono::duration<double>(pause * 1.2));
    cache.request({broken, tooLarge, page});
    const auto taken = drain(cache);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, broken);
    EXPECT_TRUE(solid(taken[0].second, Qt::red));
}

TEST_F(TileCacheTest, AReplyThatIsNoTileIsNeitherStoredNorShownAndTheTileIsAskedForAgainAfterThePause)
{
    // A portal's page as the first answer for every tile, or a tile cut short.
    const std::vector<TileKey> keys{{4, 8, 5}, {4, 9, 5}, {4, 8, 6}};
    for (const TileKey& key : keys)
        writeTile(served.path(), key, tileColour(key));
    const TileKey cut{4, 9, 6};
    auto servedFile = [this](const TileKey& key) {
        return (served.path() / std::to_string(key.z) / std::to_string(key.x) / (std::to_string(key.y) + ".png")).string();
    };
    const std::string whole = readBytes(writeTile(served.path(), cut, tileColour(cut)));
    std::ofstream(served.path() / "4/9/6.png", std::ios::binary) << whole.substr(0, whole.size() / 2);
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::vector<TileKey> keys;
        const char* why;
        bool later;  // the tile comes when asked again
    } cases[] = {
        {"a portal's page", {"--html-first"}, keys, "not a PNG image", true},
        {"a tile cut short", {}, {cut}, "not decoded", false},
    };
    for (const auto& c : cases) {
        testfs::TempDir stored{"tilvane_tiles"};
        TileServer server(served.path(), c.options);
        ASSERT_TRUE(server.started());
        const double pause = 0.5;
        TileCache cache(pause);
        cache.setDirectory(stored.path().string());
        cache.setServer(server.address());
        testing::internal::CaptureStdout();
        cache.request(c.keys);
        EXPECT_TRUE(drain(cache).empty()) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        EXPECT_EQ(out.rfind("TilvaneMap: tile " + server.address(), 0), 0u) << c.what << ": " << out;
        EXPECT_NE(out.find(std::string(".png skipped: ") + c.why + "\n"), std::string::npos) << c.what << ": " << out;
        // Nothing was written, not even a folder's worth of files.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(stored.path()))
            EXPECT_FALSE(entry.is_regular_file()) << c.what << ": " << entry.path();
        for (const TileKey& key : c.keys)
            EXPECT_EQ(cache.state(key), State::Missing) << c.what;

        // Not again within the pause; after it, each is asked for once more.
        testing::internal::CaptureStdout();
        cache.request(c.keys);
        EXPECT_TRUE(drain(cache).empty()) << c.what;
        EXPECT_EQ(server.requests().size(), c.keys.size()) << c.what;
        std::this_thread::sleep_for(std::chrono::duration<double>(pause * 1.2));
        cache.request(c.keys);
        const auto taken = drain(cache);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what << ": said once";
        EXPECT_EQ(server.requests().size(), 2 * c.keys.size()) << c.what;
        EXPECT_EQ(taken.size(), c.later ? c.keys.size() : 0u) << c.what;
        for (const auto& [key, image] : taken) {
            EXPECT_TRUE(solid(image, tileColour(key))) << c.what;
            EXPECT_EQ(readBytes(cache.tilePath(key)), readBytes(servedFile(key))) << c.what;
        }
    }
}

TEST_F(TileCacheTest, AnUnreadableTileFileIsFetchedAgainAndReplacedOnlyByAUsableTile)
{
    // Pages an earlier run stored as tiles; the server has one of the tiles
    // now, and a page again for the other.
    const TileKey mended{5, 17, 11}, stillBad{5, 18, 11};
    const std::string page = "<html><body>Please log in to use this network.</body></html>";
    for (const TileKey& key : {mended, stillBad}) {
        const auto folder = tiles.path() / "5" / std::to_string(key.x);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "11.png", std::ios::binary) << page;
    }
    const std::string servedMended = readBytes(writeTile(served.path(), mended, tileColour(mended)));
    std::filesystem::create_directories(served.path() / "5/18");
    std::ofstream(served.path() / "5/18/11.png", std::ios::binary) << page;
    TileServer server(served.path());
    ASSERT_TRUE(server.started());

    const double pause = 0.5;
    TileCache cache(pause);
    cache.setDirectory(tiles.path().string());
    cache.setServer(server.address());
    testing::internal::CaptureStdout();
    cache.request({mended, stillBad});
    const auto taken = drain(cache);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, mended);
    EXPECT_TRUE(solid(taken[0].second, tileColour(mended)));
    EXPECT_EQ(readBytes(cache.tilePath(mended)), servedMended) << "replaced by the usable tile";
    EXPECT_EQ(readBytes(cache.tilePath(stillBad)), page) << "left as it was";
    EXPECT_EQ(cache.state(stillBad), State::Missing);
    // The temporary file of the replacement is gone.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tiles.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);

    // Fetched again no sooner than a missing tile is.
    cache.request({stillBad});
    EXPECT_TRUE(drain(cache).empty());
    EXPECT_EQ(server.requests().size(), 2u);
    std::this_thread::sleep_for(std::chrono::duration<double>(pause * 1.2));
    cache.request({stillBad});
    EXPECT_TRUE(drain(cache).empty());
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(readBytes(cache.tilePath(stillBad)), page);
}

// A disk that fills up while a tile is stored, whether the tile fits in one
// buffer or takes many: the tile stays missing and the unreadable file
// stands as it was, nothing beside it. A FIFO at the tile's name is no
// tile either: it is replaced by the usable one, never opened.
TEST_F(TileCacheTest, ATileIsStoredWholeOrNotAtAll)
{
    const TileKey key{5, 17, 11};
    const std::string page = "<html><body>Please log in to use this network.</body></html>";
    const struct Case {
        const char* what;
        bool noise;
        bool fifo;  // else a page stands at the tile's name, and the disk fills up
    } cases[] = {
        {"one buffer", false, false},
        {"many buffers", true, false},
        {"a FIFO at the tile's name", false, true},
    };
    for (const Case& c : cases) {
        testfs::TempDir source{"tilvane_served"};
        const std::string servedTile = readBytes(c.noise ? writeNoiseTile(source.path(), key)
                                                          : writeTile(source.path(), key, tileColour(key)));
        TileServer server(source.path());
        ASSERT_TRUE(server.started());
        testfs::TempDir stored{"tilvane_tiles"};
        TileCache cache;
        cache.setDirectory(stored.path().string());
        cache.setServer(server.address());
        const std::string path = cache.tilePath(key);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (c.fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::ofstream(path, std::ios::binary) << page;

        std::vector<std::pair<TileKey, Tilvane::TileImage>> taken;
        testing::internal::CaptureStdout();
        const bool returned = testfs::returnsWithoutWriter(path, [&] {
            std::unique_ptr<testfs::FileSizeLimit> limit;
            if (!c.fifo)
                limit = std::make_unique<testfs::FileSizeLimit>(servedTile.size() - 100);
            cache.request({key});
            taken = drain(cache);
        });
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(returned) << c.what;
        EXPECT_EQ(server.requests().size(), 1u) << c.what;
        struct stat status;
        ASSERT_EQ(::stat(path.c_str(), &status), 0) << c.what;
        ASSERT_TRUE(S_ISREG(status.st_mode)) << c.what << ": a FIFO would block the read";
        if (c.fifo) {
            ASSERT_EQ(taken.size(), 1u) << c.what;
            EXPECT_TRUE(solid(taken[0].second, tileColour(key))) << c.what;
            EXPECT_EQ(readBytes(path), servedTile) << c.what;
        } else {
            EXPECT_TRUE(taken.empty()) << c.what << ": " << servedTile.size() << " bytes";
            EXPECT_EQ(cache.state(key), State::Missing) << c.what;
            EXPECT_TRUE(readBytes(path) == page) << c.what << ": the old file replaced";
        }
        EXPECT_EQ(regularFiles(stored.path()), std::vector<std::string>{path}) << c.what;
    }
}

TEST_F(TileCacheTest, RepliesLargerThanATileAreSkippedWithOneLineAndNotStored)
{
    // Announced by its length, or only found out while it comes.
    const TileKey big{2, 3, 1};
    std::filesystem::create_directories(served.path() / "2/3");
    std::ofstream(served.path() / "2/3/1.png", std::ios::binary)
        << std::string(Tilvane::kMaxTileFileBytes + 1000, '\x42');
    const struct {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {{"with its length", {}}, {"without its length", {"--no-length"}}};
    for (const auto& c : cases) {
        const char* option = c.name;
        testfs::TempDir stored{"tilvane_tiles"};
        TileServer server(served.path(), c.options);
        ASSERT_TRUE(server.started());
        TileCache cache;
        cache.setDirectory(stored.path().string());
        cache.setServer(server.address());
        testing::internal::CaptureStdout();
        cache.request({big});
        EXPECT_TRUE(drain(cache).empty());
        cache.request({big});
        EXPECT_TRUE(drain(cache).empty());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "TilvaneMap: tile " + cache.tileUrl(big) + " skipped: larger than a tile\n") << option;
        EXPECT_EQ(cache.state(big), State::Missing) << option;
        EXPECT_FALSE(std::filesystem::exists(cache.tilePath(big))) << option;
        EXPECT_EQ(server.requests().size(), 1u) << option;
    }
}

TEST_F(TileCacheTest, ATileTheServerLacksIsAskedForAgainAfterThePause)
{
    const TileKey late{4, 8, 5};
    TileServer server(served.path());
    ASSERT_TRUE(server.started());
    const double pause = 0.5;
    TileCache cache(pause);
    cache.setDirectory(tiles.path().string());
    cache.setServer(server.address());
    cache.request({late});
    EXPECT_TRUE(drain(cache).empty());
    EXPECT_EQ(cache.state(late), State::Missing);

    // The server has it now, but within the pause it is not asked.
    writeTile(served.path(), late, tileColour(late));
    cache.request({late});
    EXPECT_TRUE(drain(cache).empty());
    EXPECT_EQ(server.requests().size(), 1u);

    std::this_thread::sleep_for(std::chrono::duration<double>(pause * 1.2));
    cache.request({late});
    const auto taken = drain(cache);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(solid(taken[0].second, tileColour(late)));
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(TileCache::kRetrySeconds, 60.0) << "the program's pause";
}

TEST_F(TileCacheTest, AtMostTwoTilesAreFetchedAtATime)
{
    std::vector<TileKey> keys;
    for (int x = 0; x < 6; ++x) {
        keys.push_back({3, x, 3});
        writeTile(served.path(), keys.back(), tileColour(keys.back()));
    }
    TileServer server(served.path(), {"--delay", "0.3"});
    ASSERT_TRUE(server.started());
    TileCache cache;
    cache.setDirectory(tiles.path().string());
    cache.setServer(server.address());
    cache.request(keys);
    EXPECT_EQ(drain(cache).size(), keys.size());
    EXPECT_EQ(server.requests().size(), keys.size());
    EXPECT_EQ(server.mostAtOnce(), 2);
}

TEST_F(TileCacheTest, DestroyingTheCacheEndsAFetchInProgress)
{
    const TileKey slow{5, 16, 10};
    writeTile(served.path(), slow, tileColour(slow));
    TileServer server(served.path(), {"--delay", "4"});
    ASSERT_TRUE(server.started());
    {
        TileCache cache;
        cache.setDirectory(tiles.path().string());
        cache.setServer(server.address());
        cache.request({slow});
        for (int i = 0; i < 100 && server.requests().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(server.requests().size(), 1u);
    }
    // Gone before the server answered: the fetch was ended, not waited for.
    EXPECT_EQ(server.answered(), 0);
    EXPECT_FALSE(std::filesystem::exists(tiles.path() / "5/16/10.png"));
}

TEST_F(TileCacheTest, AServerAddressThatIsNotHttpOrHttpsIsRefused)
{
    struct Case {
        const char* address;
        const char* kept;
    } cases[] = {
        {"", ""},
        {"http://127.0.0.1:1/tiles", "http://127.0.0.1:1/tiles/"},
        {"https://tiles.invalid/", "https://tiles.invalid/"},
        {"ftp://tiles.invalid/", ""},
        {"file:///etc/", ""},
        {"127.0.0.1/tiles", ""},
    };
    for (const Case& c : cases) {
        TileCache cache;
        testing::internal::CaptureStdout();
        cache.setServer(c.address);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(cache.server(), c.kept) << c.address;
        EXPECT_EQ(out.empty(), std::string(c.kept) == c.address || std::string(c.kept) == std::string(c.address) + "/")
            << c.address << ": " << out;
    }
}

TEST_F(TileCacheTest, ANewRequestReplacesWhatWasQueuedAndInvalidKeysAreIgnored)
{
    // Nothing to load anywhere: what the workers took up ends missing,
    // the rest of the first request is forgotten.
    TileCache cache;
    cache.setDirectory(tiles.path().string());
    std::vector<TileKey> many;
    for (int x = 0; x < 256; ++x)
        many.push_back({8, x, 0});
    cache.request(many);
    cache.request({{8, 0, 1}, {3, 9, 0}, {-1, 0, 0}, {20, 0, 0}});
    drain(cache);
    EXPECT_EQ(cache.state({8, 0, 1}), State::Missing);
    EXPECT_EQ(cache.state({3, 9, 0}), State::Unknown);
    EXPECT_EQ(cache.state({20, 0, 0}), State::Unknown);
    for (const TileKey& key : many)
        EXPECT_TRUE(cache.state(key) == State::Missing || cache.state(key) == State::Unknown);
}

} // namespace
