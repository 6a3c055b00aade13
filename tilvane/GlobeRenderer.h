#pragma once
// Draws the view into the current GL context: a light globe disc, a
// latitude and longitude grid, and the map tiles on the globe as
// subdivided patches. Vertices are projected on the CPU in double
// precision and drawn in clip coordinates, so the map stays exact at any
// range; the far hemisphere is clipped by depth as in the caller's earth
// view. Tiles not loaded yet are stood in for by the nearest coarser tile
// that is.
//
// With shading on, a patch whose tile has its relief is lit by the
// terrain's normals; where no map tile covers the view, the globe's own
// colour is shaded wherever terrain lies under it. A patch is drawn
// unshaded until its relief has arrived. GL thread only.
#include "OrthoView.h"
#include "PatchPlan.h"
#include "ReliefCache.h"
#include "TileCache.h"

#include "OpenGL/Circle.h"
#include "OpenGL/LineStrips.h"
#include "OpenGL/Texture.h"
#include "OpenGL/TextureTerrain.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Tilvane {

// How the terrain is lit: the direction the light travels in, east, north
// and up at each place.
struct Lighting {
    bool shading = false;
    double direction[3] = {1.0, -1.0, -1.0};
};

class GlobeRenderer
{
public:
    // Tiles drawn at most per frame (a coarser zoom is used beyond), and
    // kept in GL textures.
    static constexpr std::size_t kMaxViewTiles = 160;
    static constexpr std::size_t kMaxTextures = 320;
    // Decoded tiles turned into textures per frame, to keep frames short.
    static constexpr int kUploadsPerFrame = 8;

    // Made, used and destroyed with one GL context current.
    GlobeRenderer();
    ~GlobeRenderer();
    GlobeRenderer(const GlobeRenderer&) = delete;
    GlobeRenderer& operator=(const GlobeRenderer&) = delete;

    // Leaves the GL state and the SDK's matrix stack as it found them.
    void render(const OrthoView& view, TileCache& cache, ReliefCache& relief, double brightness,
                const Lighting& lighting);

    std::size_t textureCount() const { return m_textures.size(); }
    // The last render drew a part of a map tile (of any zoom) inside the
    // window; relief on the bare globe does not count.
    bool tilesOnScreen() const { return m_tilesOnScreen; }
    // A tile has turned out missing since the last frame looked: the next
    // frame asks for a coarser one.
    bool missesUnseen(const TileCache& cache) const { return cache.missedSoFar() != m_missesSeen; }
    // The context it was made in is current on this thread.
    bool inOwnContext() const;

private:
    // A tile's textures. Where no relief can come for it (no terrain
    // directory, a zoom too coarse, no terrain under it) its map image is
    // drawn as it is, at the plain texture's cost; else through the terrain
    // program, shaded by its relief once that has come (and without a map
    // image, the relief's coverage shades the globe's colour).
    struct TileTexture {
        std::unique_ptr<ZOLT::OpenGL::Texture> image;
        std::unique_ptr<ZOLT::OpenGL::TextureTerrain> terrain;
        std::uint64_t lastUsed = 0;
        bool hasMap = false;
        bool hasRelief = false;
        bool reliefComplete = false;  // its relief has terrain under every pixel
        bool patched = false;         // holds patches of this frame
        // The last vertex of the patches so far, where the next one is joined.
        ZOLT::Math::Vector3<float> lastPosition;
        ZOLT::Math::Vector2<float> lastUv;
    };

    // The tile's entry with its terrain texture, made when missing.
    TileTexture& terrainEntry(const TileKey& key);
    // Deletes the entry's GL objects.
    static void clearTexture(TileTexture& texture);
    // Relief of an earlier terrain directory is dropped.
    void forgetRelief(std::uint64_t generation);
    // True when it turned any tile or relief into a texture.
    bool uploadReady(TileCache& cache, const ReliefCache& relief);
    bool uploadRelief(ReliefCache& relief);
    void drawDisc(const OrthoView& view, float brightness);
    // The grid's lines are laid again only with `rebuild` (a new plan).
    void drawGrid(const OrthoView& view, const LatLonBox& box, float brightness, bool rebuild);
    void buildGrid(const OrthoView& view, const LatLonBox& box);
    // What the patches of a frame cover of the view.
    struct Coverage {
        bool tiles = false;  // map tiles cover all of it
        bool all = false;    // map tiles and relief without gaps do
    };
    // Lays the patches of the view's plan into their textures and asks
    // for the tiles and the relief missing.
    Coverage planTiles(const OrthoView& view, const LatLonBox& box, TileCache& cache, ReliefCache& relief,
                       bool shading);
    void drawPatches(std::vector<TileTexture*>& textures, const float colour[3], float brightness,
                     const Lighting& lighting);
    // The patch of the view tile, textured with the part of its source (the
    // tile itself or a coarser one holding it) that covers it.
    void addPatch(const OrthoView& view, const Patch& patch, TileTexture& texture);
    // True when it freed any texture.
    bool evict(TileCache& cache, ReliefCache& relief);
    // The next frame makes a new plan (textures of the last one may be gone).
    void dropPlan();

    std::map<TileKey, TileTexture> m_textures;
    std::vector<TileTexture*> m_used;   // map tiles with patches of the last plan
    std::vector<TileTexture*> m_plain;  // relief without a map tile, patched in the last plan
    std::uint64_t m_reliefGeneration = 0;

    // What the last plan was made for.
    struct PlannedView {
        double latitude, longitude, rangeX, rangeY;
        int width, height;
        std::uint64_t misses;
        bool shading;
        bool operator==(const PlannedView& o) const
        {
            return latitude == o.latitude && longitude == o.longitude && rangeX == o.rangeX && rangeY == o.rangeY
                && width == o.width && height == o.height && misses == o.misses && shading == o.shading;
        }
    };
    std::optional<PlannedView> m_planned;
    std::chrono::steady_clock::time_point m_plannedAt;
    Coverage m_coverage;
    bool m_gridBuilt = false;
    ZOLT::OpenGL::Circle m_disc;
    ZOLT::OpenGL::LineStripsSimple m_grid;
    void* m_context = nullptr;
    std::uint64_t m_frame = 0;
    std::uint64_t m_missesSeen = 0;
    bool m_tilesOnScreen = false;
};

// The GLX context current on this thread (null for none).
void* currentGlContext();

} // namespace Tilvane
