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
// Resets the attribute block: line style and width 0, stroke 0, fill =
// faceColor (the stipple stays).
int buttonSetAttr(ELEMENT_STRUCT* element);
// The rectangle's handles on the four corners, then buttonSetAttr.
int buttonSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 map the corners; 22 face colour, 23 light colour (dark =
// 0.4 of it), 25 face alpha, 26 light and dark alpha. Returns 0.
int editButton(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// A raised face (0.7 of the block's fill colour, lit top and left) or, in
// run mode with a non-zero line style in the block, a pressed one (0.6,
// lit bottom and right); `pressed` records which. Returns 0.
int drawButton(BUTTON_STRUCT* button, ELEMENT_ATTR_STRUCT* attr, int selected);

} // extern "C"
