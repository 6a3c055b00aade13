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

} // extern "C"
