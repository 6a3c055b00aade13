#pragma once
// The text element (code 4; 10 in old files): one line of text in a font
// of the font library at an anchor, with alignment, colour, an optional
// fill pattern and, for scalable fonts, a 2 x 2 matrix. The record's `text`
// is the design text that defines the box; the text shown while a view
// runs is the attribute block's, which text actions replace.
//
// Fields are public (stored, set by readers and editing hosts) except
// `font` (private: owned, made by the handle builder or a reader and
// released with the element), `fontScalable`, `boxX`/`boxY`, `extent`
// (read-only: measured) and `patternBits` (read-only: from `pattern`).
#include "Lettrix.h"
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct TEXT_STRUCT {
    float x, y;              // anchor: centre of the design text's box
    char text[256];          // design text
    int32_t align;           // 1 left upper ... 9 centre (as the pivots); default 7 left lower
    FNT_FONT_STRUCT* font;
    char fontFamily[64];     // family key ("Arial", "Courier [fixed]", ...)
    int32_t fontStyle;       // style bits 1, 2, 4, 8
    int32_t fontUnderline;   // stored, not drawn
    int32_t fontSize;        // pixel size handed to the font library
    int32_t fontScalable;
    int32_t size;            // text height in view units of a scalable font
    int32_t fontId;          // XML font definition
    float boxX[4], boxY[4];  // corners of the unturned box relative to the anchor
    float extent[4];         // xmin, ymin, xmax, ymax of the turned box relative to the anchor
    float matrix[4];         // x' = m0 x + m1 y, y' = m2 x + m3 y (scalable fonts)
    int32_t pattern;         // fill pattern 0 to 59; 0 none
    float strokeColor[4];    // text colour
    float fillColor[4];      // stored, not drawn
    int32_t fontIndex;       // font number 0 to 39 of an old revision
    int32_t fontType;        // 1; part of the key of XML font definitions
    float strokeWidth;
    int32_t lineStyle;
    int32_t antialias;       // stored
    int32_t strokeStyleId;   // XML stroke definition
    int32_t stippleFactor;
    uint16_t stipplePattern;
    int32_t fillStyleId;     // XML pattern definition
    uint8_t patternBits[128];
} TEXT_STRUCT;

// A record with the defaults: "Text" in "Arial", style 1, fontSize and
// size `size`, align 7, colour (0, 1, 1, 1), width 1, solid stipple,
// fontType 1, identity matrix, no font handle. The template and the second
// argument are not used. NULL after logging "createText: out of memory".
TEXT_STRUCT* createText(const TEXT_STRUCT* templateRecord, int unused, int size);

} // extern "C"
