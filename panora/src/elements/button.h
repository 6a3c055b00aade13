#pragma once
// The button element (code 11): a quadrilateral drawn as a raised or
// pressed 3-D face. Fields are public (stored) except rx, ry (read-only:
// the handle builder's) and `pressed` (read-only: the last drawn state).
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct BUTTON_STRUCT {
    float x[4], y[4];     // corners in view units
    float rx[4], ry[4];   // corners relative to the element's centre
    float faceColor[4];   // default 0.7, 0.7, 0.7, 1
    float lightColor[4];  // bevel highlight; default 0.9, 0.9, 0.9, 1
    float darkColor[4];   // bevel shadow; default 0.3, 0.3, 0.3, 1
    float bevel;          // bevel width in view units; default 4
    int32_t pressed;      // 0 raised, else pressed
} BUTTON_STRUCT;

// Defaults without a template, else a byte copy; NULL after logging
// "createButton: out of memory".
BUTTON_STRUCT* createButton(const BUTTON_STRUCT* templateRecord);

} // extern "C"
