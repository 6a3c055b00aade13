#pragma once
// The polyline (code 2, open) and the polygon (code 13, closed): a list of
// points outlined through and filled through a GL display list of the
// tessellated outline. A polyline can be the path of a path move; a
// polygon can be filled up to a level from one of its sides.
//
// Public (stored): closed, the style fields and `level`; the points' x, y
// and id. Read-only (the handle builder's and the fill-level code's): box,
// length, fillPoints, list, patternBits, the points' v and length. The
// record owns points, fillPoints and the display list, all released with
// the element (the list only while a GL context is current).
#include "elements/coord.h"
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct POLY_STRUCT {
    int32_t closed;          // 0 polyline (outline a strip), 1 polygon (a loop)
    int32_t stroke;          // outline on; default 1
    float lineWidth;         // default 3
    int32_t lineStyle;       // 0 to 9
    float strokeColor[4];    // default 1, 1, 1, 1
    int32_t fill;            // fill on; default 0
    int32_t pattern;         // fill pattern; 0 none
    float fillColor[4];      // default 0, 1, 0, 1
    COORD_STRUCT* points;    // the outline's points in order
    COORD_STRUCT* fillPoints; // the outline clipped at the fill level; empty when all is filled
    float level;             // fill level 0 to 1; default 1
    float box[4];            // xmin, ymin, xmax, ymax relative to the element's centre
    float length;            // total length of a polyline
    int32_t antialias;       // polyline 1, polygon 0
    uint32_t list;           // GL display list of the fill; 0 when none
    int32_t strokeStyleId;   // XML "stroke" definition
    int32_t stippleFactor;   // from lineStyle; default 1
    uint16_t stipplePattern; // from lineStyle; default 0xFFFF
    int32_t fillStyleId;     // XML "pattern" definition
    uint8_t patternBits[128];
} POLY_STRUCT;

// The polyline's or polygon's defaults without a template; with one, a
// copy that owns copies of the template's points and no display list yet.
// NULL after logging "createPoly: out of memory" (both); nothing is left
// behind.
POLY_STRUCT* createPoly(const POLY_STRUCT* templateRecord);
POLY_STRUCT* createCPoly(const POLY_STRUCT* templateRecord);

} // extern "C"
