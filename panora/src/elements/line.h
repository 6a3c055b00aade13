#pragma once
// The line element (code 5): one segment, picked by its distance from the
// segment. Fields are public (stored) except rx1 .. ry2 (read-only: the
// handle builder's).
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct LINE_STRUCT {
    float x1, y1, x2, y2;     // end points in view units
    float rx1, ry1, rx2, ry2; // end points relative to the element's centre
    float lineWidth;          // pixels; default 1
    int32_t lineStyle;        // 0 to 9
    float color[4];           // default 0.5, 1, 0.5, 1
    int32_t antialias;        // smooth line; default 0
    int32_t strokeStyleId;    // XML "stroke" definition
    int32_t stippleFactor;    // from lineStyle; default 1
    uint16_t stipplePattern;  // from lineStyle; default 0xFFFF
} LINE_STRUCT;

// Defaults without a template, else a byte copy; NULL after logging
// "createLine: out of memory".
LINE_STRUCT* createLine(const LINE_STRUCT* templateRecord);
// Resets the attribute block: the set flags, visible 1, text empty, line
// style, stipple, width (truncated) and stroke from the record, fill 0.
int lineSetAttr(ELEMENT_STRUCT* element);
// Handles 100 and 101 at the end points (kind 1), 9 at the midpoint
// (kind 3) and 0 of kind 2 holding both end points (x, y and dx, dy);
// pickMode 1 with pickLine the segment; box, centre and size; the end
// points relative to the centre; then lineSetAttr. 0, or -1 when a handle
// could not be allocated.
int lineSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 map both end points; 20 width, 21 style, 23 colour (alpha
// kept), 24 antialias, 26 alpha; 100 and 101 in phase 1 put end point 1 or
// 2 at the value's (x, y) and rebuild the handles in any phase; other codes
// only lineSetAttr. Returns 0.
int editLine(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// One GL line from (xOffset + rx1, yOffset + ry1) to (xOffset + rx2,
// yOffset + ry2) with the block's stipple, width and stroke colour, then the
// selection outline when `selected` and the block was not drawn in run
// mode. The traversal passes the element's position as offset when it did
// not translate. Returns 0, or -1 for NULL.
int drawLine(LINE_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected, float xOffset, float yOffset);

// Lines drawn so far (nothing in the runtime reads it).
extern int lineCount;

} // extern "C"
