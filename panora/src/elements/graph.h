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
// from the spacing, integer digits from the larger magnitude ("%5.1f" for
// spacing 0.5 over -100..100). Return 0.
int PGraphSetYLabel(GRAPH_STRUCT* graph, float lo, float hi);
int PGraphSetXLabel(GRAPH_STRUCT* graph, float lo, float hi);

} // extern "C"
