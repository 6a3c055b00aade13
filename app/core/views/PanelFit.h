#pragma once
// How the instrument page fits its panel into the widget: scaled uniformly
// to the widget's shorter side and centred along the longer one, so the
// panel keeps its aspect ratio.

namespace QARN {

struct PanelFit {
    double scale = 0.0;
    double x = 0.0;  // offset of the panel's origin, logical pixels
    double y = 0.0;
};

// The fit of a panel of w x h drawing units into a widget of W x H logical
// pixels. A panel without a size (none loaded) gets scale 0: nothing shows.
PanelFit fitPanel(double widgetWidth, double widgetHeight, double panelWidth, double panelHeight);

} // namespace QARN
