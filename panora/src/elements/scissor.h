#pragma once
// The scissor element (code 14): a quadrilateral that clips the group
// holding it; drawn in static drawing only. x, y are public (stored); rx,
// ry read-only (the handle builder's). It has no SetAttr: its attribute
// block stays all 0.
#include "elements/element.h"

extern "C" {

typedef struct SCISSOR_STRUCT {
    float x[4], y[4];   // corners in view units
    float rx[4], ry[4]; // corners relative to the element's centre
} SCISSOR_STRUCT;

// All 0 without a template, else a byte copy; NULL after logging
// "createScissor: out of memory".
SCISSOR_STRUCT* createScissor(const SCISSOR_STRUCT* templateRecord);
// The rectangle's handle builder on the four corners, without SetAttr.
// 0, or -1 when a handle could not be allocated.
int scissorSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 as the rectangle's; any other code only rebuilds the
// handles. Returns 0.
int editScissor(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// The editor's outline of the clip quad, in the element's frame: a solid
// orange loop with a 3-pixel dashed one over it, and the red selection
// loop when `selected`. A block drawn in run mode (runDrawn) draws
// nothing: a scissor only clips there. Returns 0, or -1 for NULL.
int drawScissor(SCISSOR_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected);

} // extern "C"
