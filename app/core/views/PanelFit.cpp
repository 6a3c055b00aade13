/*
 * Scales a panel uniformly to fit the widget and centres it along the spare axis.
 */
#include "PanelFit.h"

namespace QARN {

PanelFit fitPanel(double widgetWidth, double widgetHeight, double panelWidth, double panelHeight)
{
    PanelFit fit;
    if (!(panelWidth > 0.0) || !(panelHeight > 0.0))
        return fit;
    const double sx = widgetWidth / panelWidth;
    const double sy = widgetHeight / panelHeight;
    // Example: widget 800x400 and panel 400x400 give sx 2 and sy 1, so the scale is 1 and x is
    // 200.
    if (sx > sy) {
        fit.scale = sy;
        fit.x = (widgetWidth - panelWidth * fit.scale) / 2.0;
    } else {
        fit.scale = sx;
        fit.y = (widgetHeight - fit.scale * panelHeight) / 2.0;
    }
    return fit;
}

} // namespace QARN
