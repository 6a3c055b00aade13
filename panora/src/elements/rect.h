#pragma once
// The rectangle element (code 1): a four-cornered filled and outlined
// quadrilateral. Its handle builder and edit function define the protocol
// the other types follow (elements/sticky.h); the quad helpers below serve
// every type whose geometry is four corners (rectangle, scissor, button).
//
// Fields are public (stored, set by readers and editing hosts) except rx,
// ry (read-only: the handle builder's) and patternBits (read-only: from
// `pattern`). Draw functions take the on/off switches from the record and
// colours, stipple and width from the attribute block.
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct RECT_STRUCT {
    float x[4];              // corners in view units, in drawing order
    float y[4];
    float rx[4], ry[4];      // corners relative to the element's centre
    int32_t stroke;          // outline on (1) or off; default 1
    float lineWidth;         // outline width in pixels; default 2
    int32_t lineStyle;       // 0 to 9
    float strokeColor[4];    // default 1, 0, 1, 1
    int32_t fill;            // fill on (1) or off; default 1
    int32_t pattern;         // fill pattern 0 to 59; 0 none
    float fillColor[4];      // default 0, 0, 1, 1
    int32_t antialias;       // smooth lines and blending; default 1
    int32_t strokeStyleId;   // XML "stroke" definition
    int32_t stippleFactor;   // from lineStyle; default 1
    uint16_t stipplePattern; // from lineStyle; default 0xFFFF
    int32_t fillStyleId;     // XML "pattern" definition
    uint8_t patternBits[128];
} RECT_STRUCT;

// Without a template the defaults above (a blue quad with a 2-pixel
// magenta outline, smoothed), otherwise a byte copy of the template. NULL
// after logging "createRect: out of memory".
RECT_STRUCT* createRect(const RECT_STRUCT* templateRecord);
// Resets the attribute block: the set flags, visible 1, text empty, and
// line style, stipple, width (truncated), stroke and fill from the record.
int rectSetAttr(ELEMENT_STRUCT* element);
// Handles 1 to 9 and 0 on the corners' box, the element's summary, the
// relative corners, then rectSetAttr. 0, or -1 when a handle could not be
// allocated (the element then has no handles; the rest is done).
int rectSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 map the four corners; 20 line width (the outline is on
// from 1.0), 21 line style, 22 fill, 23 stroke, 24 antialias, 25 fill
// alpha, 26 stroke alpha, 47 fill pattern; every call ends with rectSetAttr
// (geometry codes through the handle builder). Returns 0.
int editRect(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// Draws the rectangle in the element's frame (inside the traversal's
// translation to its centre): the quad through rx, ry when `fill` is on,
// the outline loop when `stroke` is on, and the selection outline when
// `selected` and the block was not drawn in run mode. The switches come
// from the record, colours, stipple and width from the attribute block.
// Returns 0, or -1 for a NULL argument.
int drawRect(RECT_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected);
// Turns the current GL matrix by the bound value of each rotate action, in
// degrees. Returns 0.
int actionRect(ELEMENT_STRUCT* element);

} // extern "C"

// The handle builder's steps on four corners: box handles, the element's
// summary, and the corners relative to the centre into rx, ry. 0, or -1
// when a handle could not be allocated.
int quadBuildHandles(ELEMENT_STRUCT* element, const float x[4], const float y[4], float rx[4], float ry[4]);
// Maps the four corners of an edit copy (bx, by) into (x, y) with resizeMoveElement.
void quadMapCorners(ELEMENT_STRUCT* element, float x[4], float y[4], const float bx[4], const float by[4], int code,
                    float mx, float my);
// The point mapping of a geometry edit (editGeometry) for a type whose
// record holds its four corners in the arrays X and Y: the edit copy's
// corners mapped into the record.
template <class Record, float (Record::*X)[4], float (Record::*Y)[4]>
void quadMapRecordCorners(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    auto* record = static_cast<Record*>(element->typeRecord);
    const auto* start = static_cast<const Record*>(backup);
    quadMapCorners(element, record->*X, record->*Y, start->*X, start->*Y, code, mx, my);
}
// One GL primitive through the four corners in order (GL_QUADS, GL_LINE_LOOP).
void quadDraw(int mode, const float x[4], const float y[4]);
