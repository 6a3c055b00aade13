#pragma once
// The graph element (code 0): an oscilloscope-like chart in a rectangle
// with background, grid, ticks, labels and one curve per graph action. A
// time graph (type 0) runs its x axis with the view's clock; an x-y graph
// (type 1) plots each action's first variable against its second.
//
// Every field but `font` is public (stored in the view files, set by
// readers and editing hosts); xmin, xmax, ymin, ymax, the label formats and
// the auto ranges also change while the view runs. `font` is owned by the
// record: made by createGraph or a reader, released with the element.
#include "Lettrix.h"
#include "elements/element.h"

#include <stdint.h>

extern "C" {

enum { GRAPH_TIME = 0, GRAPH_XY = 1 };

typedef struct GRAPH_STRUCT {
    int32_t type;             // GRAPH_TIME or GRAPH_XY
    float x, y;               // lower-left corner of the plot rectangle
    float width, height;
    float ymin, ymax;         // y range
    float xmin, xmax;         // x range; a time graph's xmax = xmin + samples / rate
    float rate;               // samples per second
    int32_t autoscale;        // y range follows the samples
    float minspready;         // smallest y span of the automatic scaling
    int32_t autoscalex;       // x range of an x-y graph follows the samples
    float minspreadx;
    int32_t samples;          // samples a curve shows
    int32_t bars;             // stored, not drawn
    char yLabelFormat[32];    // printf format of y labels (derived)
    char xLabelFormat[32];
    float outlineColor[4];    // outline, ticks and labels
    float backgroundColor[4];
    float outlineWidth;       // stored, not drawn
    int32_t gridx, gridy;     // grid lines on
    int32_t gridxAuto, gridyAuto;
    float gridxSpace, gridySpace;
    float gridxRef, gridyRef;
    int32_t gridStyleId;      // XML stroke definition of the grid
    int32_t gridStippleFactor;
    uint16_t gridStipplePattern;
    int32_t gridLineStyle;    // 0 to 9
    float gridColor[4];
    int32_t labelx, labely, labelyr;
    int32_t labelFixx, labelFixy; // grid, ticks and labels use the fixed label ranges
    float labelXmin, labelXmax, labelYmin, labelYmax;
    int32_t tickx, ticky, tickyr;
    int32_t tickxAuto, tickyAuto;
    float tickxSpace, tickySpace;
    float tickxRef, tickyRef;
    int32_t tickxSub, tickySub;
    float tickWidth;          // stored, not drawn
    FNT_FONT_STRUCT* font;    // private: label font handle, owned
    char fontFamily[64];
    int32_t fontStyle;
    int32_t fontSize;
    int32_t fontId;           // XML font definition
    float autoYmin, autoYmax; // smoothed ranges of the automatic scaling
    float autoXmin, autoXmax;
    double resetTime;         // view time of the last reset
    double lastTime;          // view time of the last sampling step
} GRAPH_STRUCT;

// Without a template: the defaults (a 500 x 200 time graph at (200, 600),
// y -100..100, 500 samples at rate 10, "Helvetica [fixed]" 10 pixels) with
// a font handle made in the current GL context (NULL without one) and the
// label formats derived. With a template: a copy of it with a font handle
// of its own. NULL after logging "createGraph: out of memory".
GRAPH_STRUCT* createGraph(const GRAPH_STRUCT* templateRecord);
// The label formats from the tick spacing and the range lo..hi: decimals
// from the spacing (its logarithm in single precision), integer digits from
// the larger magnitude ("%5.1f" for spacing 0.5 over -100..100), at most 20
// decimals and 40 digits. Return 0.
int PGraphSetYLabel(GRAPH_STRUCT* graph, float lo, float hi);
int PGraphSetXLabel(GRAPH_STRUCT* graph, float lo, float hi);
// Digits after the point for a value (3 for 0; 1 for 1, 2 for 0.1) and
// before it for the larger magnitude of a and b (at least 1).
int getDots(float value);
int getPre(float a, float b);

// Automatic axis parameters for the range lo..hi drawn over `length` units:
// a spacing of 1, 2, 5 or 10 times a power of ten giving about one line per
// 20 units (y) or 50 units (x, whose thresholds are 1.1, 2.1 and 5.1), its
// sub-division count and a reference (0 for y, the spacing for x). A plot
// shorter than 20 units, or a zero or non-finite range, gets spacing -1
// and reference 0 (the count untouched). Return 0.
int PGraphGetAutoParaY(float* space, float* ref, int* sub, float lo, float hi, float length);
int PGraphGetAutoParaX(float* space, float* ref, int* sub, float lo, float hi, float length);

// Resets the attribute block: stroke from outlineColor (outline, ticks,
// labels), fill from gridColor (the grid), line style 0, visible 1, no
// text, the set flags 0. Returns 0, or -1 for a wrong element.
int graphSetAttr(ELEMENT_STRUCT* element);
// The box handles on the plot rectangle, the element's summary, then
// graphSetAttr. Returns 0, or -1 for a wrong element or a failed handle.
int graphSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 map the rectangle's corners; 20 outline width, 21 grid
// line style, 22 grid colour, 23 outline colour (all four components), 25
// and 26 their alphas, 28 font size, 123 font family (a style and size the
// family has), 124 font style (the font handle made again). Every call
// ends with graphSetAttr. Returns 0.
int editGraph(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// Draws background, grid, ticks, labels and outline inside the traversal's
// translation to the element's centre; a time graph's xmax becomes xmin +
// samples / rate first. Returns 0, or -1 for NULL.
int PDrawGraph(GRAPH_STRUCT* graph, ELEMENT_ATTR_STRUCT* attr, int selected);

} // extern "C"

// The lattice r + k s of grid lines and ticks on lo..hi: the first value
// strictly above lo (grid lines and x ticks), at or above lo (major y
// ticks), or above lo without the step off an equal value (minor ticks),
// and how many values up to hi the drawing visits. Count 0 for a spacing
// that is not above 0 and for an axis that would take more than 10,000
// lines or whose count is not finite.
enum GraphLatticeKind { LATTICE_GRID, LATTICE_MAJOR_Y, LATTICE_MINOR };
struct GraphLattice {
    double first;
    int count;
};
GraphLattice graphLattice(double space, double ref, double lo, double hi, GraphLatticeKind kind);
// The axis ranges grid, ticks and labels use: the fixed label ranges when
// labelFixx / labelFixy are set, else the data ranges.
void graphAxisRanges(const GRAPH_STRUCT* graph, float& x0, float& x1, float& y0, float& y1);
