#pragma once
// The orthographic view of the earth sphere that the map is drawn in: the
// centre position faces the viewer, x runs east and y north on the screen,
// and the visible ranges in metres span the window. It is the view a caller
// gets by rotating earth-centred coordinates by the centre's latitude about
// x and by minus its longitude about y, so a path drawn that way lies on the
// map. Plain arithmetic, no GL; any thread.
namespace Tilvane {

// The sphere of the earth-centred coordinates (metres).
constexpr double kEarthRadius = 6378137.0;
// Depth of the view: view z from 0 (the rim) to this (toward the viewer)
// maps onto the clip range, so the far hemisphere is clipped away.
constexpr double kViewDepth = 7000000.0;

class OrthoView
{
public:
    // Degrees; any value, the latitude is not limited to +-90.
    void setCentre(double latitude, double longitude);
    // Metres across the window's width and height.
    void setRange(double rangeX, double rangeY);
    // Device pixels.
    void setWindow(int width, int height);

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double rangeX() const { return m_rangeX; }
    double rangeY() const { return m_rangeY; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Positive ranges and window, finite centre: conversions can succeed.
    bool valid() const;

    // View coordinates in metres: x right, y up, z toward the viewer
    // (z >= 0 on the visible hemisphere).
    void toView(double latitude, double longitude, double& x, double& y, double& z) const;
    // The point of the sphere at view coordinates (their length is ignored);
    // the longitude lies within 180 degrees of the centre's.
    void fromView(double x, double y, double z, double& latitude, double& longitude) const;

    // Window position in device pixels, origin lower left. False for a
    // point on the far hemisphere (its position then is that of its
    // mirror image on the near one) and for an invalid view or input (the
    // window centre); the outputs are always finite.
    bool toWindow(double latitude, double longitude, double& x, double& y) const;
    // The position under a window point. Beyond the globe's rim it is false
    // and gives the rim point in that direction; an invalid view or input
    // gives the centre. The outputs are always finite.
    bool fromWindow(double x, double y, double& latitude, double& longitude) const;

    // Clip coordinates (x, y in -1..1 across the window, depth as the view
    // depth maps it: beyond 1 on the far hemisphere).
    void toClip(double latitude, double longitude, float clip[3]) const;

private:
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    double m_sinLat = 0.0;
    double m_cosLat = 1.0;
    double m_sinLon = 0.0;
    double m_cosLon = 1.0;
    double m_rangeX = 0.0;
    double m_rangeY = 0.0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace Tilvane
