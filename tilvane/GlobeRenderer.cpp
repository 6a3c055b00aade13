#include <GL/glew.h>

#include "GlobeRenderer.h"

#include "OpenGL/MatrixStack.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <set>
#include <vector>

namespace Tilvane {

using ZOLT::Math::Matrix4;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;

namespace {

constexpr unsigned int kDiscSegments = 180;
// Patches are cut into pieces of at most this many degrees of longitude.
constexpr double kPatchDegrees = 2.0;
constexpr int kMaxPatchSegments = 32;
// Pieces of a grid line.
constexpr double kGridDegrees = 1.0;
constexpr int kMinGridSegments = 8;
constexpr int kMaxGridSegments = 180;

const float kDiscColour[3] = {0.86f, 0.89f, 0.92f};
const float kGridColour[3] = {0.60f, 0.66f, 0.72f};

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
    float left = 2.0f, right = -2.0f, bottom = 2.0f, top = -2.0f;
    bool front = false;
    for (const Vector3<float>& p : strip) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
        front = front || p.z() <= 1.0f;
    }
    return front && left <= 1.0f && right >= -1.0f && bottom <= 1.0f && top >= -1.0f;
}

int patchSegments(int z)
{
    const double degrees = 360.0 / std::ldexp(1.0, z);
    return std::clamp(static_cast<int>(std::ceil(degrees / kPatchDegrees)), 2, kMaxPatchSegments);
}

// What the drawing classes change, saved at construction and put back at
// destruction.
class GlStateGuard
{
public:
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
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
        glGetIntegerv(GL_PRIMITIVE_RESTART_INDEX, &m_restartIndex);
        glGetFloatv(GL_LINE_WIDTH, &m_lineWidth);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_unpackAlignment);
    }
    ~GlStateGuard()
    {
        glUseProgram(static_cast<GLuint>(m_program));
        glBindVertexArray(static_cast<GLuint>(m_vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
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
    static constexpr std::array<GLenum, 8> kCaps = {GL_BLEND,        GL_LINE_SMOOTH,      GL_PRIMITIVE_RESTART,
                                                    GL_LINE_STIPPLE, GL_POLYGON_STIPPLE,  GL_DEPTH_TEST,
                                                    GL_CULL_FACE,    GL_POLYGON_SMOOTH};
    std::array<GLboolean, 8> m_enabled{};
    GLint m_blend[4] = {};
    GLint m_program = 0;
    GLint m_vertexArray = 0;
    GLint m_arrayBuffer = 0;
    GLint m_activeTexture = GL_TEXTURE0;
    GLint m_texture = 0;
    GLint m_restartIndex = 0;
    GLfloat m_lineWidth = 1.0f;
    GLint m_unpackAlignment = 4;
};

} // namespace

GlobeRenderer::GlobeRenderer()
    : m_context(currentGlContext())
{
    m_disc.setCircle(1.0, kDiscSegments);
}

GlobeRenderer::~GlobeRenderer()
{
    for (auto& entry : m_textures)
        entry.second.texture->clear();
    m_disc.clear();
    m_grid.clear();
}

bool GlobeRenderer::inOwnContext() const
{
    return m_context != nullptr && currentGlContext() == m_context;
}

void GlobeRenderer::render(const OrthoView& view, TileCache& cache, double brightness)
{
    m_tilesOnScreen = false;
    if (!view.valid())
        return;
    ++m_frame;
    const float light = static_cast<float>(std::clamp(std::isfinite(brightness) ? brightness : 1.0, 0.0, 1.0));
    const GlStateGuard guard;
    const Matrix4<float> saved = ZOLT::OpenGL::MatrixGet();
    const bool uploaded = uploadReady(cache);
    const LatLonBox box = visibleBox(view);
    // The patches and grid of the last plan hold while the view, the
    // textures and the tiles found missing are as they were then; a plan
    // is still made now and then, for tiles that may be asked for again.
    const auto now = std::chrono::steady_clock::now();
    const PlannedView planned{view.latitude(), view.longitude(), view.rangeX(), view.rangeY(), view.width(),
                              view.height(), cache.missedSoFar()};
    const bool replan = uploaded || !m_planned || !(*m_planned == planned)
        || now - m_plannedAt > std::chrono::duration<double>(TileCache::kRetrySeconds);
    if (replan) {
        m_covered = planTiles(view, box, cache);
        m_planned = planned;
        m_plannedAt = now;
    } else {
        for (TileTexture* texture : m_used)
            texture->lastUsed = m_frame;
    }
    // Where tiles cover the whole view, the disc and grid under them would
    // only cost a software renderer another pass over every pixel.
    if (!m_covered) {
        drawDisc(view, light);
        drawGrid(view, box, light, replan);
    }
    drawTiles(light);
    if (evict(cache))
        m_planned.reset();
    ZOLT::OpenGL::MatrixSet(saved);
}

bool GlobeRenderer::uploadReady(TileCache& cache)
{
    TileKey key;
    TileImage image;
    int i = 0;
    for (; i < kUploadsPerFrame && cache.takeReady(key, image); ++i) {
        TileTexture& entry = m_textures[key];
        if (!entry.texture) {
            entry.texture = std::make_unique<ZOLT::OpenGL::Texture>();
            entry.texture->setCompressed(false);  // map text stays sharp, uploads stay quick
        }
        entry.texture->load(image.rgba.data(), image.width, image.height, GL_RGBA);
        entry.lastUsed = m_frame;
    }
    return i > 0;
}

void GlobeRenderer::drawDisc(const OrthoView& view, float brightness)
{
    ZOLT::OpenGL::MatrixLoadIdent();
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
    const double south = std::max(box.south, -90.0);
    const double north = std::min(box.north, 90.0);
    const double latStep = gridStep(north - south);
    const double lonStep = gridStep(box.east - box.west);

    m_grid.clearVertex();
    auto line = [&](double lat0, double lon0, double lat1, double lon1) {
        const double span = std::max(std::fabs(lat1 - lat0), std::fabs(lon1 - lon0));
        const int n = std::clamp(static_cast<int>(std::ceil(span / kGridDegrees)), kMinGridSegments, kMaxGridSegments);
        std::vector<Vector3<float>> points;
        points.reserve(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i)
            points.push_back(clipOf(view, lat0 + (lat1 - lat0) * i / n, lon0 + (lon1 - lon0) * i / n));
        m_grid.addLineStrip(points);
    };
    for (double lon = std::ceil(box.west / lonStep) * lonStep; lon <= box.east; lon += lonStep)
        line(south, lon, north, lon);
    for (double lat = std::ceil(south / latStep) * latStep; lat <= north; lat += latStep)
        line(lat, box.west, lat, box.east);
}

void GlobeRenderer::addPatch(const OrthoView& view, const ViewTile& tile, const TileKey& source,
                             TileTexture& texture)
{
    if (!texture.patched) {
        texture.texture->clearVertex();
        texture.patched = true;
    }
    texture.lastUsed = m_frame;
    const int z = tile.key.z;
    const int levels = z - source.z;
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
            const double lon = columnLongitude(static_cast<double>(tile.column) + fx, z);
            for (int row = j; row <= j + 1; ++row) {
                const double fy = static_cast<double>(row) / n;
                positions.push_back(clipOf(view, rowLatitude(tile.key.y + fy, z), lon));
                uvs.emplace_back(static_cast<float>(u0 + fx / scale), static_cast<float>(v0 + fy / scale));
            }
        }
        texture.texture->addTexture(positions, uvs);
        if (!m_tilesOnScreen)
            m_tilesOnScreen = inWindow(positions);
    }
}

bool GlobeRenderer::planTiles(const OrthoView& view, const LatLonBox& box, TileCache& cache)
{
    m_missesSeen = cache.missedSoFar();
    for (TileTexture* texture : m_used)
        texture->patched = false;
    int zoom = zoomForView(view);
    const std::vector<ViewTile> tiles = visibleTiles(view, zoom, kMaxViewTiles);

    std::vector<TileKey> wanted;
    std::set<TileKey> asked;
    m_used.clear();
    bool covered = box.north <= kMercatorLimit && box.south >= -kMercatorLimit;
    for (const ViewTile& tile : tiles) {
        // The tile itself when it is there, else the nearest coarser one;
        // the nearest one that may still come is asked for.
        bool requested = false;
        bool drawn = false;
        for (TileKey key = tile.key;; key = key.parent()) {
            const auto it = m_textures.find(key);
            if (it != m_textures.end() && it->second.texture) {
                if (!it->second.patched)
                    m_used.push_back(&it->second);
                addPatch(view, tile, key, it->second);
                drawn = true;
                break;
            }
            if (!requested) {
                const TileCache::State state = cache.state(key);
                if (state != TileCache::State::Refused && asked.insert(key).second)
                    wanted.push_back(key);
                requested = state != TileCache::State::Missing && state != TileCache::State::Refused;
            }
            if (key.z == 0)
                break;
        }
        covered = covered && drawn;
    }
    cache.request(wanted);
    return covered;
}

void GlobeRenderer::drawTiles(float brightness)
{
    ZOLT::OpenGL::MatrixLoadIdent();
    for (TileTexture* texture : m_used) {
        texture->texture->setColor({brightness, brightness, brightness, 1.0f});
        texture->texture->render();
    }
}

bool GlobeRenderer::evict(TileCache& cache)
{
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
        m_textures[key].texture->clear();
        m_textures.erase(key);
        cache.release(key);
    }
    return true;
}

} // namespace Tilvane
