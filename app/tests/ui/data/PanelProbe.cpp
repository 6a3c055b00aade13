/*
 * Finds a named arc in a linked element tree and places gauge values on a data page's image. find
 * walks next and children depth-first, arc takes the circle's centre and scaled radius, imagePoint
 * maps an angle through the page's fit, and sweepAngle turns a value into that angle.
 */
#include "PanelProbe.h"

#include "elements/circle.h"
#include "elements/element.h"

#include <algorithm>
#include <cmath>

namespace panelprobe {

namespace {

// The first match wins: an element comes before its children, and its children before later
// siblings.
ELEMENT_STRUCT* find(ELEMENT_STRUCT* first, const std::string& name)
{
    for (ELEMENT_STRUCT* e = first; e; e = e->next) {
        if (name == e->name)
            return e;
        if (ELEMENT_STRUCT* inner = find(e->children, name))
            return inner;
    }
    return nullptr;
}

} // namespace

Arc arc(ELEMENT_STRUCT* elements, const std::string& name)
{
    Arc a;
    ELEMENT_STRUCT* e = find(elements, name);
    if (!e || e->type != ELEMENT_ARC)
        return a;
    const auto* c = static_cast<const CIRCLE_STRUCT*>(e->typeRecord);
    a.cx = c->cx;
    a.cy = c->cy;
    // Only the matrix's first entry scales the radius.
    a.radius = c->rx * c->matrix[0];
    a.found = true;
    return a;
}

QPoint imagePoint(const QARN::DialogDataView& page, const Arc& arc, double degrees)
{
    const double t = degrees * M_PI / 180.0;
    const double x = arc.cx + arc.radius * std::cos(t);
    const double y = arc.cy - arc.radius * std::sin(t);
    const QARN::PanelFit& fit = page.fit();
    return QPoint(static_cast<int>(std::lround(fit.x + x * fit.scale)),
                  page.height() - static_cast<int>(std::lround(fit.y + y * fit.scale)));
}

double sweepAngle(double value, double min, double max)
{
    const double f = std::clamp((value - min) / (max - min), 0.0, 1.0);
    return 135.0 + 270.0 * f;
}

} // namespace panelprobe
