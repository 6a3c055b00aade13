/*
 * Converts between geographic positions, view coordinates in metres, window pixels and clip
 * coordinates for an orthographic view centred on a chosen position. setCentre caches the sines
 * and cosines of the centre, and toView and fromView use them as a rotation and its exact inverse.
 * toWindow, fromWindow and toClip go through toView or fromView and scale view metres by the
 * ranges and the window size. The setters may be called in any order, and valid decides whether
 * the window conversions run.
 */
#include "OrthoView.h"

#include "Geodetic/Geodetic.h"

#include <cmath>

namespace Tilvane {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

bool finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

void OrthoView::setCentre(double latitude, double longitude)
{
    m_latitude = latitude;
    m_longitude = longitude;
    // Cached once per centre change, so each conversion rotates with products only; the defaults
    // (sin 0, cos 1) make the rotation the identity.
    m_sinLat = std::sin(latitude * kDegToRad);
    m_cosLat = std::cos(latitude * kDegToRad);
    m_sinLon = std::sin(longitude * kDegToRad);
    m_cosLon = std::cos(longitude * kDegToRad);
}

void OrthoView::setRange(double rangeX, double rangeY)
{
    m_rangeX = rangeX;
    m_rangeY = rangeY;
}

void OrthoView::setWindow(int width, int height)
{
    m_width = width;
    m_height = height;
}

bool OrthoView::valid() const
{
    // Window conversions divide by the ranges and the window size, so zero, negative or non-finite
    // values make the view invalid.
    return finite(m_latitude, m_longitude) && m_rangeX > 0.0 && m_rangeY > 0.0 && std::isfinite(m_rangeX)
           && std::isfinite(m_rangeY) && m_width > 0 && m_height > 0;
}

void OrthoView::toView(double latitude, double longitude, double& x, double& y, double& z) const
{
    double ex = 0.0, ey = 0.0, ez = 0.0;
    ZOLT::Geodetic::latLong2Cartesian(latitude, longitude, ex, ey, ez);
    // Minus the centre's longitude about y, then its latitude about x.
    const double x1 = ex * m_cosLon - ez * m_sinLon;
    const double z1 = ex * m_sinLon + ez * m_cosLon;
    x = x1;
    // Rotation about x by the centre's latitude; for a centre at 0, 0 both rotations are the
    // identity and view coordinates equal earth-centred ones.
    y = ey * m_cosLat - z1 * m_sinLat;
    z = ey * m_sinLat + z1 * m_cosLat;
}

void OrthoView::fromView(double x, double y, double z, double& latitude, double& longitude) const
{
    // Undoes toView in reverse order: latitude about x first, then longitude about y.
    const double y1 = y * m_cosLat + z * m_sinLat;
    const double z1 = -y * m_sinLat + z * m_cosLat;
    const double ex = x * m_cosLon + z1 * m_sinLon;
    const double ez = -x * m_sinLon + z1 * m_cosLon;
    ZOLT::Geodetic::cartesian2LatLong(ex, y1, ez, latitude, longitude);
    // Brings the longitude within 180 degrees of the centre: for centre 170 and a result of -175,
    // remainder(-345, 360) is 15, giving 185.
    longitude = m_longitude + std::remainder(longitude - m_longitude, 360.0);
}

bool OrthoView::toWindow(double latitude, double longitude, double& x, double& y) const
{
    // Set before any check, so a failed call still leaves finite outputs.
    x = 0.5 * m_width;
    y = 0.5 * m_height;
    if (!valid() || !finite(latitude, longitude))
        return false;
    double vx = 0.0, vy = 0.0, vz = 0.0;
    toView(latitude, longitude, vx, vy, vz);
    // A view x of a quarter of rangeX lands at (0.25 + 0.5) * width, three quarters across.
    x = (vx / m_rangeX + 0.5) * m_width;
    y = (vy / m_rangeY + 0.5) * m_height;
    return vz >= 0.0;
}

bool OrthoView::fromWindow(double x, double y, double& latitude, double& longitude) const
{
    latitude = std::isfinite(m_latitude) ? m_latitude : 0.0;
    longitude = std::isfinite(m_longitude) ? m_longitude : 0.0;
    if (!valid() || !finite(x, y))
        return false;
    double vx = (x / m_width - 0.5) * m_rangeX;
    double vy = (y / m_height - 0.5) * m_rangeY;
    const double rho = std::hypot(vx, vy);
    bool onGlobe = true;
    if (rho > kEarthRadius) {
        vx *= kEarthRadius / rho;
        vy *= kEarthRadius / rho;
        onGlobe = false;
    }
    // fmax keeps rounding at the rim from taking the root of a tiny negative number; a clamped
    // point gets z = 0.
    const double vz = std::sqrt(std::fmax(0.0, kEarthRadius * kEarthRadius - vx * vx - vy * vy));
    fromView(vx, vy, vz, latitude, longitude);
    return onGlobe;
}

void OrthoView::toClip(double latitude, double longitude, float clip[3]) const
{
    double vx = 0.0, vy = 0.0, vz = 0.0;
    toView(latitude, longitude, vx, vy, vz);
    clip[0] = static_cast<float>(2.0 * vx / m_rangeX);
    clip[1] = static_cast<float>(2.0 * vy / m_rangeY);
    // View z 0 (the rim) gives depth 1, kViewDepth gives -1, and the far hemisphere's negative z
    // gives more than 1.
    clip[2] = static_cast<float>(1.0 - 2.0 * vz / kViewDepth);
}

} // namespace Tilvane
