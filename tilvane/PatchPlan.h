#pragma once
// The plan a frame of the globe is drawn from: which tile or terrain covers
// each patch of the view, and which tiles and relief to ask for. A patch
// is a map tile's image (the tile itself or the nearest coarser one held)
// or, where none is held and shading is on, the globe's colour shaded by
// the tile's own relief. Plain decisions over what the drawing side holds
// and what the tile cache knows; no GL.
#include "TerrainRelief.h"
#include "TileCache.h"
#include "TileGrid.h"

#include <functional>
#include <optional>
#include <vector>

namespace Tilvane {

// What the drawing side holds of a tile.
struct HeldTile {
    bool map = false;             // its map image
    bool relief = false;          // its relief
    bool reliefComplete = false;  // terrain under every pixel of that relief
    bool takesRelief = false;     // relief can still be laid on it
};

struct Patch {
    ViewTile tile;
    TileKey source;    // whose texture covers it
    bool map = false;  // a map tile; else relief on the bare globe
};

struct PatchPlan {
    std::vector<Patch> patches;        // in the order of the view's tiles
    std::vector<TileKey> tiles;        // to ask the tile cache for, most wanted first
    std::vector<TileKey> relief;       // to ask the relief for, most wanted first
    bool tilesCover = false;           // map tiles cover the whole view
    bool tilesAndReliefCover = false;  // so do they with relief where they are not
};

using HeldLookup = std::function<std::optional<HeldTile>(const TileKey&)>;
using TileStateLookup = std::function<TileCache::State(const TileKey&)>;

// `tiles` are the view's tiles (visibleTiles), `box` what the window shows.
// Relief is used and asked for only with `shading`.
PatchPlan planPatches(const std::vector<ViewTile>& tiles, const LatLonBox& box, bool shading,
                      const HeldLookup& held, const TileStateLookup& tileState);

} // namespace Tilvane
