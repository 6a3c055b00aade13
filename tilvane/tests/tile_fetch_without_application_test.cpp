// Before any Qt application object exists the map library reads the tile
// directory as ever, but fetches nothing: one line says so, and the server
// is never asked.
#include "TileCache.h"
#include "TileFixture.h"

#include "TestTempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tilvanetest;
using Tilvane::TileCache;
using Tilvane::TileKey;

namespace {

TEST(TileFetchWithoutApplication, TheDirectoryIsReadAndNothingIsFetched)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    testfs::TempDir served{"tilvane_served"};
    testfs::TempDir tiles{"tilvane_tiles"};
    const TileKey onDisk{4, 8, 5}, onServer{4, 9, 5}, alsoOnServer{4, 10, 5};
    writeTile(tiles.path(), onDisk, tileColour(onDisk));
    writeTile(served.path(), onServer, tileColour(onServer));
    writeTile(served.path(), alsoOnServer, tileColour(alsoOnServer));
    TileServer server(served.path());
    ASSERT_TRUE(server.started());

    TileCache cache;
    cache.setDirectory(tiles.path().string());
    cache.setServer(server.address());
    testing::internal::CaptureStdout();
    cache.request({onDisk, onServer, alsoOnServer});
    const auto taken = drain(cache);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TilvaneMap: tiles are not fetched without a Qt application\n");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, onDisk);
    EXPECT_EQ(cache.state(onServer), TileCache::State::Missing);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
