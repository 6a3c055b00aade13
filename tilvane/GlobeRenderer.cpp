/*
 * Draws the globe each frame into the GL context that was current at construction. Decoded tiles
 * and relief are turned into textures in small batches. A patch plan is made again only when the
 * view, the textures, the shading or the miss count change, or when the retry interval passes.
 * Then the disc, the grid and the textured patches are drawn in clip coordinates. GlStateGuard
 * saves the GL state that drawing touches and puts it back when render returns, while render saves
 * and restores the SDK matrix itself. Textures live in a map keyed by tile, and m_used and m_plain
 * hold pointers into it that render keeps valid across evictions.
 */
#include <GL/glew.h>

#include "GlobeRenderer.h"

#include "OpenGL/MatrixStack.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

namespace Tilvane {

using ZOLT::Math::Matrix4;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;

namespace {

// Segments of the unit circle drawn as the globe disc.
constexpr unsigned int kDiscSegments = 180;
// Patches are cut into pieces of at most this many degrees of longitude.
constexpr double kPatchDegrees = 2.0;
// Upper bound on the segments along a patch edge; patchSegments also keeps at least 2.
constexpr int kMaxPatchSegments = 32;
// Pieces of a grid line.
constexpr double kGridDegrees = 1.0;
// A grid line gets between 8 and 180 pieces, about one per degree of its span.
constexpr int kMinGridSegments = 8;
constexpr int kMaxGridSegments = 180;

// RGB in 0..1, scaled by the frame's brightness through shade.
const float kDiscColour[3] = {0.86f, 0.89f, 0.92f};
const float kGridColour[3] = {0.60f, 0.66f, 0.72f};
const float kWhite[3] = {1.0f, 1.0f, 1.0f};

// Normal maps turned into textures per frame (each is twice a map tile).
constexpr int kReliefUploadsPerFrame = 4;
// Share of a pixel's brightness that follows the light.
constexpr double kShadingFactor = 0.6;

// Scales each channel by brightness and keeps alpha opaque.
Vector4<float> shade(const float rgb[3], float brightness)
{
    return {rgb[0] * brightness, rgb[1] * brightness, rgb[2] * brightness, 1.0f};
}

Vector3<float> clipOf(const OrthoView& view, double latitude, double longitude)
{
    float c[3];
    view.toClip(latitude, longitude, c);
    return {c[0], c[1], c[2]};
}

// Whether a strip of a patch (clip coordinates) reaches into the window:
// its bounds meet the window's and a point of it faces the viewer. The
// view's tiles reach a tile beyond the window on every side.
bool inWindow(const std::vector<Vector3<float>>& strip)
{
    // The bounds start outside the clip range [-1,1], so the first point widens them; an empty
    // strip never sets front and yields false.
    float left = 2.0f, right = -2.0f, bottom = 2.0f, top = -2.0f;
    bool front = false;
    for (const Vector3<float>& p : strip) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
        // Clip depth above 1 lies past the far plane; one point at or in front of it is enough for
        // the strip to count as facing.
        front = front || p.z() <= 1.0f;
    }
    return front && left <= 1.0f && right >= -1.0f && bottom <= 1.0f && top >= -1.0f;
}

// The brightness the terrain program gives level ground under the light,
// by which the shading is divided so that the map keeps its brightness as
// a whole; 0 for a light that has no direction.
double levelBrightness(const double direction[3])
{
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    // A zero, NaN or infinite length gives 0, which turns shading off.
    if (!(length > 0.0) || !std::isfinite(length))
        return 0.0;
    // Only the downward part of the light lights level ground. For (1,-1,-1) the length is about
    // 1.732, so up is about 0.577 and the result is 0.4 + 0.577 × 0.6 ≈ 0.746. Any finite nonzero
    // direction gives at least 0.4.
    const double up = std::max(-direction[2] / length, 0.0);
    return 1.0 - kShadingFactor + up * kShadingFactor;
}

int patchSegments(int z)
{
    // A zoom-z tile spans 360/2^z degrees: z = 3 spans 45°, giving ceil(22.5) = 23 segments; z = 0
    // clamps 180 down to 32, and every z from 7 up clamps to 2.
    const double degrees = 360.0 / std::ldexp(1.0, z);
    return std::clamp(static_cast<int>(std::ceil(degrees / kPatchDegrees)), 2, kMaxPatchSegments);
}

// What the drawing classes change, saved at construction and put back at
// destruction.
class GlStateGuard
{
public:
    // The active unit is switched to read each unit's bindings and is left at unit 0; the caller's
    // active unit is read before that and set back only in the destructor.
    GlStateGuard()
    {
        for (std::size_t i = 0; i < kCaps.size(); ++i)
            m_enabled[i] = glIsEnabled(kCaps[i]);
        glGetIntegerv(GL_BLEND_SRC_RGB, &m_blend[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &m_blend[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_blend[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &m_blend[3]);
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
        for (std::size_t i = 0; i < kUnits; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glGetIntegerv(GL_TEXTURE_BINDING_1D, &m_units[i].texture1d);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_units[i].texture2d);
            m_units[i].enabled1d = glIsEnabled(GL_TEXTURE_1D);
            m_units[i].enabled2d = glIsEnabled(GL_TEXTURE_2D);
        }
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_PRIMITIVE_RESTART_INDEX, &m_restartIndex);
        glGetFloatv(GL_LINE_WIDTH, &m_lineWidth);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_unpackAlignment);
    }
    ~GlStateGuard()
    {
        glUseProgram(static_cast<GLuint>(m_program));
        glBindVertexArray(static_cast<GLuint>(m_vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
        // Bindings and enables act on the active unit, so each unit is restored while it is
        // active, before the caller's active unit is set back.
        for (std::size_t i = 0; i < kUnits; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(m_units[i].texture1d));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_units[i].texture2d));
            (m_units[i].enabled1d ? glEnable : glDisable)(GL_TEXTURE_1D);
            (m_units[i].enabled2d ? glEnable : glDisable)(GL_TEXTURE_2D);
        }
        glActiveTexture(static_cast<GLenum>(m_activeTexture));
        for (std::size_t i = 0; i < kCaps.size(); ++i)
            (m_enabled[i] ? glEnable : glDisable)(kCaps[i]);
        glBlendFuncSeparate(static_cast<GLenum>(m_blend[0]), static_cast<GLenum>(m_blend[1]),
                            static_cast<GLenum>(m_blend[2]), static_cast<GLenum>(m_blend[3]));
        glPrimitiveRestartIndex(static_cast<GLuint>(m_restartIndex));
        glLineWidth(m_lineWidth);
        glPixelStorei(GL_UNPACK_ALIGNMENT, m_unpackAlignment);
    }
    GlStateGuard(const GlStateGuard&) = delete;
    GlStateGuard& operator=(const GlStateGuard&) = delete;

private:
    // The units the terrain program samples: map image, relief, colour ramp.
    static constexpr std::size_t kUnits = 3;
    struct Unit {
        GLint texture1d = 0;
        GLint texture2d = 0;
        GLboolean enabled1d = GL_FALSE;
        GLboolean enabled2d = GL_FALSE;
    };

    // m_enabled follows this order index by index.
    static constexpr std::array<GLenum, 8> kCaps = {GL_BLEND,        GL_LINE_SMOOTH,      GL_PRIMITIVE_RESTART,
                                                    GL_LINE_STIPPLE, GL_POLYGON_STIPPLE,  GL_DEPTH_TEST,
                                                    GL_CULL_FACE,    GL_POLYGON_SMOOTH};
    std::array<GLboolean, 8> m_enabled{};
    GLint m_blend[4] = {};
    GLint m_program = 0;
    GLint m_vertexArray = 0;
    GLint m_arrayBuffer = 0;
    GLint m_activeTexture = GL_TEXTURE0;
    std::array<Unit, kUnits> m_units{};
    GLint m_restartIndex = 0;
    GLfloat m_lineWidth = 1.0f;
    GLint m_unpackAlignment = 4;
};

} // namespace

// The context current now is kept for inOwnContext; the disc is a unit circle that drawDisc scales
// to the globe.
GlobeRenderer::GlobeRenderer()
    : m_context(currentGlContext())
{
    m_disc.setCircle(1.0, kDiscSegments);
}

GlobeRenderer::~GlobeRenderer()
{
    // Deletes every tile's GL objects before the map frees the entries.
    for (auto& entry : m_textures)
        clearTexture(entry.second);
    m_disc.clear();
    m_grid.clear();
}

bool GlobeRenderer::inOwnContext() const
{
    // A null recorded context never matches, so a renderer made with no context current never
    // reports its own.
    return m_context != nullptr && currentGlContext() == m_context;
}

void GlobeRenderer::render(const OrthoView& view, TileCache& cache, ReliefCache& relief, double brightness,
                           const Lighting& lighting)
{
    // An invalid view draws nothing and leaves the frame counter as it is; dropping the plan makes
    // the next valid frame plan afresh.
    if (!view.valid()) {
        m_tilesOnScreen = false;
        m_planned.reset();
        return;
    }
    ++m_frame;
    // A NaN or infinite brightness counts as full; the rest is clamped, so 1.7 becomes 1 and -0.2
    // becomes 0.
    const float light = static_cast<float>(std::clamp(std::isfinite(brightness) ? brightness : 1.0, 0.0, 1.0));
    // Made before any GL change; it is destroyed at the end of the function, after the matrix has
    // been set back.
    const GlStateGuard guard;
    const Matrix4<float> saved = ZOLT::OpenGL::MatrixGet();
    // The relief's and the colour ramp's units hold nothing of the caller's
    // while the terrain program samples them (only tiles that can take
    // relief are drawn with it).
    if (relief.active()) {
        for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_1D, 0);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
    }
    // A new relief generation drops all relief textures and the plan before anything is uploaded.
    if (relief.generation() != m_reliefGeneration)
        forgetRelief(relief.generation());
    // Both run: a frame may bring a tile and a relief.
    const bool uploadedTiles = uploadReady(cache, relief);
    const bool uploadedRelief = uploadRelief(relief);
    const LatLonBox box = visibleBox(view);
    // Needs the caller's switch, active relief and a light with a usable direction.
    const bool shading = lighting.shading && relief.active() && levelBrightness(lighting.direction) > 0.0;
    // The patches and grid of the last plan hold while the view, the
    // textures, the shading and the tiles found missing are as they were
    // then; a plan is still made now and then, for tiles that may be asked
    // for again.
    const auto now = std::chrono::steady_clock::now();
    const PlannedView planned{view.latitude(), view.longitude(), view.rangeX(), view.rangeY(), view.width(),
                              view.height(), cache.missedSoFar(), shading};
    // The view fields are compared exactly, so even the smallest pan or zoom makes a new plan.
    const bool replan = uploadedTiles || uploadedRelief || !m_planned || !(*m_planned == planned)
        || now - m_plannedAt > std::chrono::duration<double>(TileCache::kRetrySeconds);
    if (replan) {
        // Cleared first because addPatch only ever sets it to true.
        m_tilesOnScreen = false;
        m_coverage = planTiles(view, box, cache, relief, shading);
        m_planned = planned;
        m_plannedAt = now;
    } else {
        // Marking the planned textures as used this frame keeps evict from freeing anything that
        // m_used or m_plain still points to.
        for (TileTexture* texture : m_used)
            texture->lastUsed = m_frame;
        for (TileTexture* texture : m_plain)
            texture->lastUsed = m_frame;
    }
    // Where tiles cover the whole view, the disc and grid under them would
    // only cost a software renderer another pass over every pixel; so would
    // the disc under relief that leaves no gap.
    if (!m_coverage.tiles) {
        if (!m_coverage.all)
            drawDisc(view, light);
        drawPatches(m_plain, kDiscColour, light, lighting);
        // The grid's vertices are clip coordinates of the planned view, so they are rebuilt only
        // with a new plan.
        drawGrid(view, box, light, replan);
    }
    drawPatches(m_used, kWhite, light, lighting);
    // Only entries last used before this frame are freed, and every planned texture carries this
    // frame, so m_used and m_plain stay valid; the next frame still makes a new plan.
    if (evict(cache, relief))
        m_planned.reset();
    // Puts back the matrix saved before drawing; the GL state follows when the guard goes out of
    // scope.
    ZOLT::OpenGL::MatrixSet(saved);
}

void GlobeRenderer::dropPlan()
{
    // Clearing patched makes the next addPatch wipe each texture's old vertices before laying new
    // ones.
    m_planned.reset();
    for (TileTexture* texture : m_used)
        texture->patched = false;
    for (TileTexture* texture : m_plain)
        texture->patched = false;
    m_used.clear();
    m_plain.clear();
}

GlobeRenderer::TileTexture& GlobeRenderer::terrainEntry(const TileKey& key)
{
    // operator[] inserts an empty entry for a key not yet held.
    TileTexture& texture = m_textures[key];
    if (!texture.terrain)
        texture.terrain = std::make_unique<ZOLT::OpenGL::TextureTerrain>();
    return texture;
}

void GlobeRenderer::clearTexture(TileTexture& texture)
{
    if (texture.image)
        texture.image->clear();
    if (texture.terrain)
        texture.terrain->clear();
}

void GlobeRenderer::forgetRelief(std::uint64_t generation)
{
    // Entries with a map image are kept and only lose their relief flag, so they draw unshaded;
    // relief-only entries are deleted. The plan is dropped first, so no pointer in m_used or
    // m_plain outlives an erased entry.
    m_reliefGeneration = generation;
    dropPlan();
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        it->second.hasRelief = false;
        if (it->second.hasMap) {
            ++it;
            continue;
        }
        clearTexture(it->second);
        it = m_textures.erase(it);
    }
}

bool GlobeRenderer::uploadReady(TileCache& cache, const ReliefCache& relief)
{
    TileKey key;
    TileImage image;
    int i = 0;
    // Takes at most kUploadsPerFrame tiles; each goes into a terrain texture if the tile already
    // has one or relief may still come for it, and into a plain image texture otherwise.
    for (; i < kUploadsPerFrame && cache.takeReady(key, image); ++i) {
        const auto it = m_textures.find(key);
        const bool reliefCame = it != m_textures.end() && it->second.terrain;
        const bool reliefMayCome = relief.active() && key.z >= kMinReliefZoom
                                   && relief.state(key) != ReliefCache::State::None;
        TileTexture& texture = reliefCame || reliefMayCome ? terrainEntry(key) : m_textures[key];
        if (texture.terrain) {
            texture.terrain->load(image.rgba.data(), image.width, image.height, GL_RGBA);
        } else {
            if (!texture.image) {
                texture.image = std::make_unique<ZOLT::OpenGL::Texture>();
                texture.image->setCompressed(false);  // map text stays sharp, uploads stay quick
            }
            texture.image->load(image.rgba.data(), image.width, image.height, GL_RGBA);
        }
        texture.hasMap = true;
        texture.lastUsed = m_frame;
    }
    // i counts the tiles taken, so true means at least one tile was uploaded.
    return i > 0;
}

bool GlobeRenderer::uploadRelief(ReliefCache& relief)
{
    TileKey key;
    ReliefImage image;
    int i = 0;
    for (; i < kReliefUploadsPerFrame && relief.takeReady(key, image); ++i) {
        // A map image drawn as it is cannot take relief (it was loaded when
        // none could come); the relief is held until the tile goes.
        const auto it = m_textures.find(key);
        // A skipped relief is still taken from the cache and still counts against this frame's
        // limit, because the loop increments i on continue.
        if (it != m_textures.end() && it->second.image)
            continue;
        TileTexture& texture = terrainEntry(key);
        // Relief images are square, size by size.
        const auto size = static_cast<unsigned int>(image.size);
        texture.terrain->loadNormals(image.normals.data(), size, size, GL_RGBA);
        // Without a map tile, the globe's colour is shaded where the relief
        // has terrain and left alone elsewhere.
        if (!texture.hasMap)
            texture.terrain->load(image.coverage.data(), size, size, GL_RGBA);
        texture.hasRelief = true;
        texture.reliefComplete = image.complete;
        texture.lastUsed = m_frame;
    }
    return i > 0;
}

void GlobeRenderer::drawDisc(const OrthoView& view, float brightness)
{
    ZOLT::OpenGL::MatrixLoadIdent();
    // The range spans 2 clip units, so a radius R becomes 2R/range; a range of two radii gives a
    // scale of 1, and the disc fills the window's width.
    ZOLT::OpenGL::MatrixScale(2.0 * kEarthRadius / view.rangeX(), 2.0 * kEarthRadius / view.rangeY(), 1.0);
    m_disc.setColor(shade(kDiscColour, brightness));
    m_disc.render();
}

void GlobeRenderer::drawGrid(const OrthoView& view, const LatLonBox& box, float brightness, bool rebuild)
{
    if (rebuild || !m_gridBuilt)
        buildGrid(view, box);
    ZOLT::OpenGL::MatrixLoadIdent();
    m_grid.setColor(shade(kGridColour, brightness));
    m_grid.render(-1);
}

void GlobeRenderer::buildGrid(const OrthoView& view, const LatLonBox& box)
{
    m_gridBuilt = true;
    // Latitudes are held to the poles; longitudes are used as the box gives them.
    const double south = std::max(box.south, -90.0);
    const double north = std::min(box.north, 90.0);
    const double latStep = gridStep(north - south);
    const double lonStep = gridStep(box.east - box.west);

    m_grid.clearVertex();
    auto line = [&](double lat0, double lon0, double lat1, double lon1) {
        const double span = std::max(std::fabs(lat1 - lat0), std::fabs(lon1 - lon0));
        // For example, a 3° line gets the minimum of 8 pieces and a 360° line gets 180.
        const int n = std::clamp(static_cast<int>(std::ceil(span / kGridDegrees)), kMinGridSegments, kMaxGridSegments);
        std::vector<Vector3<float>> points;
        points.reserve(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i)
            points.push_back(clipOf(view, lat0 + (lat1 - lat0) * i / n, lon0 + (lon1 - lon0) * i / n));
        m_grid.addLineStrip(points);
    };
    // Lines start at the first multiple of the step at or east of the west edge: a west edge of
    // -7.5 with a step of 5 starts at -5.
    for (double lon = std::ceil(box.west / lonStep) * lonStep; lon <= box.east; lon += lonStep)
        line(south, lon, north, lon);
    for (double lat = std::ceil(south / latStep) * latStep; lat <= north; lat += latStep)
        line(lat, box.west, lat, box.east);
}

void GlobeRenderer::addPatch(const OrthoView& view, const Patch& patch, TileTexture& texture)
{
    const ViewTile& tile = patch.tile;
    const TileKey& source = patch.source;
    // Map patches go to m_used and relief-only patches to m_plain; render draws the two lists in
    // different passes and colours.
    std::vector<TileTexture*>& used = patch.map ? m_used : m_plain;
    bool joined = texture.patched;
    // The first patch a texture gets in a plan wipes its old vertices and lists it once; later
    // view tiles sharing the same source add to it.
    if (!texture.patched) {
        if (texture.image)
            texture.image->clearVertex();
        else
            texture.terrain->clearVertex();
        texture.patched = true;
        used.push_back(&texture);
    }
    texture.lastUsed = m_frame;
    const int z = tile.key.z;
    const int levels = z - source.z;
    // scale is the number of view tiles along one edge of the source tile, and u0, v0 place this
    // tile inside the source. For a source at z=1, x=1 and a view tile at z=2, x=3: scale is 2 and
    // u0 = (3 - 2)/2 = 0.5.
    const double scale = std::ldexp(1.0, levels);
    const double u0 = (tile.key.x - source.x * scale) / scale;
    const double v0 = (tile.key.y - source.y * scale) / scale;
    const int n = patchSegments(z);

    std::vector<Vector3<float>> positions;
    std::vector<Vector2<float>> uvs;
    positions.reserve(2 * (static_cast<std::size_t>(n) + 1));
    uvs.reserve(positions.capacity());
    for (int j = 0; j < n; ++j) {
        positions.clear();
        uvs.clear();
        for (int i = 0; i <= n; ++i) {
            const double fx = static_cast<double>(i) / n;
            // Longitude follows tile.column, while the texture coordinates follow key.x.
            const double lon = columnLongitude(static_cast<double>(tile.column) + fx, z);
            // Band j alternates rows j and j+1 column by column, which makes 2(n+1) vertices, one
            // triangle strip.
            for (int row = j; row <= j + 1; ++row) {
                const double fy = static_cast<double>(row) / n;
                positions.push_back(clipOf(view, rowLatitude(tile.key.y + fy, z), lon));
                uvs.emplace_back(static_cast<float>(u0 + fx / scale), static_cast<float>(v0 + fy / scale));
            }
        }
        // The attribution belongs to the map tiles' data, not to relief
        // drawn on the bare globe.
        if (patch.map && !m_tilesOnScreen)
            m_tilesOnScreen = inWindow(positions);
        // A plain texture takes each band as a strip of its own.
        if (texture.image) {
            texture.image->addTexture(positions, uvs);
            continue;
        }
        // One strip for all: two repeated vertices join the rows without
        // drawing anything, and keep every row's triangles turned as its own
        // strip would.
        if (joined) {
            texture.terrain->addVertex(texture.lastPosition, texture.lastUv);
            texture.terrain->addVertex(positions.front(), uvs.front());
        }
        for (std::size_t k = 0; k < positions.size(); ++k)
            texture.terrain->addVertex(positions[k], uvs[k]);
        texture.lastPosition = positions.back();
        texture.lastUv = uvs.back();
        joined = true;
    }
}

GlobeRenderer::Coverage GlobeRenderer::planTiles(const OrthoView& view, const LatLonBox& box, TileCache& cache,
                                                 ReliefCache& relief, bool shading)
{
    // The miss count this plan answers; missesUnseen compares against it.
    m_missesSeen = cache.missedSoFar();
    for (TileTexture* texture : m_used)
        texture->patched = false;
    for (TileTexture* texture : m_plain)
        texture->patched = false;
    m_used.clear();
    m_plain.clear();
    int zoom = zoomForView(view);
    const std::vector<ViewTile> tiles = visibleTiles(view, zoom, kMaxViewTiles);
    const PatchPlan plan = planPatches(
        tiles, box, shading,
        [this](const TileKey& key) -> std::optional<HeldTile> {
            const auto it = m_textures.find(key);
            if (it == m_textures.end())
                return std::nullopt;
            const TileTexture& t = it->second;
            // The last field is true for a terrain texture whose relief has not yet arrived.
            return HeldTile{t.hasMap, t.hasRelief, t.reliefComplete, t.terrain && !t.hasRelief};
        },
        [&cache](const TileKey& key) { return cache.state(key); });
    for (const Patch& patch : plan.patches)
        addPatch(view, patch, m_textures.at(patch.source));
    cache.request(plan.tiles);
    relief.request(plan.relief);
    return {plan.tilesCover, plan.tilesAndReliefCover};
}

void GlobeRenderer::drawPatches(std::vector<TileTexture*>& textures, const float colour[3], float brightness,
                                const Lighting& lighting)
{
    // A level of 0 turns shading off for every terrain patch.
    const double level = lighting.shading ? levelBrightness(lighting.direction) : 0.0;
    ZOLT::OpenGL::MatrixLoadIdent();
    for (TileTexture* texture : textures) {
        if (texture->image) {
            texture->image->setColor(shade(colour, brightness));
            texture->image->render();
            continue;
        }
        ZOLT::OpenGL::TextureTerrain& terrain = *texture->terrain;
        // Unshaded, the terrain program shows the map image times the colour.
        const bool shaded = level > 0.0 && texture->hasRelief;
        terrain.setColor(shade(colour, brightness));
        terrain.setShading(shaded);
        terrain.setLightDirection({static_cast<float>(lighting.direction[0]),
                                   static_cast<float>(lighting.direction[1]),
                                   static_cast<float>(lighting.direction[2])});
        terrain.setShadingFactor(shaded ? kShadingFactor : 0.0);
        // Dividing by level keeps level ground at its unlit brightness: with a level of 0.746 the
        // factor is about 1.34.
        terrain.setShadingBrightness(shaded ? 1.0 / level : 1.0);
        terrain.setShadingContrast(1.0);
        terrain.setTerrainTlv(1.0);
        terrain.render();
    }
}

bool GlobeRenderer::evict(TileCache& cache, ReliefCache& relief)
{
    // Nothing is freed until the count passes 320. Then the oldest entries go until 240 remain,
    // but entries used this frame are never freed, so the count can stay above 240.
    if (m_textures.size() <= kMaxTextures)
        return false;
    std::vector<std::pair<std::uint64_t, TileKey>> byAge;
    for (const auto& entry : m_textures)
        if (entry.second.lastUsed < m_frame)
            byAge.emplace_back(entry.second.lastUsed, entry.first);
    std::sort(byAge.begin(), byAge.end());
    const std::size_t keep = kMaxTextures * 3 / 4;
    for (const auto& [age, key] : byAge) {
        if (m_textures.size() <= keep)
            break;
        clearTexture(m_textures[key]);
        m_textures.erase(key);
        cache.release(key);
        relief.release(key);
    }
    // Returns true whenever the count was over the limit, whether or not anything could go, and
    // render then drops the plan.
    return true;
}

} // namespace Tilvane
