#pragma once
// How the map moves: held keys, the fit to a new path, the zoom and pan
// animations, zooming about a window point (wheel, double click, gesture),
// the Shift drag, the pan drag and the pinch. Works on the shared context
// and asks the map library for window conversions; no widget, no GL.
//
// Window points are device pixels, origin lower left. Every range that a
// user action or an animation sets stays within 50 m to 70,000 km, except
// a double click's target, a quarter of the range: down to 25 m. A zoom
// holds a limit only in the direction it moves, so that a zoom in from
// below 50 m never widens the view.
#include "MapContext.h"
#include "RecordData.h"

#include <optional>
#include <vector>

namespace Tilvane {
class TilvaneMap;
}

namespace QARN {

class MapMotion {
public:
    static constexpr double kMinRange = 50.0;
    static constexpr double kMaxRange = 70000000.0;
    static constexpr double kKeyZoom = 1.03;         // per frame
    static constexpr double kKeyPan = 0.015;         // of the visible width per frame
    static constexpr double kMetresPerDegree = 111120.0;  // 60 nautical miles
    static constexpr float kWheelZoom = 1.1f;
    static constexpr double kLag = 0.2;              // time constant of the animations
    static constexpr double kLagStep = 0.02;         // one frame
    static constexpr double kRangeReached = 10.0;    // metres
    static constexpr double kCentreReached = 0.001;  // of the range
    static constexpr double kFitMargin = 1.2;

    struct Keys {
        bool zoomIn = false, zoomOut = false, up = false, down = false, left = false, right = false;
    };
    struct Target {
        double latitude = 0.0;
        double longitude = 0.0;
        double range = 0.0;
    };

    MapMotion(MapContext& context, Tilvane::TilvaneMap& map);

    static double clampRange(double range);
    // The range a zoom from `from` towards `to` gives: a zoom in stops at
    // 50 m, a zoom out at 70,000 km, and neither passes back over `from`
    // (a view already beyond a limit stays as it is). No number: `from`.
    static double zoomRange(double from, double to);
    // Great-circle distance in metres at 60 nautical miles a degree; equal
    // points give 0 (the cosine is held to 1 against rounding).
    static double calcDistance(double latitude1, double longitude1, double latitude2, double longitude2);
    // The centre of the path's latitudes and longitudes and the range that
    // shows both spans with 20 % margin in a window of that size; none for
    // an empty path.
    static std::optional<Target> fitTarget(const std::vector<FlightPathPoint>& path, double width, double height);

    // The window in logical pixels.
    void setWindow(double width, double height);
    double width() const { return m_width; }
    double height() const { return m_height; }
    // rangeY from the range and the window; both go to the map.
    void updateRange();

    // One frame of held keys; true when a zoom key moved the range.
    bool stepKeys(const Keys& keys);
    // One frame of each running animation; an animation ends at its target.
    void stepAnimations();
    // Both animations start towards the target (its range held to the limits).
    void animateTo(const Target& target);
    void stopAnimations();

    // The range becomes `range` while the place under the window point stays.
    void zoomCentered(double range, double x, double y);
    // Animates to a quarter of the range around the place under the point
    // (half the range held to the limits, then halved: 25 m at the least).
    void doubleClick(double x, double y);
    // A wheel step in or out by 1.1 about the point; stops the animations.
    void wheel(bool zoomIn, double x, double y);
    // Shift drag: the range at the press halved for every quarter of the
    // window height dragged up (y in device pixels).
    void shiftDrag(double rangeAtPress, double pressY, double y);
    // Pan drag: the place grabbed at the press (with the centre then) stays
    // under the pointer; stops the animations.
    void pan(double x, double y, double grabLatitude, double grabLongitude, double centreLatitude,
             double centreLongitude);
    // Pinch: the range at the start scaled by the finger distance.
    void pinch(double rangeAtStart, double startDistance, double distance);
    // A native zoom gesture of `value` about the point; stops the animations.
    void nativeZoom(double value, double x, double y);

private:
    // Both animations start towards the target as it is.
    void startAnimations(const Target& target);

    MapContext& m_context;
    Tilvane::TilvaneMap& m_map;
    double m_width = 1.0;
    double m_height = 1.0;
};

} // namespace QARN
