#pragma once
// Where a gauge of the instrument panel shows on the page's picture: the
// arc's centre and radius read from a definition's elements, mapped through
// the page's fit into image pixels (top-down rows).
#include "DialogDataView.h"

#include <QImage>
#include <QPoint>

#include <string>

struct ELEMENT_STRUCT;

namespace panelprobe {

struct Arc {
    double cx = 0.0, cy = 0.0, radius = 0.0;  // drawing units
    bool found = false;
};

// The arc element of that name among the elements, groups' members included.
Arc arc(ELEMENT_STRUCT* elements, const std::string& name);
// The point of the arc at `degrees` (the runtime's angles: clockwise from
// the right), in image pixels of the page.
QPoint imagePoint(const QARN::DialogDataView& page, const Arc& arc, double degrees);
// The angle a gauge sweeps to for a value: 135 to 405 degrees over min..max.
double sweepAngle(double value, double min, double max);

} // namespace panelprobe
