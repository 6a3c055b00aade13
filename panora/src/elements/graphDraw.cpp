// The graph's frame: background, grid, ticks, labels and outline.
#include "elements/graph.h"

#include "actions/actionFormat.h"
#include "elements/drawStyle.h"
#include "sources/pxdDriver.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// More lines than this on one axis draw nothing: a hostile range or spacing.
constexpr int kMaxLines = 10000;
// Tick lengths in plot units. Y labels sit beyond the major tick, and x labels 13 units lower
// still.
constexpr float kMajorTick = 12.0f, kMinorTick = 5.0f;

// Data value -> plot coordinate along one axis.
struct Axis {
    double scale, offset;
    double at(double v) const { return scale * v + offset; }
};

Axis axisOf(float lo, float hi, float length)
{
    // lo maps to 0 and hi to length. With lo 0, hi 50 and length 200, the scale is 4 and 25 lands
    // at 100.
    const double scale = double(length) / std::fabs(double(hi) - double(lo));
    return {scale, -scale * lo};
}

template <class Visit>
void forLattice(const GraphLattice& lattice, double space, Visit visit)
{
    // Values are built by repeated addition of space. graphLattice bounds count, which caps the
    // loop.
    double v = lattice.first;
    for (int i = 0; i < lattice.count; ++i, v += space)
        visit(v);
}

// A label's text with the derived format, in the C locale.
void labelText(char (&text)[64], const char* format, size_t capacity, double value)
{
    // capacity is the size of the graph's format field, passed separately from the size of the
    // text buffer.
    pxiFormatValue(text, sizeof text, format, capacity, PX_VALUE_DOUBLE, value, nullptr);
}

// Draws the text with its lower-left corner offset by (dx, dy) from the
// current origin, where (fx, fy) scale the text's measured width and height.
void drawLabel(FNT_FONT_STRUCT* font, char* text, float fx, float dx, float fy, float dy)
{
    // With fx = -1 the text ends at dx (right-aligned), and with -0.5 it is centred. A missing
    // font or a failed measurement draws nothing.
    int size[2] = {0, 0};
    if (!font || ftFontStringMetric(font, text, size) != 0)
        return;
    zuPushMatrix();
    glTranslatef(fx * float(size[0]) + dx, fy * float(size[1]) + dy, 0.0f);
    ftFontRender(font, text);
    zuPopMatrix();
}

void line(double x1, double y1, double x2, double y2)
{
    glVertex2d(x1, y1);
    glVertex2d(x2, y2);
}

void drawGrid(GRAPH_STRUCT& g, const ELEMENT_ATTR_STRUCT& a, float x0, float x1, float y0, float y1)
{
    zuLineWidth(1);
    // The grid is drawn in the fill colour with the graph's own stipple. The ticks after it reset
    // the stipple to solid.
    zuLineStipple(g.gridStippleFactor, g.gridStipplePattern);
    pkColor4f(a.fill[0], a.fill[1], a.fill[2], a.fill[3]);
    // scratch receives the sub-tick count that the grid does not use.
    int scratch = 0;
    const Axis X = axisOf(x0, x1, g.width), Y = axisOf(y0, y1, g.height);
    if (g.gridy) {
        // Automatic spacing is written back into the graph record, so later draws see the derived
        // values.
        if (g.gridyAuto)
            PGraphGetAutoParaY(&g.gridySpace, &g.gridyRef, &scratch, y0, y1, g.height);
        zuBegin(GL_LINES);
        forLattice(graphLattice(g.gridySpace, g.gridyRef, y0, y1, LATTICE_GRID), g.gridySpace,
                   [&](double v) { line(0, Y.at(v), g.width, Y.at(v)); });
        zuEnd();
    }
    if (g.gridx) {
        if (g.gridxAuto)
            PGraphGetAutoParaX(&g.gridxSpace, &g.gridxRef, &scratch, x0, x1, g.width);
        zuBegin(GL_LINES);
        forLattice(graphLattice(g.gridxSpace, g.gridxRef, x0, x1, LATTICE_GRID), g.gridxSpace,
                   [&](double v) { line(X.at(v), 0, X.at(v), g.height); });
        zuEnd();
    }
}

void drawYTicks(GRAPH_STRUCT& g, float y0, float y1)
{
    if (g.tickyAuto)
        PGraphGetAutoParaY(&g.tickySpace, &g.tickyRef, &g.tickySub, y0, y1, g.height);
    const Axis Y = axisOf(y0, y1, g.height);
    const GraphLattice major = graphLattice(g.tickySpace, g.tickyRef, y0, y1, LATTICE_MAJOR_Y);
    const bool labels = g.labely || g.labelyr;
    // The y label format is derived again only when at least one major tick exists.
    if (labels && major.count > 0)
        PGraphSetYLabel(&g, y0, y1);
    forLattice(major, g.tickySpace, [&](double v) {
        zuPushMatrix();
        glTranslated(0.0, Y.at(v), 0.0);
        zuBegin(GL_LINES);
        if (g.ticky)
            line(0, 0, -kMajorTick, 0);
        if (g.tickyr)
            line(g.width, 0, g.width + kMajorTick, 0);
        zuEnd();
        if (labels) {
            char text[64];
            labelText(text, g.yLabelFormat, sizeof g.yLabelFormat, v);
            // Left labels end at the tick's tip. Right labels start 15 units beyond the right
            // edge.
            if (g.labely)
                drawLabel(g.font, text, -1.0f, -kMajorTick, -0.5f, 0.0f);
            if (g.labelyr)
                drawLabel(g.font, text, 0.0f, g.width + 15.0f, -0.5f, 0.0f);
        }
        zuPopMatrix();
    });
    // Spacing 10 with 5 subdivisions gives minor ticks every 2 units.
    const double minor = double(g.tickySpace) / g.tickySub;
    zuBegin(GL_LINES);
    // The minor lattice also passes through the major positions; there the shorter mark lies under
    // the major one.
    forLattice(graphLattice(minor, g.tickyRef, y0, y1, LATTICE_MINOR), minor, [&](double v) {
        if (g.ticky)
            line(0, Y.at(v), -kMinorTick, Y.at(v));
        if (g.tickyr)
            line(g.width, Y.at(v), g.width + kMinorTick, Y.at(v));
    });
    zuEnd();
}

void drawXTicks(GRAPH_STRUCT& g, float x0, float x1)
{
    if (g.tickxAuto)
        PGraphGetAutoParaX(&g.tickxSpace, &g.tickxRef, &g.tickxSub, x0, x1, g.width);
    const Axis X = axisOf(x0, x1, g.width);
    const GraphLattice major = graphLattice(g.tickxSpace, g.tickxRef, x0, x1, LATTICE_GRID);
    if (g.labelx && major.count > 0)
        PGraphSetXLabel(&g, x0, x1);
    forLattice(major, g.tickxSpace, [&](double v) {
        zuPushMatrix();
        glTranslated(X.at(v), 0.0, 0.0);
        zuBegin(GL_LINES);
        line(0, 0, 0, -kMajorTick);
        zuEnd();
        if (g.labelx) {
            char text[64];
            labelText(text, g.xLabelFormat, sizeof g.xLabelFormat, v);
            // X labels are centred under their tick, one text height plus 13 units below the axis.
            drawLabel(g.font, text, -0.5f, 0.0f, -1.0f, -13.0f);
        }
        zuPopMatrix();
    });
    const double minor = double(g.tickxSpace) / g.tickxSub;
    zuBegin(GL_LINES);
    forLattice(graphLattice(minor, g.tickxRef, x0, x1, LATTICE_MINOR), minor,
               [&](double v) { line(X.at(v), 0, X.at(v), -kMinorTick); });
    zuEnd();
}

} // namespace

GraphLattice graphLattice(double space, double ref, double lo, double hi, GraphLatticeKind kind)
{
    // A spacing that is zero, negative or NaN gives no lines.
    if (!(space > 0.0))
        return {0.0, 0};
    double first;
    // From a ref above lo, the lattice steps down toward lo. With ref 10, lo 3 and space 2, first
    // is 4; with lo 4, first is 4, and grid and major lines move on to 6.
    if (ref > lo) {
        first = ref - std::trunc((ref - lo) / space) * space;
        if (first == lo && kind != LATTICE_MINOR)
            first += space;
    } else {
        // From a ref at or below lo, first lies strictly above lo. With ref 0, lo 3 and space 2,
        // first is 4; with lo 4, first is 6.
        first = ref + (std::trunc((lo - ref) / space) + 1.0) * space;
    }
    // Major y ticks step back onto lo, so they include the lower edge; grid lines and x ticks
    // start above it.
    if (kind == LATTICE_MAJOR_Y && first - space >= lo)
        first -= space;
    // The values the drawing visits, f, f + s, ... while <= hi; an axis of
    // more (a spacing lost against the values included) draws none.
    int count = 0;
    // Counting stops at kMaxLines. A spacing too small to move v would otherwise never reach hi.
    for (double v = first; v <= hi; v += space)
        if (++count > kMaxLines)
            return {first, 0};
    return {first, count};
}

void graphAxisRanges(const GRAPH_STRUCT* g, float& x0, float& x1, float& y0, float& y1)
{
    // Fixed label ranges replace the data ranges for the frame.
    x0 = g->labelFixx ? g->labelXmin : g->xmin;
    x1 = g->labelFixx ? g->labelXmax : g->xmax;
    y0 = g->labelFixy ? g->labelYmin : g->ymin;
    y1 = g->labelFixy ? g->labelYmax : g->ymax;
}

extern "C" {

int PDrawGraph(GRAPH_STRUCT* g, ELEMENT_ATTR_STRUCT* a, int selected)
{
    if (!g || !a)
        return -1;
    // A background is drawn only when its alpha exceeds 0.1; otherwise its alpha takes no part in
    // the blend below.
    const bool background = g->backgroundColor[3] > 0.1f;
    zuAliasBlend(0, std::min({a->stroke[3], a->fill[3], background ? g->backgroundColor[3] : 1.0f}));
    // A time graph's span is recomputed here just as the curve drawing recomputes it, so frame and
    // curves agree.
    if (g->type == GRAPH_TIME)
        g->xmax = g->xmin + float(g->samples) / g->rate;
    float x0, x1, y0, y1;
    graphAxisRanges(g, x0, x1, y0, y1);
    zuPushMatrix();
    glTranslatef(-g->width / 2.0f, -g->height / 2.0f, 0.0f);
    const float w = g->width, h = g->height;
    if (background) {
        const float* c = g->backgroundColor;
        pkColor4f(c[0], c[1], c[2], c[3]);
        zuBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(w, 0);
        glVertex2f(w, h);
        glVertex2f(0, h);
        zuEnd();
    }
    // The layers are drawn in order: background, grid in the fill colour, ticks and labels in the
    // stroke colour, then the outline on top.
    drawGrid(*g, *a, x0, x1, y0, y1);
    zuLineStipple(1, 0xFFFF);
    pkColor4f(a->stroke[0], a->stroke[1], a->stroke[2], a->stroke[3]);
    if (g->ticky || g->tickyr)
        drawYTicks(*g, y0, y1);
    if (g->tickx)
        drawXTicks(*g, x0, x1);

    // When selectionShown returns false, the outline gets the plain one-unit solid stroke.
    // Otherwise it keeps the style in effect after that call.
    if (!selectionShown(selected, a)) {
        zuLineWidth(1);
        zuLineStipple(1, 0xFFFF);
        pkColor4f(a->stroke[0], a->stroke[1], a->stroke[2], a->stroke[3]);
    }
    zuBegin(GL_LINE_LOOP);
    glVertex2f(0, 0);
    glVertex2f(w, 0);
    glVertex2f(w, h);
    glVertex2f(0, h);
    zuEnd();
    zuPopMatrix();
    return 0;
}

} // extern "C"
