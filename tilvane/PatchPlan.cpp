#include "PatchPlan.h"

#include <set>

namespace Tilvane {

PatchPlan planPatches(const std::vector<ViewTile>& tiles, const LatLonBox& box, bool shading,
                      const HeldLookup& held, const TileStateLookup& tileState)
{
    PatchPlan plan;
    std::set<TileKey> asked;
    std::set<TileKey> askedRelief;
    // The relief a tile lacks and can take; it is drawn unshaded meanwhile.
    auto wantRelief = [&](const TileKey& key, const std::optional<HeldTile>& tile) {
        const bool takes = !tile || tile->takesRelief;
        if (shading && takes && key.z >= kMinReliefZoom && askedRelief.insert(key).second)
            plan.relief.push_back(key);
    };
    plan.tilesCover = box.north <= kMercatorLimit && box.south >= -kMercatorLimit;
    plan.tilesAndReliefCover = plan.tilesCover;
    for (const ViewTile& tile : tiles) {
        // The tile itself when it is there, else the nearest coarser one;
        // the nearest one that may still come is asked for.
        bool requested = false;
        bool drawn = false;
        for (TileKey key = tile.key;; key = key.parent()) {
            const std::optional<HeldTile> source = held(key);
            if (source && source->map) {
                plan.patches.push_back({tile, key, true});
                wantRelief(key, source);
                drawn = true;
                break;
            }
            if (!requested) {
                if (asked.insert(key).second)
                    plan.tiles.push_back(key);
                requested = tileState(key) != TileCache::State::Missing;
            }
            if (key.z == 0)
                break;
        }
        plan.tilesCover = plan.tilesCover && drawn;
        if (drawn)
            continue;
        // No map here: the globe's colour is shaded by the tile's relief.
        const std::optional<HeldTile> own = held(tile.key);
        const bool plain = shading && own && own->relief;
        if (plain)
            plan.patches.push_back({tile, tile.key, false});
        else
            wantRelief(tile.key, std::nullopt);
        plan.tilesAndReliefCover = plan.tilesAndReliefCover && plain && own->reliefComplete;
    }
    return plan;
}

} // namespace Tilvane
