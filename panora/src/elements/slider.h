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
// Resets the attribute block as the button's does.
int sliderSetAttr(ELEMENT_STRUCT* element);
// Box handles about the record's centre; the element's box, position
// (the record's centre) and size; then sliderSetAttr. The record keeps no
// relative geometry: the slider is drawn about the element's position.
int sliderSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 map the centre and the top-right corner, the size
// following the corner; style codes as the button's. Returns 0.
int editSlider(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// A sunken track and a raised knob from -knob to knob about the centre.
int drawSlider(SLIDER_STRUCT* slider, ELEMENT_ATTR_STRUCT* attr, int selected);

} // extern "C"
