/*
 * Forwards the map's settings to three parts made at construction (the view, the tile cache and
 * the relief cache) and keeps brightness, shading and light direction itself until render() hands
 * them over. The renderer alone is made later, at the first render(), so every call before that
 * works without a GL context. Window conversions go straight to the view. The loading count adds
 * up the work of both caches and the renderer's pending miss.
 */
#include "TilvaneMap.h"

#include "GlobeRenderer.h"
#include "OrthoView.h"
#include "ReliefCache.h"
#include "TileCache.h"

#include <cstdio>
#include <string>

namespace Tilvane {

TilvaneMap::TilvaneMap()
    : m_view(std::make_unique<OrthoView>())
    , m_cache(std::make_unique<TileCache>())
    , m_relief(std::make_unique<ReliefCache>())
{
}

TilvaneMap::~TilvaneMap()
{
    // GL objects can only be freed in their own context; without it they
    // go with that context, and the little memory around them is left.
    if (m_renderer && !m_renderer->inOwnContext())
        (void)m_renderer.release();
}

void TilvaneMap::setTileDirectory(const char* path)
{
    // A null path is passed on as an empty string, so the cache never receives null; the server
    // and terrain setters below do the same.
    m_cache->setDirectory(path ? path : "");
}

void TilvaneMap::setProjection(ProjectionType projection)
{
    // Nothing is stored, because the view is always orthographic: a refused value only prints its
    // number and changes nothing.
    if (projection != ProjectionOrthographic)
        std::printf("TilvaneMap::setProjection: projection %d is not offered\n", static_cast<int>(projection));
}

void TilvaneMap::setTileServer(const char* address)
{
    m_cache->setServer(address ? address : "");
}

void TilvaneMap::setTerrainPath(const char* path)
{
    m_relief->setDirectory(path ? path : "");
}

void TilvaneMap::setWindowSize(int width, int height)
{
    m_view->setWindow(width, height);
}

void TilvaneMap::setVisibleRange(double rangeX, double rangeY)
{
    m_view->setRange(rangeX, rangeY);
}

void TilvaneMap::setPosition(double latitude, double longitude, double)
{
    m_view->setCentre(latitude, longitude);
}

bool TilvaneMap::latLong2Window(double latitude, double longitude, double& x, double& y) const
{
    return m_view->toWindow(latitude, longitude, x, y);
}

bool TilvaneMap::window2LatLong(double x, double y, double& latitude, double& longitude) const
{
    return m_view->fromWindow(x, y, latitude, longitude);
}

bool TilvaneMap::window2LatLongFromPos(double x, double y, double centreLatitude, double centreLongitude, double,
                                       double& latitude, double& longitude) const
{
    // A copy of the view, so recentring it leaves m_view, and with it later conversions and
    // frames, as they were; the altitude parameter is ignored, as in setPosition.
    OrthoView view = *m_view;
    view.setCentre(centreLatitude, centreLongitude);
    return view.fromWindow(x, y, latitude, longitude);
}

void TilvaneMap::setBrightness(double brightness)
{
    m_brightness = brightness;
}

void TilvaneMap::setLightDirection(double x, double y, double z)
{
    m_lightDirection[0] = x;
    m_lightDirection[1] = y;
    m_lightDirection[2] = z;
}

void TilvaneMap::setShading(bool on)
{
    m_shading = on;
}

void TilvaneMap::setMapType(MapType type)
{
    if (type != MapStandard)
        std::printf("TilvaneMap::setMapType: map type %d is not offered\n", static_cast<int>(type));
}

void TilvaneMap::render()
{
    // Made here rather than in the constructor because drawing needs the GL context current at the
    // first render; later frames reuse it.
    if (!m_renderer)
        m_renderer = std::make_unique<GlobeRenderer>();
    // The light is gathered into a Lighting value on each frame, so setters called between frames
    // take effect at the next render.
    const Lighting lighting{m_shading, {m_lightDirection[0], m_lightDirection[1], m_lightDirection[2]}};
    m_renderer->render(*m_view, *m_cache, *m_relief, m_brightness, lighting);
}

bool TilvaneMap::tilesOnScreen() const
{
    // False until the first render() has created a renderer.
    return m_renderer && m_renderer->tilesOnScreen();
}

int TilvaneMap::nrLoadingTiles() const
{
    // The renderer's unseen miss adds at most one, and nothing before the first render; for
    // example, 3 tiles loading, 2 normals pending and a miss waiting give 6.
    return m_cache->loading() + m_relief->pending() + (m_renderer && m_renderer->missesUnseen(*m_cache) ? 1 : 0);
}

} // namespace Tilvane
