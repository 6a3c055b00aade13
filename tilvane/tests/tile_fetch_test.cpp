// Tiles over https from a loopback server whose certificate is made for the
// test and trusted by it explicitly: fetched and stored as over http; a
// certificate that is not trusted, names another host or signs itself is
// refused with one line; the first failure of each kind is said once, also
// after one of another kind; no cookie goes back to the server; redirects
// are followed from http to http or https and from https to https, never
// from https to http nor without end.
#include "TileCache.h"
#include "TileFixture.h"

#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace tilvanetest;
using Tilvane::TileCache;
using Tilvane::TileFetcher;
using Tilvane::TileKey;
using State = Tilvane::TileCache::State;

namespace {

// A loopback port that nothing listens on (it was free a moment ago).
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 1;
}

class TileFetchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(makeCertificates(certificates.path())); }

    std::string ca() const { return (certificates.path() / "ca.pem").string(); }
    // A cache over a fresh tile directory, fetching from `address`.
    std::unique_ptr<TileCache> cacheFor(const std::string& address, bool trustTestAuthority = true)
    {
        auto cache = std::make_unique<TileCache>();
        cache->setDirectory(tiles.path().string());
        cache->setServer(address);
        if (trustTestAuthority) {
            EXPECT_TRUE(cache->setTrustedCertificates(ca()));
        }
        return cache;
    }

    testfs::TempDir certificates{"tilvane_certificates"};
    testfs::TempDir served{"tilvane_served"};
    testfs::TempDir tiles{"tilvane_tiles"};
    const TileKey key{6, 34, 22};
};

TEST_F(TileFetchTest, OverHttpsTilesAreFetchedOnceStoredAndDecoded)
{
    const std::string source = writeTile(served.path(), key, tileColour(key));
    TileServer server(served.path(), tlsOptions(certificates.path(), "good"));
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.address().rfind("https://", 0), 0u);

    auto cache = cacheFor(server.address());
    testing::internal::CaptureStdout();
    cache->request({key, {6, 35, 22}});
    const auto taken = drain(*cache);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a tile the server lacks is no failure worth a line";
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, key);
    EXPECT_EQ(taken[0].second.width, 256u);
    EXPECT_EQ(readBytes(cache->tilePath(key)), readBytes(source));
    EXPECT_EQ(cache->state({6, 35, 22}), State::Missing);

    cache->request({key, {6, 35, 22}});
    EXPECT_TRUE(drain(*cache).empty());
    std::vector<std::string> requests = server.requests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"GET /6/34/22.png QARN/1.0 (map tiles)",
                                                   "GET /6/35/22.png QARN/1.0 (map tiles)"}))
        << "each tile asked for once";
}

TEST_F(TileFetchTest, AnUntrustedOrWrongCertificateIsRefusedWithOneLine)
{
    writeTile(served.path(), key, tileColour(key));
    writeTile(served.path(), {6, 35, 22}, Qt::red);
    const struct {
        const char* what;
        const char* certificate;
        bool trusted;
    } cases[] = {
        {"signed by an authority the system does not know", "good", false},
        {"for another host", "other", true},
        {"signed by itself", "self", true},
    };
    for (const auto& c : cases) {
        TileServer server(served.path(), tlsOptions(certificates.path(), c.certificate));
        ASSERT_TRUE(server.started());
        auto cache = cacheFor(server.address(), c.trusted);
        testing::internal::CaptureStdout();
        cache->request({key, {6, 35, 22}});
        EXPECT_TRUE(drain(*cache).empty()) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(cache->state(key), State::Missing) << c.what;
        EXPECT_FALSE(std::filesystem::exists(cache->tilePath(key))) << c.what;
        EXPECT_TRUE(server.requests().empty()) << c.what << ": no request past the handshake";
        // One line for both tiles, naming the host and the handshake.
        EXPECT_EQ(out.rfind("TilvaneMap: tiles from 127.0.0.1 not fetched: SSL handshake failed", 0), 0u)
            << c.what << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
    }
}

TEST_F(TileFetchTest, TheFirstFailureOfEachKindIsSaidOnce)
{
    // In the order in which a hidden certificate failure showed: no
    // connection first, then a refused certificate, then pages for tiles.
    for (int x = 0; x < 12; ++x)
        writeTile(served.path(), {6, x, 22}, tileColour({6, x, 22}));
    TileServer selfSigned(served.path(), tlsOptions(certificates.path(), "self"));
    TileServer portal(served.path(), {"--html-first"});
    ASSERT_TRUE(selfSigned.started() && portal.started());
    const struct {
        const char* what;
        std::string server;
        std::string line;
    } kinds[] = {
        {"no connection", "http://127.0.0.1:" + std::to_string(closedPort()) + "/",
         "TilvaneMap: tiles from 127.0.0.1 not fetched: Connection refused\n"},
        {"a refused certificate", selfSigned.address(),
         "TilvaneMap: tiles from 127.0.0.1 not fetched: SSL handshake failed"},
        {"no tile", portal.address(), "TilvaneMap: tile " + portal.address() + "6/"},
    };
    // One cache, so one fetcher, for all; each tile is new to the servers.
    auto cache = cacheFor("");
    int x = 0;
    for (int round = 0; round < 2; ++round)
        for (const auto& kind : kinds) {
            cache->setServer(kind.server);
            testing::internal::CaptureStdout();
            cache->request({{6, x, 22}, {6, x + 1, 22}});
            x += 2;
            EXPECT_TRUE(drain(*cache).empty()) << kind.what;
            const std::string out = testing::internal::GetCapturedStdout();
            if (round == 1) {
                EXPECT_EQ(out, "") << kind.what << ": said before";
                continue;
            }
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << kind.what << ": " << out;
            EXPECT_EQ(out.rfind(kind.line, 0), 0u) << kind.what << ": " << out;
        }
    EXPECT_EQ(portal.requests().size(), 4u);
}

TEST_F(TileFetchTest, NoCookieGoesBackToTheServer)
{
    const std::vector<TileKey> keys{{6, 34, 22}, {6, 35, 22}, {6, 36, 22}};
    for (const TileKey& k : keys)
        writeTile(served.path(), k, tileColour(k));
    for (const bool secure : {false, true}) {
        // Each answer sets a cookie; the next request is made after it came.
        std::vector<std::string> options{"--cookie"};
        if (secure) {
            const auto tls = tlsOptions(certificates.path(), "good");
            options.insert(options.end(), tls.begin(), tls.end());
        }
        TileServer server(served.path(), options);
        ASSERT_TRUE(server.started());
        testfs::TempDir stored{"tilvane_tiles"};
        auto cache = cacheFor(server.address());
        cache->setDirectory(stored.path().string());
        for (const TileKey& k : keys) {
            cache->request({k});
            EXPECT_EQ(drain(*cache).size(), 1u);
        }
        EXPECT_EQ(server.requests().size(), keys.size());
        const std::vector<std::string> sent = server.cookiesSent();
        EXPECT_TRUE(sent.empty()) << (secure ? "https: " : "http: ") << sent.front();
    }
}

TEST_F(TileFetchTest, RedirectsAreFollowedOnlyToTheSameOrASaferScheme)
{
    const std::string source = writeTile(served.path(), key, tileColour(key));
    TileServer plain(served.path());
    TileServer secure(served.path(), tlsOptions(certificates.path(), "good"));
    ASSERT_TRUE(plain.started() && secure.started());

    const struct {
        const char* what;
        bool secureFirst;
        std::string target;  // where /moved/ points
        bool followed;
    } cases[] = {
        {"http to https", false, secure.address(), true},
        {"https to https", true, "{self}", true},
        {"http to http", false, "{self}", true},
        {"https to http", true, plain.address(), false},
        {"without end", false, "{self}moved/", false},
    };
    for (const auto& c : cases) {
        testfs::TempDir stored{"tilvane_tiles"};
        std::vector<std::string> options{"--moved", c.target};
        if (c.secureFirst) {
            const auto tls = tlsOptions(certificates.path(), "good");
            options.insert(options.end(), tls.begin(), tls.end());
        }
        TileServer first(served.path(), options);
        ASSERT_TRUE(first.started());
        TileCache cache;
        cache.setDirectory(stored.path().string());
        cache.setServer(first.address() + "moved/");
        ASSERT_TRUE(cache.setTrustedCertificates(ca()));
        const std::size_t plainBefore = plain.requests().size();

        testing::internal::CaptureStdout();
        cache.request({key});
        const auto taken = drain(cache);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(taken.size(), c.followed ? 1u : 0u) << c.what;
        if (c.followed) {
            EXPECT_EQ(readBytes(cache.tilePath(key)), readBytes(source)) << c.what << ": the tile's bytes only";
            EXPECT_EQ(out, "") << c.what;
        } else {
            EXPECT_EQ(cache.state(key), State::Missing) << c.what;
            EXPECT_FALSE(std::filesystem::exists(cache.tilePath(key))) << c.what;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        }
        if (std::string(c.what) == "https to http") {
            EXPECT_EQ(plain.requests().size(), plainBefore) << "the plain server is never asked";
        }
        // The loop ends at the limit. Qt sends a request once more when a
        // kept-alive connection closes under it, which a loaded machine
        // sees now and then: the count may exceed the hops, never double.
        if (std::string(c.what) == "without end") {
            const std::size_t hops = std::size_t(TileFetcher::kMaxRedirects) + 1;
            EXPECT_GE(first.requests().size(), hops);
            EXPECT_LT(first.requests().size(), 2 * hops);
        }
    }
}

} // namespace
