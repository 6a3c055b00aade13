#pragma once
// The image element (code 7): a picture of the texture cache on a
// quadrilateral, its pixels multiplied with a colour, with an optional fill
// pattern. Fields are public (stored) except rx, ry (read-only: the handle
// builder's), `texture` (owned id in the texture cache, released with the
// element) and `patternBits` (read-only: from `pattern`).
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct IMAGE_STRUCT {
    float cornerX[4];        // corners: lower-left, upper-left, upper-right, lower-right of the picture
    float cornerY[4];
    float rx[4], ry[4];      // corners relative to the element's centre
    int32_t pixelWidth, pixelHeight;
    int32_t texture;         // id in the texture cache; -1 when making it failed
    int32_t pattern;         // fill pattern 0 to 59; 0 none
    float fillColor[4];      // factors multiplied with the pixels; default 1, 1, 1, 1
    int32_t bitmapId;        // XML "bitmap" definition
    int32_t fillStyleId;     // XML "pattern" definition
    uint8_t patternBits[128];
} IMAGE_STRUCT;

// A record with the defaults (white factors, everything else 0), or NULL
// after logging "createImage: out of memory". It takes no template.
IMAGE_STRUCT* createImage(void);

} // extern "C"
