// Tiles over https from a loopback server whose certificate is made for the
// test and trusted by it explicitly: fetched and stored as over http; a
// certificate that is not trusted, names another host or signs itself is
// refused with one line; redirects are followed from http to http or https
// and from https to https, never from https to http nor without end.
#include "TileCache.h"
#include "TileFixture.h"

#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tilvanetest;
using Tilvane::TileCache;
using Tilvane::TileFetcher;
using Tilvane::TileKey;
using State = Tilvane::TileCache::State;

namespace {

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
        if (trustTestAuthority)
            EXPECT_TRUE(cache->setTrustedCertificates(ca()));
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
        if (std::string(c.what) == "https to http")
            EXPECT_EQ(plain.requests().size(), plainBefore) << "the plain server is never asked";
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
