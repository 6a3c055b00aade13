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

typedef struct RENDER_PARAM_STRUCT RENDER_PARAM_STRUCT;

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

// Text extent: the design text measured in the record's font, w x h; for a
// scalable font w times size / fontSize (truncated) and h = size, for a
// fixed-size font both in pixels as measured. Without a font handle, or
// with a fontSize below 1, it is 0 x 0. Measuring moves the Latin-1
// umlauts of the measured string onto the codes 1 to 7 (in the record).

// Measures the design text and stores the unturned box corners boxX/boxY:
// (w/2, -h/2), (w/2, h/2), (-w/2, h/2), (-w/2, -h/2). Returns 0, or -1 for NULL.
int calcVecTextNew(TEXT_STRUCT* record);
// Resets the attribute block: the set flags, visible 1, line style,
// stipple, width (truncated) and stroke from the record, fill 0, and the
// design text as the text.
int textSetAttr(ELEMENT_STRUCT* element);
// The handle builder: makes the font handle when the record has none (in
// the current GL context), measures the box, turns it with the matrix for
// a scalable font and stores its bounds relative to the anchor in
// `extent`; handles 1 to 8 on that box for a scalable font (kind 4 on the
// one that `align` names, else 1), then 9 on the anchor (kind 4 when align
// is 9, else 3); pickMode 0, box, and anchor, x and y at the record's
// anchor; then textSetAttr. 0, or -1 when a handle could not be allocated.
int textSetPickSticky(ELEMENT_STRUCT* element);
// Replaces the design text with at most 255 characters of `text` (the
// argument is not touched), measures it and rebuilds the handles. Returns
// 0, or -1 (nothing changed) when the element is no text or `text` is NULL.
int textSetNewText(ELEMENT_STRUCT* element, const char* text);
// The edit function. Codes 1 to 15 move the anchor and stretch the matrix
// rows by the change of the box (the end of a drag remakes the font at the
// pixel size the text now shows); 16 turns anchor and matrix by value.x
// degrees; 20 width, 21 line style, 23 colour (alpha kept), 24 antialias,
// 26 alpha, 47 pattern; 28 font size (a fixed-size family's nearest size,
// written back into value.value; the matrix scales by new / old size);
// 120 new text (value.string), 121 align, 123 family (value.string: style
// and size move to ones the family has; a fixed-size family gets the
// identity matrix and size = fontSize), 124 style. Every call ends with
// textSetAttr. Returns 0.
int editTextx(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// Draws the attribute block's text in the element's frame (inside the
// traversal's translation to the anchor), placed on the design text's box
// by `align` (left, centre or right column; centred vertically), in the
// block's stroke colour with the record's fill pattern; a scalable font
// is turned and stretched by the matrix and scaled to `size` view units,
// a fixed-size font drawn in screen pixels at its raster position. A
// record without a font handle gets one here; a fontSize below 1 draws
// nothing. Then the selection outline of the run-time text's box when
// `selected` and the block was not drawn in run mode. The render
// parameters are not read. Returns 0, or -1 for NULL.
int drawText(TEXT_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected, RENDER_PARAM_STRUCT* param);
// 1 when an edit changed a text's font since the last drawText, else 0.
int pxTextUpdate(void);

// Converters of texts read from old view files (no updateFlag: no edit).
// A bitmap-font text of old font number 0 to 39: "Courier [fixed]" in the
// number's style (plain, italic, bold, bold italic in turn) and size (11,
// 14, 17, 20, 25, 34; a number of 40 and above keeps style and size), no
// underline, size = fontSize, a new font handle, the identity matrix, and
// the anchor moved from the point `align` names to the box centre.
int convertTextNewFormat(TEXT_STRUCT* record, int fontNumber);
// A vector-font text: "Arial" at fontSize and size 30 in its style, no
// underline, a new font handle; the text is measured (umlaut codes) but
// boxX/boxY are left for calcVecText. The font number is not used.
int convertTextNewFormatVec(TEXT_STRUCT* record, int fontNumber);
// An old vector text whose boxX/boxY hold the absolute corners p0 to p3
// (p1 above p0, p3 beside it): the anchor moves to the centre of their
// bounds and the matrix turns the measured w x h box by the angle of
// p3 - p0 and stretches it to |p3 - p0| by |p1 - p0|; without a measured
// extent (no font) the matrix stays the identity. Then calcVecTextNew.
// The three return 0, or -1 for NULL.
int calcVecText(TEXT_STRUCT* record);

} // extern "C"
