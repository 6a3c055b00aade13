#pragma once
// Draws the view into the current GL context: a light globe disc, a
// latitude and longitude grid, and the map tiles on the globe as
// subdivided patches. Vertices are projected on the CPU in double
// precision and drawn in clip coordinates, so the map stays exact at any
// range; the far hemisphere is clipped by depth as in the caller's earth
// view. Tiles not loaded yet are stood in for by the nearest coarser tile
// that is. GL thread only.
#include "OrthoView.h"
#include "TileCache.h"

#include "OpenGL/Circle.h"
#include "OpenGL/LineStrips.h"
#include "OpenGL/Texture.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Tilvane {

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
    void render(const OrthoView& view, TileCache& cache, double brightness);

    std::size_t textureCount() const { return m_textures.size(); }
    // The last render drew a part of a tile (of any zoom) inside the window.
    bool tilesOnScreen() const { return m_tilesOnScreen; }
    // A tile has turned out missing since the last frame looked: the next
    // frame asks for a coarser one.
    bool missesUnseen(const TileCache& cache) const { return cache.missedSoFar() != m_missesSeen; }
    // The context it was made in is current on this thread.
    bool inOwnContext() const;

private:
    struct TileTexture {
        std::unique_ptr<ZOLT::OpenGL::Texture> texture;
        std::uint64_t lastUsed = 0;
        bool patched = false;  // holds patches of this frame
    };

    // True when it turned any tile into a texture.
    bool uploadReady(TileCache& cache);
    void drawDisc(const OrthoView& view, float brightness);
    // The grid's lines are laid again only with `rebuild` (a new plan).
    void drawGrid(const OrthoView& view, const LatLonBox& box, float brightness, bool rebuild);
    void buildGrid(const OrthoView& view, const LatLonBox& box);
    // Lays the patches of the view's tiles into their textures and asks
    // for the tiles missing; true when tiles cover every part of the view.
    bool planTiles(const OrthoView& view, const LatLonBox& box, TileCache& cache);
    void drawTiles(float brightness);
    // The patch of the view tile, textured with the part of `source` (the
    // tile itself or a coarser one holding it) that covers it.
    void addPatch(const OrthoView& view, const ViewTile& tile, const TileKey& source, TileTexture& texture);
    // True when it freed any texture.
    bool evict(TileCache& cache);

    std::map<TileKey, TileTexture> m_textures;
    std::vector<TileTexture*> m_used;  // textures with patches of the last plan

    // What the last plan was made for.
    struct PlannedView {
        double latitude, longitude, rangeX, rangeY;
        int width, height;
        std::uint64_t misses;
        bool operator==(const PlannedView& o) const
        {
            return latitude == o.latitude && longitude == o.longitude && rangeX == o.rangeX && rangeY == o.rangeY
                && width == o.width && height == o.height && misses == o.misses;
        }
    };
    std::optional<PlannedView> m_planned;
    std::chrono::steady_clock::time_point m_plannedAt;
    bool m_covered = false;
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
