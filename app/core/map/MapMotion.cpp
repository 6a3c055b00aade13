/*
 * Turns input events and animation frames into changes of the shared MapContext: the handlers
 * write the centre and range at once, while animateTo and doubleClick set targets that
 * stepAnimations approaches frame by frame. Window conversions come from the map library, so the
 * map must hold the current range before each lookup. setWindow must hold the current size before
 * updateRange or shiftDrag use it.
 */
#include "MapMotion.h"

#include "Math/Filter.h"
#include "TilvaneMap.h"

#include <algorithm>
#include <cmath>

namespace QARN {

namespace {

constexpr double kRadians = 0.017453292519943295;
constexpr double kDegrees = 57.29577951308232;
constexpr double kMetresPerArcMinute = 1852.0;

} // namespace

MapMotion::MapMotion(MapContext& context, Tilvane::TilvaneMap& map)
    : m_context(context)
    , m_map(map)
{
}

// NaN would pass std::clamp unchanged, so it becomes the widest view; 20 m gives 50 m.
double MapMotion::clampRange(double range)
{
    if (std::isnan(range))
        return kMaxRange;
    return std::clamp(range, kMinRange, kMaxRange);
}

// From 30 m in to 29 m: max(29, min(30, 50)) = 30, so the view stays; from 100 m in to 40 m gives
// 50. A NaN target fails both tests and returns from.
double MapMotion::zoomRange(double from, double to)
{
    if (to < from)
        return std::max(to, std::min(from, kMinRange));
    if (to > from)
        return std::min(to, std::max(from, kMaxRange));
    return from;
}

double MapMotion::calcDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double lat1 = latitude1 * kRadians;
    const double lat2 = latitude2 * kRadians;
    const double cosine = std::sin(lat1) * std::sin(lat2)
        + std::cos(lat1) * std::cos(lat2) * std::cos((longitude2 - longitude1) * kRadians);
    // The central angle in degrees, times 60 arc minutes of 1852 m each; the clamp keeps acos from
    // NaN when rounding pushes the cosine past 1.
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegrees * 60.0 * kMetresPerArcMinute;
}

std::optional<MapMotion::Target> MapMotion::fitTarget(const std::vector<FlightPathPoint>& path, double width,
                                                      double height)
{
    if (path.empty())
        return std::nullopt;
    double south = path.front().latitude, north = south;
    double west = path.front().longitude, east = west;
    for (const FlightPathPoint& p : path) {
        south = std::min(south, p.latitude);
        north = std::max(north, p.latitude);
        west = std::min(west, p.longitude);
        east = std::max(east, p.longitude);
    }
    Target target;
    target.latitude = south + (north - south) / 2.0;
    target.longitude = west + (east - west) / 2.0;
    // perDegree is 133,344 m with the margin. A 1° by 1° box at 60° latitude in an 800×600 window
    // gives 66,672 m across and 177,792 m from the height scaled by the aspect; the larger,
    // 177,792 m, becomes the range.
    const double perDegree = 60.0 * kMetresPerArcMinute * kFitMargin;
    const double across = std::cos(target.latitude * kRadians) * (east - west) * perDegree;
    const double upDown = height > 0.0 ? width / height * (north - south) * perDegree : 0.0;
    target.range = clampRange(std::max(across, upDown));
    return target;
}

void MapMotion::setWindow(double width, double height)
{
    m_width = width;
    m_height = height;
}

void MapMotion::updateRange()
{
    m_context.rangeY = m_width > 0.0 ? m_context.range * m_height / m_width : 0.0;
    m_map.setVisibleRange(m_context.range, m_context.rangeY);
}

bool MapMotion::stepKeys(const Keys& keys)
{
    MapContext& c = m_context;
    bool zoomed = false;
    if (keys.zoomIn) {
        c.range = zoomRange(c.range, c.range / kKeyZoom);
        zoomed = true;
    }
    if (keys.zoomOut) {
        c.range = zoomRange(c.range, c.range * kKeyZoom);
        zoomed = true;
    }
    // A step of 1.5 % of the range in degrees at 111,120 m a degree; east is widened by
    // 1/cos(latitude) so the step on the ground stays equal. At a 100 km range, north is about
    // 0.0135°.
    const double north = kKeyPan * c.range / kMetresPerDegree;
    const double east = kKeyPan * c.range / std::cos(c.latitude * kRadians) / kMetresPerDegree;
    if (keys.up)
        c.latitude += north;
    if (keys.down)
        c.latitude -= north;
    if (keys.left)
        c.longitude -= east;
    if (keys.right)
        c.longitude += east;
    return zoomed;
}

// Each animation ends on its own test: the zoom within 10 m of its target, the pan when the
// great-circle distance to its target falls below 0.1 % of the current range, e.g. 10 m at a 10 km
// range.
void MapMotion::stepAnimations()
{
    MapContext& c = m_context;
    if (c.zoomAnimation) {
        ZOLT::Math::Filter::pt1(c.targetRange, kLag, kLagStep, &c.range);
        if (std::fabs(c.range - c.targetRange) < kRangeReached)
            c.zoomAnimation = false;
    }
    if (c.panAnimation) {
        ZOLT::Math::Filter::pt1(c.targetLatitude, kLag, kLagStep, &c.latitude);
        ZOLT::Math::Filter::pt1(c.targetLongitude, kLag, kLagStep, &c.longitude);
        if (calcDistance(c.latitude, c.longitude, c.targetLatitude, c.targetLongitude) < kCentreReached * c.range)
            c.panAnimation = false;
    }
}

void MapMotion::animateTo(const Target& target)
{
    startAnimations({target.latitude, target.longitude, clampRange(target.range)});
}

void MapMotion::startAnimations(const Target& target)
{
    m_context.targetLatitude = target.latitude;
    m_context.targetLongitude = target.longitude;
    m_context.targetRange = target.range;
    m_context.zoomAnimation = true;
    m_context.panAnimation = true;
}

void MapMotion::stopAnimations()
{
    m_context.zoomAnimation = false;
    m_context.panAnimation = false;
}

// The place under the point is looked up before and after the range change, and the centre moves
// by their difference; updateRange between the lookups lets the second one see the new range.
void MapMotion::zoomCentered(double range, double x, double y)
{
    double beforeLat = 0.0, beforeLon = 0.0, afterLat = 0.0, afterLon = 0.0;
    m_map.window2LatLong(x, y, beforeLat, beforeLon);
    m_context.range = range;
    updateRange();
    m_map.window2LatLong(x, y, afterLat, afterLon);
    m_context.latitude -= afterLat - beforeLat;
    m_context.longitude -= afterLon - beforeLon;
}

// The zoom runs once to find the centre that keeps the clicked place in place, that view becomes
// the target, and the old view is restored so the animation starts from it. From 1,000 m the
// target is 250 m; from 80 m it is 25 m.
void MapMotion::doubleClick(double x, double y)
{
    MapContext& c = m_context;
    const double range = c.range;
    const double latitude = c.latitude;
    const double longitude = c.longitude;
    // Half the range within the limits, then half again: a quarter, down
    // to 25 m at the closest zoom.
    zoomCentered(clampRange(range / 2.0) / 2.0, x, y);
    startAnimations({c.latitude, c.longitude, c.range});
    // The view itself moves there through the animation.
    c.range = range;
    c.latitude = latitude;
    c.longitude = longitude;
    updateRange();
}

void MapMotion::wheel(bool zoomIn, double x, double y)
{
    stopAnimations();
    // 1.1f widened to double, so the factor is not exactly 1.1.
    const double factor = static_cast<double>(kWheelZoom);
    zoomCentered(zoomRange(m_context.range, zoomIn ? m_context.range / factor : m_context.range * factor), x, y);
}

void MapMotion::shiftDrag(double rangeAtPress, double pressY, double y)
{
    if (!(m_height > 0.0))
        return;
    // Computed from the range at the press on every event, not compounded: with a height of 800, y
    // − pressY of 200 divides that range by 2.
    m_context.range = zoomRange(m_context.range, rangeAtPress / std::pow(2.0, 4.0 * (y - pressY) / m_height));
    updateRange();
}

void MapMotion::pan(double x, double y, double grabLatitude, double grabLongitude, double centreLatitude,
                    double centreLongitude)
{
    stopAnimations();
    double latitude = 0.0, longitude = 0.0;
    m_map.window2LatLongFromPos(x, y, centreLatitude, centreLongitude, 0.0, latitude, longitude);
    m_context.latitude = grabLatitude - latitude + centreLatitude;
    m_context.longitude = grabLongitude - longitude + centreLongitude;
}

void MapMotion::pinch(double rangeAtStart, double startDistance, double distance)
{
    if (!(startDistance > 0.0))
        return;
    // Scaled by the ratio to the start distance, not to the last event, so the steps do not
    // compound.
    m_context.range = zoomRange(m_context.range, rangeAtStart * distance / startDistance);
    updateRange();
}

void MapMotion::nativeZoom(double value, double x, double y)
{
    // At or below −1 the divisor would be zero or negative, so such a gesture is ignored; a value
    // of 0.1 divides the range by 1.1.
    if (!(1.0 + value > 0.0))
        return;
    zoomCentered(zoomRange(m_context.range, m_context.range / (1.0 + value)), x, y);
    stopAnimations();
}

} // namespace QARN
