/*
 * Wraps immediate-mode GL calls and keeps the process-wide colour factor, line scale and
 * open-primitive marker in file-scope statics. pkSetColorFactor and pkSetLineScale store values
 * that pkColor4f, zuLineWidth and zuAliasBlend read later, so those setters have to run first in
 * each draw. Until they run, every colour from pkColor4f and every width from zuLineWidth comes
 * out as 0. Projection takes a snapshot of the viewport and both matrices when it is built, and
 * then maps points to window pixels with gluProject.
 */
#include "view/glLayer.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Below this alpha a colour is drawn with blending.
constexpr float kOpaqueAlpha = 0.98f;

float factorR = 0.0f, factorG = 0.0f, factorB = 0.0f, factorA = 0.0f;
float lineScale = 0.0f;
// -1 means no primitive is open. Nothing in this file sets it to anything else, so zuFinish only
// ever sees -1.
int openPrimitive = -1;

float clampUnit(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

} // namespace

extern "C" {

void zuBegin(int mode)
{
    glBegin(static_cast<GLenum>(mode));
}

void zuEnd(void)
{
    glEnd();
}

void zuPushMatrix(void)
{
    glPushMatrix();
}

void zuPopMatrix(void)
{
    glPopMatrix();
}

void zuFinish(void)
{
    // glEnd is issued only for a primitive recorded as open, so zuFinish never sends an unmatched
    // glEnd.
    if (openPrimitive != -1) {
        glEnd();
        openPrimitive = -1;
    }
}

int zuSetRgbMode(int)
{
    return 0;
}

int pxiUpdateAttr(void)
{
    return 0;
}

void zuLineStipple(int factor, unsigned short pattern)
{
    // Factor 1 with an all-ones pattern draws a solid line, so stippling is switched off instead
    // of being set.
    if (factor == 1 && pattern == 0xFFFF) {
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    glLineStipple(factor, pattern);
    glEnable(GL_LINE_STIPPLE);
}

void zuLineWidth(int width)
{
    // Example: width 2 with line scale 1.5 gives 3.0. Before pkSetLineScale runs, every width
    // becomes 0.
    glLineWidth(static_cast<float>(width) * lineScale);
}

void zuAliasBlend(int antialias, float alpha)
{
    if (antialias != 0) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        return;
    }
    glDisable(GL_LINE_SMOOTH);
    // Blending also stays on when the colour is opaque but the colour factor's alpha would fade it
    // in pkColor4f.
    if (alpha < kOpaqueAlpha || factorA < kOpaqueAlpha)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void zuClearColor(float r, float g, float b)
{
    glClearColor(r, g, b, 0.0f);
}

void pkSetColorFactor(float r, float g, float b, float a)
{
    factorR = clampUnit(r);
    factorG = clampUnit(g);
    factorB = clampUnit(b);
    factorA = clampUnit(a);
    // The test uses the unclamped a, and blending is never switched off here; zuAliasBlend is the
    // only place that does that.
    if (a < kOpaqueAlpha)
        glEnable(GL_BLEND);
}

void pkSetLineScale(float scale)
{
    lineScale = scale;
}

void pkColor4f(float r, float g, float b, float a)
{
    // Example: r 1.0 with factorR 0.5 gives 0.5. If pkSetColorFactor has not run, all four
    // components are 0.
    glColor4f(r * factorR, g * factorG, b * factorB, a * factorA);
}

} // extern "C"

// The state is read once, so later changes to the matrices or the viewport do not reach this
// snapshot.
Projection::Projection()
{
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
}

void Projection::window(double x, double y, double& wx, double& wy) const
{
    double wz = 0.0;
    // If gluProject fails, both outputs become 0. The window depth wz is not used.
    if (gluProject(x, y, 0.0, modelView, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
        wx = wy = 0.0;
}
