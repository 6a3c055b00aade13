#pragma once
// The scissor element (code 14): a quadrilateral that clips the group
// holding it; drawn in static drawing only. x, y are public (stored); rx,
// ry read-only (the handle builder's). It has no SetAttr: its attribute
// block stays all 0.
extern "C" {

typedef struct SCISSOR_STRUCT {
    float x[4], y[4];   // corners in view units
    float rx[4], ry[4]; // corners relative to the element's centre
} SCISSOR_STRUCT;

// All 0 without a template, else a byte copy; NULL after logging
// "createScissor: out of memory".
SCISSOR_STRUCT* createScissor(const SCISSOR_STRUCT* templateRecord);

} // extern "C"
