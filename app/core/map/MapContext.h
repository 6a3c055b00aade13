#pragma once
// What the map page and the map widget share: the view (centre, ranges),
// the animation targets and switches, and the follow mode. The page owns
// it; the widget reads and writes every field, the page writes `follow`.

namespace QARN {

struct MapContext {
    double latitude = 48.0;          // map centre, degrees
    double longitude = 11.0;
    double range = 6000000.0;        // metres across the window's width
    double rangeY = 0.0;             // metres across its height; set at the first resize
    double targetLatitude = 0.0;     // end of the pan animation
    double targetLongitude = 0.0;
    double targetRange = 6000000.0;  // end of the zoom animation
    bool zoomAnimation = false;
    bool panAnimation = false;
    int follow = 2;                  // 0 off; otherwise the centre tracks the aircraft
    bool shading = true;             // terrain shading of the map
    float lightDirection[3] = {1.0f, -1.0f, -1.0f};
};

} // namespace QARN
