#pragma once
// The circle (code 3) and the arc (code 6): an ellipse of radii rx, ry
// shaped by a 2 x 2 matrix, swept from `start` to `end` (radians growing
// clockwise on the screen), filled as a fan from the centre and outlined
// along the curve. One record, handle builder, edit and draw function for
// both; only the circle has an exact pick test. The end angle drawn is the
// attribute block's arcEnd, which arc actions sweep.
//
// Fields are public (stored) except rcx, rcy and box (read-only: the
// handle builder's) and patternBits (read-only: from `pattern`).
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct CIRCLE_STRUCT {
    float cx, cy;            // centre in view units
    float rcx, rcy;          // centre relative to the element's position (0)
    float box[4];            // xmin, ymin, xmax, ymax of the shape relative to the centre
    float rx, ry;            // radii before the matrix
    float start;             // start angle; circle 0, arc pi
    float end;               // end angle, not less than start; 2 pi
    float matrix[4];         // m00, m01, m10, m11 applied to (rx cos(-t), ry sin(-t))
    int32_t stroke;          // outline on; default 1
    float lineWidth;         // default 2
    int32_t lineStyle;       // 0 to 9
    float strokeColor[4];    // default 1, 1, 1, 1
    int32_t fill;            // circle 1, arc 0
    int32_t pattern;         // fill pattern; 0 none
    float fillColor[4];      // circle 1, 1, 0.5, 1; arc 0, 1, 0, 1
    int32_t antialias;       // circle 1, arc 0
    int32_t strokeStyleId;   // XML "stroke" definition
    int32_t stippleFactor;   // from lineStyle; default 1
    uint16_t stipplePattern; // from lineStyle; default 0xFFFF
    int32_t fillStyleId;     // XML "pattern" definition
    uint8_t patternBits[128];
} CIRCLE_STRUCT;

// The circle's or the arc's defaults without a template, else a byte copy;
// NULL after logging "createCircle: out of memory" (both).
CIRCLE_STRUCT* createCircle(const CIRCLE_STRUCT* templateRecord);
CIRCLE_STRUCT* createArc(const CIRCLE_STRUCT* templateRecord);

} // extern "C"
