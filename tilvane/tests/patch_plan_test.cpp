// The plan of a frame without GL: relief alone makes no map patch (the
// case of a first start with terrain and no tiles), a held map tile covers
// its own patches and the nearest coarser one stands in for the rest, and
// what is asked for: each patch's own tile first, coarser ones only once
// it is found missing, relief only with shading and only where it can be
// laid.
#include "PatchPlan.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tilvane;
using State = TileCache::State;

namespace {

class Plan : public testing::Test {
protected:
    void SetUp() override
    {
        // Zoomed in over land, within the web map's latitudes.
        view.setWindow(400, 300);
        view.setCentre(48.52, 12.5);
        view.setRange(30000.0, 22500.0);
        int zoom = zoomForView(view);
        tiles = visibleTiles(view, zoom, 160);
        ASSERT_GE(zoom, kMinReliefZoom);
        ASSERT_GT(tiles.size(), 4u);
    }

    PatchPlan plan(bool shading) const
    {
        return planPatches(
            tiles, visibleBox(view), shading,
            [this](const TileKey& key) -> std::optional<HeldTile> {
                const auto it = held.find(key);
                return it == held.end() ? std::nullopt : std::optional<HeldTile>(it->second);
            },
            [this](const TileKey& key) {
                const auto it = states.find(key);
                return it == states.end() ? State::Unknown : it->second;
            });
    }

    OrthoView view;
    std::vector<ViewTile> tiles;
    std::map<TileKey, HeldTile> held;
    std::map<TileKey, State> states;
};

TEST_F(Plan, ReliefAloneMakesNoMapPatchAndOneHeldTileMakesOne)
{
    HeldTile relief;
    relief.relief = true;
    relief.reliefComplete = true;
    for (const ViewTile& t : tiles)
        held[t.key] = relief;

    const PatchPlan shaded = plan(true);
    ASSERT_EQ(shaded.patches.size(), tiles.size());
    for (const Patch& p : shaded.patches) {
        EXPECT_FALSE(p.map);
        EXPECT_EQ(p.source, p.tile.key);
    }
    EXPECT_FALSE(shaded.tilesCover);
    EXPECT_TRUE(shaded.tilesAndReliefCover);
    EXPECT_TRUE(shaded.relief.empty()) << "all of it is held";
    // Every view tile is asked for, none coarser while they may still come.
    ASSERT_EQ(shaded.tiles.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(shaded.tiles[i], tiles[i].key);

    // Shading off: the bare globe, no relief drawn or asked for.
    const PatchPlan plain = plan(false);
    EXPECT_TRUE(plain.patches.empty());
    EXPECT_TRUE(plain.relief.empty());
    EXPECT_FALSE(plain.tilesAndReliefCover);

    // One map tile comes: its patch alone is a map patch.
    const TileKey one = tiles[2].key;
    held[one].map = true;
    int maps = 0;
    for (const Patch& p : plan(true).patches) {
        maps += p.map;
        EXPECT_EQ(p.map, p.tile.key == one);
    }
    EXPECT_EQ(maps, 1);
}

TEST_F(Plan, ACoarserTileStandsInAndCoarserOnesAreAskedForOnlyOnceATileIsMissing)
{
    // The first view tile held with its map but no relief yet; the world
    // tile held for the others; the second view tile found missing.
    const TileKey own = tiles[0].key, world{0, 0, 0}, missing = tiles[1].key;
    held[own] = HeldTile{true, false, false, true};
    held[world] = HeldTile{true, false, false, false};
    states[missing] = State::Missing;

    const PatchPlan shaded = plan(true);
    ASSERT_EQ(shaded.patches.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(shaded.patches[i].map);
        EXPECT_EQ(shaded.patches[i].tile.key, tiles[i].key);
        EXPECT_EQ(shaded.patches[i].source, i == 0 ? own : world) << i;
    }
    EXPECT_TRUE(shaded.tilesCover);
    EXPECT_TRUE(shaded.tilesAndReliefCover);
    // The held tile's own one is not asked again; the missing one's parent is.
    std::vector<TileKey> asked{missing, missing.parent()};
    for (std::size_t i = 2; i < tiles.size(); ++i)
        asked.push_back(tiles[i].key);
    EXPECT_EQ(shaded.tiles, asked);
    // Relief is asked for the map tile that can take it, not for the world tile.
    EXPECT_EQ(shaded.relief, std::vector<TileKey>{own});
    EXPECT_TRUE(plan(false).relief.empty());
}

} // namespace
