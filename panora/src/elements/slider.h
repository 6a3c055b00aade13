#pragma once
// The slider element (code 12): a sunken track with a raised knob at its
// centre. All fields are public (stored).
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct SLIDER_STRUCT {
    float x, y;           // centre in view units
    float width, height;  // track size
    float faceColor[4];   // track and knob; default 0.5, 0.5, 0.5, 1
    float darkColor[4];   // shadow; default 0.3, 0.3, 0.3, 1
    float lightColor[4];  // highlight; default 0.9, 0.9, 0.9, 1
    float bevel;          // default 2
    float knob;           // half height of the knob; default 15
    int32_t spareInt;     // kept and stored in binary files, not used otherwise
    float spareFloat;     // likewise
} SLIDER_STRUCT;

// Defaults without a template, else a byte copy; NULL after logging
// "createSlider: out of memory".
SLIDER_STRUCT* createSlider(const SLIDER_STRUCT* templateRecord);

} // extern "C"
