#pragma once
// The moving map's tile library: converts between latitude and longitude
// and window positions in an orthographic view of the earth sphere, and
// draws that view with web-map tiles into the current GL context. Tiles
// are read from the tile directory ("<z>/<x>/<y>.png", Web Mercator) and,
// when a tile server is set, missing ones are fetched in the background
// (http or https) and stored there. With shading on, the terrain of the
// terrain directory lights the map: slopes facing the light are lighter,
// slopes facing away darker, level ground keeps its colour.
//
// Usable before any GL context exists; render() and the destruction of an
// object that has rendered need the GL context it rendered in. One thread
// (the GL thread) calls it; fetching and the terrain's normals run on
// threads of their own, and no frame waits for them.
#include <memory>

namespace Tilvane {

enum ProjectionType {
    // The earth sphere seen from far above the centre position.
    ProjectionOrthographic = 1,
};

enum MapType {
    MapStandard = 0,
};

class GlobeRenderer;
class OrthoView;
class ReliefCache;
class TileCache;

class TilvaneMap
{
public:
    TilvaneMap();
    ~TilvaneMap();
    TilvaneMap(const TilvaneMap&) = delete;
    TilvaneMap& operator=(const TilvaneMap&) = delete;

    // Where tiles are cached (created when tiles are stored).
    void setTileDirectory(const char* path);
    // Only the orthographic projection is offered; other values are refused
    // with one line.
    void setProjection(ProjectionType projection);
    // Base address of the tile server, "http://" or "https://host[:port]/path";
    // null or "" for none (tiles come only from the tile directory).
    // Fetching needs a Qt application object.
    void setTileServer(const char* address);
    // Directory of terrain height data (DTED ".DT1" and zipped SRTM files,
    // also in folders below it); null, "" or no directory for none.
    void setTerrainPath(const char* path);

    // Window size in device pixels, for every conversion and the drawing.
    void setWindowSize(int width, int height);
    // Metres shown across the window's width and height.
    void setVisibleRange(double rangeX, double rangeY);
    // Map centre in degrees; the altitude is not used.
    void setPosition(double latitude, double longitude, double altitude);

    // Window positions are device pixels, origin at the lower left. Each
    // conversion returns false when it has no answer (a point on the far
    // hemisphere, a window point beyond the globe's rim, no window or
    // range yet), and gives finite values all the same: the mirror point,
    // the rim point in that direction, the centre.
    bool latLong2Window(double latitude, double longitude, double& x, double& y) const;
    bool window2LatLong(double x, double y, double& latitude, double& longitude) const;
    // As window2LatLong, with the map centred on the given position.
    bool window2LatLongFromPos(double x, double y, double centreLatitude, double centreLongitude, double altitude,
                               double& latitude, double& longitude) const;

    // Factor on the map's colours, 0 to 1.
    void setBrightness(double brightness);
    // The direction the light travels in: east, north and up at each place
    // ((1, -1, -1) comes from the north-west, 35 degrees above the horizon).
    void setLightDirection(double x, double y, double z);
    // Terrain shading (off at first). Off, or where the terrain directory
    // has no heights, the map is drawn unshaded; a tile is drawn unshaded
    // until its normals are ready.
    void setShading(bool on);
    // Only the standard map is offered; other values are refused with one line.
    void setMapType(MapType type);

    // Draws the view into the current GL context (its viewport the window)
    // and asks for the tiles it lacks. Leaves the GL state and the SDK's
    // matrix stack as it found them.
    void render();

    // The last render() drew a part of a map tile inside the window: the
    // tiles' attribution belongs on screen (terrain shading alone has none).
    bool tilesOnScreen() const;

    // Tiles being read or fetched, or waiting to be drawn, and normals of
    // tiles being computed or waiting to be drawn; one more while a tile
    // found missing waits for the next frame to ask for a coarser one.
    int nrLoadingTiles() const;

private:
    std::unique_ptr<OrthoView> m_view;
    std::unique_ptr<TileCache> m_cache;
    std::unique_ptr<ReliefCache> m_relief;
    std::unique_ptr<GlobeRenderer> m_renderer;
    double m_brightness = 1.0;
    bool m_shading = false;
    double m_lightDirection[3] = {1.0, -1.0, -1.0};
};

} // namespace Tilvane
