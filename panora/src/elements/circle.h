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
// Resets the attribute block from the record's style; arcEnd = end.
int circleSetAttr(ELEMENT_STRUCT* element);
// Handles 50 (start) and 51 (end) on the curve, 9 at the centre, 1 to 8 on
// the box of the sampled curve widened to hold the centre, 0; the
// element's box, centre and size; then circleSetAttr. A record with a
// non-finite angle, radius, centre or matrix gets a box of its centre
// alone and a logged warning. Returns 0, or -1 for a wrong element.
int circleSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 15 scale the matrix rows by the box's change and map the
// centre; 16 turns the matrix; 50 and 51 set the start and end angle
// toward the pointer (a singular matrix leaves them); the rectangle's
// style codes. Returns 0.
int editCircle(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// 1 when the point (view units) lies inside or on the transformed ellipse,
// whatever the angles; 0 for a singular matrix.
int pickCircle(ELEMENT_STRUCT* element, float x, float y);
// Fan from the centre and outline along the curve from `start` to the
// block's arcEnd, inside the traversal's translation. Returns 0.
int drawCircle(CIRCLE_STRUCT* circle, ELEMENT_ATTR_STRUCT* attr, int selected);

} // extern "C"

// The drawing's angle step for the shape's extent r (the larger of the
// matrix rows applied to the radii): pi/4 below 8 units, 2 pi/100 above
// 100, else 2 pi/r.
double circleSegmentStep(const CIRCLE_STRUCT* circle);
// Angles of the curve points from start to end: start + i step while below
// the end, then the end itself; a sweep above one turn is sampled over one
// turn. At most `capacity` angles; none when end < start or an argument
// is not finite. Returns the count.
int circleCurveAngles(double start, double end, double step, double* angles, int capacity);
// The curve point at `angle` relative to the centre.
void circlePoint(const CIRCLE_STRUCT* circle, double angle, double* x, double* y);
