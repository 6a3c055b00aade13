#pragma once
// A thin layer over immediate-mode OpenGL for the element types' draw
// functions. The pk functions add the process-wide colour factor and line
// scale that every draw of a view sets (its colour factor through
// pkSetColorFactor, its line scale at the start of the render traversal):
// colours set through pkColor4f are multiplied by the factor, widths set
// through zuLineWidth by the scale. Both start at 0 and hold for the whole
// process; like all GL calls these belong to the thread whose GL context is
// current.

extern "C" {

// glBegin, glEnd, glPushMatrix, glPopMatrix.
void zuBegin(int mode);
void zuEnd(void);
void zuPushMatrix(void);
void zuPopMatrix(void);
// Ends a primitive the layer recorded as open. zuBegin and zuEnd record
// none, so this closes nothing in the runtime's use; the traversal calls it
// at its end.
void zuFinish(void);

// Kept for callers of the colour-index era: no effect, return 0.
int zuSetRgbMode(int rgb);
int pxiUpdateAttr(void);

// Factor 1 with pattern 0xFFFF switches line stippling off; any other pair
// sets the stipple and switches it on.
void zuLineStipple(int factor, unsigned short pattern);
// Line width = width x line scale.
void zuLineWidth(int width);
// antialias != 0: line smoothing and blending on. antialias 0: smoothing
// off; blending on when alpha or the colour factor's alpha is below 0.98,
// else off.
void zuAliasBlend(int antialias, float alpha);
// Clear colour (r, g, b) with alpha 0.
void zuClearColor(float r, float g, float b);

// Stores the colour factor, each value clamped into 0..1; an alpha below
// 0.98 switches blending on (it is never switched off here).
void pkSetColorFactor(float r, float g, float b, float a);
void pkSetLineScale(float scale);
// Current colour = (r, g, b, a) times the colour factor.
void pkColor4f(float r, float g, float b, float a);

} // extern "C"

// The viewport and both matrices as they are at construction, to map
// drawing coordinates (z 0) to window pixels. A point GL cannot map gives
// (0, 0).
struct Projection {
    int viewport[4];
    double modelView[16];
    double projection[16];

    Projection();
    void window(double x, double y, double& wx, double& wy) const;
};
