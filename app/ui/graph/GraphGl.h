#pragma once
// Fixed-function GL steps of the graph widgets, in logical pixels.

#include "GraphModel.h"

#include <GL/gl.h>

namespace graphgl {

inline void color(const QARN::GraphColor& c, float alpha = 1.f)
{
    glColor4f(c.r, c.g, c.b, alpha);
}

inline void line(double x0, double y0, double x1, double y1)
{
    glBegin(GL_LINES);
    glVertex2f(static_cast<float>(x0), static_cast<float>(y0));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
    glEnd();
}

// The rectangle's four corners in `mode` (GL_QUADS fills, GL_LINE_LOOP frames).
inline void quad(double x0, double y0, double x1, double y1, GLenum mode)
{
    glBegin(mode);
    glVertex2f(static_cast<float>(x0), static_cast<float>(y0));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y0));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
    glVertex2f(static_cast<float>(x0), static_cast<float>(y1));
    glEnd();
}

} // namespace graphgl
