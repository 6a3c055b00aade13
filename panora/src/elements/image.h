#pragma once
// The image element (code 7): a picture of the texture cache on a
// quadrilateral, its pixels multiplied with a colour, with an optional fill
// pattern. Fields are public (stored) except rx, ry (read-only: the handle
// builder's), `texture` (owned id in the texture cache, released with the
// element) and `patternBits` (read-only: from `pattern`).
#include "elements/element.h"

#include <stdint.h>
#include <stdio.h>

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

// Picture loaders of the view file readers: the picture is pixelWidth x
// pixelHeight pixels, rows from the bottom up, and becomes `texture`, a new
// id of the texture cache. loadTexture reads RGBA bytes from the stream,
// loadTextureOld RGB bytes (widened with alpha 255); loadTextureFromData
// takes RGBA bytes the caller holds (the cache copies them). They return 0;
// -1 with `texture` -1 when the size is refused (not positive, or above the
// cache's limit), the stream ends early or memory runs out. Memory grows
// with the bytes actually read, so a size from a damaged file cannot make
// the stream readers allocate more than the file holds.
int loadTexture(FILE* stream, IMAGE_STRUCT* record);
int loadTextureOld(FILE* stream, IMAGE_STRUCT* record);
int loadTextureFromData(const uint8_t* rgba, IMAGE_STRUCT* record);
// loadTextureFromData for RGB bytes the caller holds, widened with alpha
// 255 (-1 with `texture` -1 also when memory runs out). Both refuse NULL
// bytes as the cache does.
int loadTextureFromRgb(const uint8_t* rgb, IMAGE_STRUCT* record);

// Resets the attribute block: the set flags, visible 1, text empty, line
// style and width 0, stroke 0, fill = fillColor (so a fill-colour action
// tints the picture).
int imageSetAttr(ELEMENT_STRUCT* element);
// The rectangle's handle builder on the four corners, then imageSetAttr.
// 0, or -1 when a handle could not be allocated.
int imageSetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 map the four corners; 22 fill colour (alpha kept), 25 fill
// alpha, 47 fill pattern; every call ends with imageSetAttr. Returns 0.
int editImage(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// Draws the picture on the relative corners rx, ry in the element's frame,
// multiplied by the block's fill colour (through the view's colour factor)
// and blended by its alpha, masked by the fill pattern; then the selection
// outline when `selected` and the block was not drawn in run mode. An id
// that names no picture draws only that outline. Returns 0, or -1 for NULL.
int drawImage(IMAGE_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected);

} // extern "C"
