/*
 * Implements the graph element type: its default record, label formats, automatic axis spacing,
 * attribute reset, handles and edits, all collected in pxGraphType. createGraph builds a record
 * from the defaults or a template and gives it its own font handle. releaseGraph frees that handle
 * before elementDelete frees the block. The handle builder normalises the plot rectangle to a box
 * and then resets the attribute block. Every edit ends with the same reset, so drawing sees the
 * record's changes.
 */
#include "elements/graph.h"

#include "elements/elementType.h"
#include "elements/fontChoice.h"
#include "elements/graphCurve.h"
#include "elements/record.h"
#include "elements/utility.h"
#include "sources/valueConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Edit codes of the graph's own.
enum { EDIT_FONT_SIZE = 28, EDIT_FONT_FAMILY = 123, EDIT_FONT_STYLE = 124 };

void graphDefaults(GRAPH_STRUCT& g)
{
    g.type = GRAPH_TIME;
    g.x = 200.0f;
    g.y = 600.0f;
    g.width = 500.0f;
    g.height = 200.0f;
    g.ymin = -100.0f;
    g.ymax = 100.0f;
    g.xmin = 0.0f;
    g.xmax = 100.0f;
    g.rate = 10.0f;
    g.samples = 500;
    g.autoscale = g.autoscalex = 1;
    setColor(g.outlineColor, 1.0f, 1.0f, 1.0f, 1.0f);
    g.outlineWidth = 1.0f;
    setColor(g.backgroundColor, 0.0f, 0.0f, 0.0f, 0.0f);
    g.gridx = g.gridy = g.gridxAuto = g.gridyAuto = 1;
    g.gridxSpace = 10.0f;
    g.gridySpace = 1.0f;
    g.gridStippleFactor = 1;
    g.gridStipplePattern = 0xFFFF;
    g.gridLineStyle = 1;
    setColor(g.gridColor, 0.5f, 0.25f, 0.25f, 1.0f);
    g.labelx = g.labely = 1;
    g.labelXmax = g.labelYmax = 100.0f;
    g.tickx = g.ticky = 1;
    g.tickxAuto = g.tickyAuto = 1;
    g.tickxSpace = g.tickySpace = 2.0f;
    g.tickxSub = g.tickySub = 5;
    std::snprintf(g.fontFamily, sizeof g.fontFamily, "%s", "Helvetica [fixed]");
    g.fontStyle = 1;
    g.fontSize = 10;
    g.autoYmin = -100.0f;
    g.autoYmax = 100.0f;
    g.autoXmin = 0.0f;
    g.autoXmax = 100.0f;
    // Deriving the label formats reads the tick spacings and ranges, so those must be set first.
    PGraphSetXLabel(&g, g.xmin, g.xmax);
    PGraphSetYLabel(&g, g.ymin, g.ymax);
}

// Digits of label formats, held within what a 64-byte label can show.
int boundedDigits(float digits, int most)
{
    // Negative results become 0 and results above `most` become `most`.
    const int n = pxiDoubleToInt32(digits);
    return n < 0 ? 0 : (n > most ? most : n);
}

// "%<width>.<decimals>f" for labels of values lo..hi on ticks `spacing` apart.
void labelFormat(char (&format)[32], float spacing, float lo, float hi)
{
    // Decimals come from the spacing's exponent: 0.5 gives log10 of about -0.30 and 1 decimal,
    // while spacings of 1 or more give none.
    const float e = std::log10(std::fabs(spacing));
    const int decimals = e < 0.0f ? boundedDigits(std::fabs(e) + 1.0f, 20) : 0;
    const int digits = std::min(getPre(lo, hi), 40);
    // The width counts the decimals, the integer digits and the point. Spacing 2 over -1000..1000
    // gives 0 decimals and 4 digits, so "%4.0f".
    const int width = decimals > 0 ? decimals + digits + 1 : digits;
    std::snprintf(format, sizeof format, "%%%d.%df", width, decimals);
}

// The automatic parameters of both axes: `perLine` units of the plot per
// line; the step 1, 2, 5 or 10 times a power of ten by the mantissa's
// thresholds (compared in double: the x axis's are no floats); the x
// axis's reference on the lattice.
int autoPara(float* space, float* ref, int* sub, float lo, float hi, float length, float perLine,
             const double (&thresholds)[3], bool refOnLattice)
{
    if (!space || !ref || !sub)
        return -1;
    *ref = 0.0f;
    const float range = hi - lo;
    // t is the range per line. A t above the range means less than one line fits, which for a
    // positive range is a length below perLine; such cases get spacing -1 and leave sub untouched.
    const float t = range / (length / perLine);
    if (!std::isfinite(range) || range == 0.0f || !std::isfinite(t) || t > range) {
        *space = -1.0f;
        return 0;
    }
    // p is a power of ten near t: exponents from 0 to 1 keep p = 1, and t = 0.3 (e about -0.52)
    // gives p = 0.1.
    const float e = std::log10(std::fabs(t));
    float p = 1.0f;
    if (e > 1.0f)
        p = std::pow(10.0f, std::trunc(e));
    else if (e < 0.0f)
        p = std::pow(10.0f, std::trunc(e - 1.0f));
    const double m = t / p; // the quotient of floats
    // Example: -100..100 over 200 units at 20 per line gives t = 20, p = 10 and m = 2. Since 2 is
    // not below the y threshold 2, the factor is 5 and the spacing 50.
    const float factor = m < thresholds[0] ? 1.0f : (m < thresholds[1] ? 2.0f : (m < thresholds[2] ? 5.0f : 10.0f));
    *space = factor * p;
    *sub = factor == 2.0f ? 4 : 5;
    if (refOnLattice)
        *ref = *space;
    return 0;
}

GRAPH_STRUCT* graphOf(ELEMENT_STRUCT* element)
{
    return typeRecordOf<GRAPH_STRUCT>(element, ELEMENT_GRAPH);
}

void remakeFont(GRAPH_STRUCT& g)
{
    // The old handle is freed first because the record owns its handle. Terminating fontFamily
    // keeps the library from reading past its 64 bytes.
    if (g.font)
        ftFontFree(g.font);
    g.fontFamily[sizeof g.fontFamily - 1] = '\0';
    g.font = ftFontCreate(g.fontFamily, g.fontStyle, g.fontSize);
}

// The plot rectangle's corners from the edit copy, through the drag.
void mapGraph(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    auto* g = static_cast<GRAPH_STRUCT*>(element->typeRecord);
    // Corners come from the backup copy rather than the live record, so repeated calls during one
    // drag do not compound.
    const auto* c = static_cast<const GRAPH_STRUCT*>(backup);
    float x[4] = {c->x, c->x, c->x + c->width, c->x + c->width};
    float y[4] = {c->y, c->y + c->height, c->y + c->height, c->y};
    for (int i = 0; i < 4; ++i)
        resizeMoveElement(element, code, &x[i], &y[i], mx, my, x[i], y[i]);
    // The box of the mapped lower-left and upper-right corners.
    g->x = std::min(x[0], x[2]);
    g->y = std::min(y[0], y[2]);
    // fabs keeps the width and height positive when the drag flips the corners.
    g->width = std::fabs(x[2] - x[0]);
    g->height = std::fabs(y[2] - y[0]);
}

void editGraphStyle(GRAPH_STRUCT& g, int code, const EDIT_VALUE_STRUCT& value)
{
    switch (code) {
    case EDIT_LINE_WIDTH:
        g.outlineWidth = value.width;
        break;
    case EDIT_LINE_STYLE:
        g.gridLineStyle = value.value;
        // The grid's stipple factor and pattern are looked up from the style number.
        getLineStipple(value.value, &g.gridStippleFactor, &g.gridStipplePattern);
        break;
    // Fill edits colour the grid and stroke edits the outline, the same mapping graphSetAttr uses.
    case EDIT_FILL:
        std::memcpy(g.gridColor, value.color, sizeof g.gridColor);
        break;
    case EDIT_STROKE:
        std::memcpy(g.outlineColor, value.color, sizeof g.outlineColor);
        break;
    case EDIT_FILL_ALPHA:
        // Alpha edits carry the new alpha in the first colour component.
        g.gridColor[3] = value.color[0];
        break;
    case EDIT_STROKE_ALPHA:
        g.outlineColor[3] = value.color[0];
        break;
    case EDIT_FONT_SIZE:
        g.fontSize = value.value;
        remakeFont(g);
        break;
    case EDIT_FONT_FAMILY:
        if (!value.string)
            break;
        // %.63s keeps at most 63 characters, so the family stays terminated.
        std::snprintf(g.fontFamily, sizeof g.fontFamily, "%.63s", value.string);
        // The style is settled before the size because the family's sizes are asked for per style.
        g.fontStyle = fontStyleOf(g.fontFamily, g.fontStyle);
        g.fontSize = fontNearestSize(g.fontFamily, g.fontStyle, g.fontSize);
        remakeFont(g);
        break;
    case EDIT_FONT_STYLE:
        g.fontStyle = value.value;
        remakeFont(g);
        break;
    default:
        break;
    }
}

void releaseGraph(void* record)
{
    // Only the font handle is freed and cleared; elementDelete frees the record block afterwards.
    auto* graph = static_cast<GRAPH_STRUCT*>(record);
    if (graph->font)
        ftFontFree(graph->font);
    graph->font = nullptr;
}

} // namespace

extern "C" {

GRAPH_STRUCT* createGraph(const GRAPH_STRUCT* templateRecord)
{
    GRAPH_STRUCT* graph = createTypeRecord(templateRecord, "createGraph: out of memory\n", graphDefaults);
    // Each element releases its own handle, so a copy must not share the template's.
    if (graph)
        graph->font = ftFontCreate(graph->fontFamily, graph->fontStyle, graph->fontSize);
    return graph;
}

int PGraphSetYLabel(GRAPH_STRUCT* graph, float lo, float hi)
{
    if (!graph)
        return -1;
    // The format uses the current tick spacing, so tickySpace must be set before the call.
    labelFormat(graph->yLabelFormat, graph->tickySpace, lo, hi);
    return 0;
}

int PGraphSetXLabel(GRAPH_STRUCT* graph, float lo, float hi)
{
    if (!graph)
        return -1;
    labelFormat(graph->xLabelFormat, graph->tickxSpace, lo, hi);
    return 0;
}

int getDots(float value)
{
    // Zero has no logarithm, so it gets 3 digits directly.
    if (value == 0.0f)
        return 3;
    const float e = std::log10(std::fabs(value));
    // Magnitudes above 1 need no digits after the point; 0.01 gives e = -2 and 3 digits.
    return e > 0.0f ? 0 : boundedDigits(std::fabs(e) + 1.0f, INT32_MAX);
}

int getPre(float a, float b)
{
    const float larger = std::fabs(b) > std::fabs(a) ? std::fabs(b) : std::fabs(a);
    const float e = std::log10(larger);
    // The negated test also sends NaN, and the -infinity from two zeros, to 1. A magnitude of 1000
    // gives e = 3 and 4 digits.
    return !(e >= 1.0f) ? 1 : boundedDigits(e + 1.0f, INT32_MAX);
}

int PGraphGetAutoParaY(float* space, float* ref, int* sub, float lo, float hi, float length)
{
    static const double thresholds[3] = {1.0, 2.0, 5.0};
    return autoPara(space, ref, sub, lo, hi, length, 20.0f, thresholds, false);
}

int PGraphGetAutoParaX(float* space, float* ref, int* sub, float lo, float hi, float length)
{
    static const double thresholds[3] = {1.1, 2.1, 5.1};
    // The x axis uses one line per 50 units and puts the reference one spacing along the lattice.
    return autoPara(space, ref, sub, lo, hi, length, 50.0f, thresholds, true);
}

int graphSetAttr(ELEMENT_STRUCT* element)
{
    const GRAPH_STRUCT* g = graphOf(element);
    if (!g)
        return -1;
    attrReset(&element->attr);
    // The line style is set to 0 regardless of the grid's style.
    element->attr.lineStyle = 0;
    std::memcpy(element->attr.stroke, g->outlineColor, sizeof element->attr.stroke);
    std::memcpy(element->attr.fill, g->gridColor, sizeof element->attr.fill);
    return 0;
}

int graphSetPickSticky(ELEMENT_STRUCT* element)
{
    const GRAPH_STRUCT* g = graphOf(element);
    if (!g)
        return -1;
    // min and max normalise a negative width or height, so the box runs from the low corner to the
    // high corner.
    const float xmin = std::min(g->x, g->x + g->width), xmax = std::max(g->x, g->x + g->width);
    const float ymin = std::min(g->y, g->y + g->height), ymax = std::max(g->y, g->y + g->height);
    // Old handles are removed first so they do not accumulate over rebuilds.
    stickyDeleteAll(&element->handles);
    const int made = stickyAppendBox(&element->handles, xmin, ymin, xmax, ymax);
    elementSetBoxSummary(element, xmin, ymin, xmax, ymax);
    graphSetAttr(element);
    // The result is the handle builder's, not graphSetAttr's.
    return made;
}

int editGraph(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    GRAPH_STRUCT* g = graphOf(element);
    if (!g)
        return -1;
    // Geometry codes map the corners through mapGraph. Other codes need a value and change only
    // the record's style and font.
    if (isGeometryEdit(code)) {
        editGeometry(element, handles, code, phase, value, mapGraph);
    } else if (value) {
        editGraphStyle(*g, code, *value);
    }
    // The reset runs after every edit so the attribute block reflects the changed colours.
    graphSetAttr(element);
    return 0;
}

} // extern "C"

namespace {

int drawGraphRun(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT*, RENDER_PARAM_STRUCT*)
{
    // Curves are drawn from the record only; the attribute block and render parameters are not
    // used.
    return drawAllGraphValues(element, graphOf(element));
}

} // namespace

// The initializer is positional, so its order must follow PX_ELEMENT_TYPE's fields.
const PX_ELEMENT_TYPE pxGraphType = {
    sizeof(GRAPH_STRUCT),
    createFromTemplate<GRAPH_STRUCT, createGraph>,
    releaseGraph,
    graphSetPickSticky,
    editGraph,
    nullptr, // pick: none, the box
    graphSetAttr,
    drawFromRecord<GRAPH_STRUCT, PDrawGraph>,
    drawGraphRun,
};
