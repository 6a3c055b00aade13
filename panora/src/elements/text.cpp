/*
 * Implements the text element: a record holding the string, font choice, anchor point and a 2 x 2
 * matrix, a font handle made from family, style and size, and the box, handles, style, edits and
 * drawing built on them. For a scalable font, drawing and the box both use the matrix and the
 * factor size / fontSize, so glyphs made at fontSize pixels appear at size units; a fixed font
 * draws at its own size and gets only the centre handle. Edits that change the font replace the
 * handle and raise a flag that pxTextUpdate reports and the next draw clears; most then recompute
 * the box and rebuild the handles. The convert and calcVecText functions bring records of older
 * files into this form.
 */
#include "elements/text.h"

#include "elements/drawStyle.h"
#include "elements/elementType.h"
#include "elements/fontChoice.h"
#include "elements/record.h"
#include "elements/rect.h"
#include "elements/utility.h"
#include "util/stipple.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// elementCreate's texts are 30 units high.
constexpr int kDefaultTextSize = 30;
// Handle half size in pixels at zoom 1, as for box handles.
constexpr float kHandleHalfSize = 4.0f;
// Edit codes of the text's own.
enum { EDIT_FONT_SIZE = 28, EDIT_TEXT = 120, EDIT_ALIGN = 121, EDIT_FAMILY = 123, EDIT_STYLE = 124 };

// Set by edits that change a font, cleared by every draw.
std::atomic<int> updateFlag{0};

// A measured width and height in view units; {0, 0} stands for text that could not be measured.
struct Extent {
    int w = 0, h = 0;
};

// The template argument is ignored: every new record gets the defaults at size 30.
void* createTextRecord(const void*)
{
    return createText(nullptr, 0, kDefaultTextSize);
}

// Frees only the font handle and clears the pointer, so a later makeFont creates a fresh one; the
// record's own storage is not freed here.
void releaseText(void* record)
{
    auto* text = static_cast<TEXT_STRUCT*>(record);
    if (text->font)
        ftFontFree(text->font);
    text->font = nullptr;
}

// Callers treat a NULL result as a failed call and return -1.
TEXT_STRUCT* textOf(ELEMENT_STRUCT* element)
{
    return typeRecordOf<TEXT_STRUCT>(element, ELEMENT_TEXT);
}

// Stored values are unchecked: a product far outside int saturates, NaN is 0.
int truncated(float value)
{
    // float(INT_MAX) rounds up to 2^31, so the >= test catches every value the cast would
    // overflow: 3e9 gives INT_MAX, -3e9 gives INT_MIN.
    if (std::isnan(value))
        return 0;
    if (value <= float(INT_MIN))
        return INT_MIN;
    if (value >= float(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

// size / fontSize, or nothing to scale by: a fontSize below 1 shows nothing.
bool scaleOf(const TEXT_STRUCT& t, float& k)
{
    if (t.fontSize < 1)
        return false;
    // Example: size 60 and fontSize 30 give k = 2, so glyphs made at 30 pixels are drawn twice as
    // large.
    k = float(t.size) / float(t.fontSize);
    return true;
}

// The strings come from files and actions: keep them inside their arrays.
void terminate(TEXT_STRUCT& t)
{
    t.text[sizeof t.text - 1] = '\0';
    t.fontFamily[sizeof t.fontFamily - 1] = '\0';
}

// The extent of `string` (rewritten in place) in the record's font.
Extent measure(const TEXT_STRUCT& t, char* string)
{
    // For a scalable font the width is the metric times k and the height is the nominal size
    // rather than the metric's; a fixed font returns the metric as is. Example: a 100-pixel metric
    // at fontSize 30 with size 60 gives {200, 60}. No font, a fontSize below 1 or a failing metric
    // give {0, 0}.
    float k = 0.0f;
    if (!t.font || !scaleOf(t, k))
        return {};
    int size[2] = {0, 0};
    if (ftFontStringMetric(t.font, string, size) != 0)
        return {};
    if (!t.fontScalable)
        return {size[0], size[1]};
    return {truncated(float(size[0]) * k), t.size};
}

// The font handle in the current GL context, when the record has none.
void makeFont(TEXT_STRUCT& t)
{
    // An existing handle is kept, so after the first success this does nothing until renewFont or
    // releaseText clears it.
    if (t.font || t.fontSize < 1)
        return;
    terminate(t);
    t.font = ftFontCreate(t.fontFamily, t.fontStyle, t.fontSize);
    if (t.font) {
        // A negative answer leaves the stored fontScalable as loaded.
        const int scalable = ftFontScalable(t.font);
        if (scalable >= 0)
            t.fontScalable = scalable;
    }
}

// A new handle for the record's family, style and size.
void renewFont(TEXT_STRUCT& t)
{
    if (t.font)
        ftFontFree(t.font);
    t.font = nullptr;
    makeFont(t);
    // Without a handle the family alone decides scalability, so the box and drawing still take the
    // matching path.
    if (!t.font)
        t.fontScalable = ftFamilyScalable(t.fontFamily) == 1 ? 1 : 0;
}

// After an edit that changed family, style or size.
void replaceFont(TEXT_STRUCT& t)
{
    renewFont(t);
    updateFlag.store(1, std::memory_order_relaxed);
}

// After a new font: the box and the handles.
void remeasure(ELEMENT_STRUCT* element, TEXT_STRUCT& t)
{
    // The box first, then the handles, which are built from it.
    calcVecTextNew(&t);
    textSetPickSticky(element);
}

void setIdentity(float (&m)[4])
{
    m[0] = m[3] = 1.0f;
    m[1] = m[2] = 0.0f;
}

// The record's 2 x 2 matrix as a GL column-major 4 x 4 one.
void multMatrix(const float (&m)[4])
{
    // Column-major: the first column holds m[0], m[2], so a point maps to (m[0] x + m[1] y, m[2] x
    // + m[3] y), the same product textSetPickSticky uses for the box corners.
    const GLfloat g[16] = {m[0], m[2], 0, 0, m[1], m[3], 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glMultMatrixf(g);
}

// New / old span of one side of the box; 1 for a box without that side.
float stretch(float newSpan, float oldSpan)
{
    // Example: a box 100 wide stretched to 150 gives 1.5; a mirror gives a negative ratio,
    // flipping the text.
    return oldSpan == 0.0f ? 1.0f : newSpan / oldSpan;
}

// Phase 1 of a geometry edit from the copy: the anchor, and the matrix
// turned (code 16) or stretched row by row as the box's corners move.
void mapText(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    // The anchor is mapped like any point; c holds the values at edit start, so each drag
    // recomputes from scratch.
    auto* t = static_cast<TEXT_STRUCT*>(element->typeRecord);
    const auto* c = static_cast<const TEXT_STRUCT*>(backup);
    resizeMoveElement(element, code, &t->x, &t->y, mx, my, c->x, c->y);
    const float* m = c->matrix;
    if (code == EDIT_ROTATE) {
        const float a = static_cast<float>(mx * 0.017453292);
        const float cs = std::cos(a), sn = std::sin(a);
        // Rotation premultiplies the start matrix, new = R(a) m, turning the already stretched
        // text about the anchor.
        t->matrix[0] = cs * m[0] - sn * m[2];
        t->matrix[1] = cs * m[1] - sn * m[3];
        t->matrix[2] = sn * m[0] + cs * m[2];
        t->matrix[3] = sn * m[1] + cs * m[3];
        return;
    }
    // Only the spans count, so mapping the anchor-relative corners is enough.
    resizeMoveElement(element, code, &t->extent[0], &t->extent[1], mx, my, c->extent[0], c->extent[1]);
    resizeMoveElement(element, code, &t->extent[2], &t->extent[3], mx, my, c->extent[2], c->extent[3]);
    // extent[0] and extent[2] are the minimum and maximum x relative to the anchor, 1 and 3 the y
    // bounds; their differences are the box width and height before and after the map.
    const float rx = stretch(t->extent[0] - t->extent[2], c->extent[0] - c->extent[2]);
    const float ry = stretch(t->extent[3] - t->extent[1], c->extent[3] - c->extent[1]);
    // Row 0 scales by the width ratio and row 1 by the height ratio, so the stretch acts along the
    // view axes after any earlier rotation.
    t->matrix[0] = m[0] * rx;
    t->matrix[1] = m[1] * rx;
    t->matrix[2] = m[2] * ry;
    t->matrix[3] = m[3] * ry;
}

int editTextGeometry(ELEMENT_STRUCT* element, TEXT_STRUCT& t, STICKY_STRUCT* handles, int code, int phase,
                     EDIT_VALUE_STRUCT* value)
{
    // Slots that editGeometry's begin finds handles for are overwritten there; the rest, all but 9
    // for a fixed font, start at the anchor, so their spans are zero and width and height edits
    // keep the text as it is.
    if (code != EDIT_ROTATE && phase == EDIT_BEGIN) {
        // A fixed-size text has the centre handle only: the others start there.
        for (STICKY_STRUCT& start : element->handleStart) {
            start.x = t.x;
            start.y = t.y;
        }
    }
    if (code != EDIT_ROTATE && phase == EDIT_END && t.fontScalable) {
        // Glyphs at the pixel size the stretched text now shows.
        const float rowScale = std::sqrt(t.matrix[2] * t.matrix[2] + t.matrix[3] * t.matrix[3]);
        t.fontSize = truncated(float(t.size) * rowScale);
        replaceFont(t);
    }
    // The font is replaced before editGeometry's end phase, so the rebuilt handles are measured
    // with it.
    editGeometry(element, handles, code, phase, value, mapText);
    // The result is textSetAttr's, not editGeometry's.
    return textSetAttr(element);
}

// Style and font codes; other codes change nothing.
void editTextStyle(ELEMENT_STRUCT* element, TEXT_STRUCT& t, int code, EDIT_VALUE_STRUCT* value)
{
    switch (code) {
    case EDIT_LINE_WIDTH:
        t.strokeWidth = value->width;
        break;
    case EDIT_LINE_STYLE:
        t.lineStyle = value->value;
        getLineStipple(value->value, &t.stippleFactor, &t.stipplePattern);
        break;
    case EDIT_STROKE:
        // Only red, green and blue; alpha comes from code 26.
        std::memcpy(t.strokeColor, value->color, 3 * sizeof(float));
        break;
    case EDIT_ANTIALIAS:
        t.antialias = value->value;
        break;
    case EDIT_STROKE_ALPHA:
        t.strokeColor[3] = value->color[0];
        break;
    case EDIT_PATTERN:
        t.pattern = value->value;
        std::memcpy(t.patternBits, getPattern(static_cast<unsigned>(value->value)), PX_PATTERN_BYTES);
        break;
    case EDIT_FONT_SIZE: {
        terminate(t);
        // The size is snapped to one the font offers and written back into value->value so the
        // caller sees it. Every matrix entry scales by new / old fontSize, e.g. 20 to 40 doubles
        // them; with an old fontSize below 1 the matrix is kept.
        const int size = fontNearestSize(t.fontFamily, t.fontStyle, value->value);
        value->value = size;
        if (t.fontSize >= 1) {
            const float f = float(size) / float(t.fontSize);
            for (float& m : t.matrix)
                m *= f;
        }
        t.fontSize = size;
        replaceFont(t);
        remeasure(element, t);
        break;
    }
    case EDIT_TEXT:
        textSetNewText(element, value->string);
        break;
    case EDIT_ALIGN:
        t.align = value->value;
        break;
    case EDIT_FAMILY: {
        if (!value->string)
            break;
        // At most 63 characters are taken from the string, fewer if the array is smaller; style
        // and size are then recomputed for the new family before the font is replaced.
        std::snprintf(t.fontFamily, sizeof t.fontFamily, "%.63s", value->string);
        t.fontStyle = fontStyleOf(t.fontFamily, t.fontStyle);
        t.fontSize = fontNearestSize(t.fontFamily, t.fontStyle, t.fontSize);
        replaceFont(t);
        // A fixed font is not scaled, so the matrix resets and size follows fontSize, making k =
        // 1.
        if (!t.fontScalable) {
            setIdentity(t.matrix);
            t.size = t.fontSize;
        }
        remeasure(element, t);
        break;
    }
    case EDIT_STYLE:
        // The value is taken as given, without checking it against the family.
        t.fontStyle = value->value;
        replaceFont(t);
        remeasure(element, t);
        break;
    default:
        break;
    }
}

// Adapts drawText to the type table's draw slot; the two trailing floats are not used.
int drawTextSlot(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT* param, float, float)
{
    return drawText(textOf(element), attr, element->selected, param);
}

} // namespace

extern "C" {

// Both the template and the second argument are ignored.
TEXT_STRUCT* createText(const TEXT_STRUCT*, int, int size)
{
    const TEXT_STRUCT* noTemplate = nullptr;
    return createTypeRecord(noTemplate, "createText: out of memory\n", [size](TEXT_STRUCT& t) {
        std::snprintf(t.text, sizeof t.text, "%s", "Text");
        std::snprintf(t.fontFamily, sizeof t.fontFamily, "%s", "Arial");
        t.fontStyle = 1;
        t.fontSize = t.size = size;
        // Alignment 7 names the lower-left handle.
        t.align = 7;
        setColor(t.strokeColor, 0.0f, 1.0f, 1.0f, 1.0f);
        t.strokeWidth = 1.0f;
        t.stippleFactor = 1;
        // Factor 1 with all 16 bits set draws a solid line.
        t.stipplePattern = 0xFFFF;
        t.fontType = 1;
        setIdentity(t.matrix);
    });
}

int calcVecTextNew(TEXT_STRUCT* record)
{
    if (!record)
        return -1;
    terminate(*record);
    // Corners about the origin in the order lower-right, upper-right, upper-left, lower-left: a
    // 100 x 30 text gives x of plus or minus 50 and y of plus or minus 15; unmeasurable text gives
    // all zeros.
    const Extent e = measure(*record, record->text);
    const float hw = float(e.w) / 2.0f, hh = float(e.h) / 2.0f;
    const float bx[4] = {hw, hw, -hw, -hw}, by[4] = {-hh, hh, hh, -hh};
    std::memcpy(record->boxX, bx, sizeof bx);
    std::memcpy(record->boxY, by, sizeof by);
    return 0;
}

int textSetAttr(ELEMENT_STRUCT* element)
{
    TEXT_STRUCT* t = textOf(element);
    if (!t)
        return -1;
    // Text has no fill, so the fill colour's alpha is 0.
    const float noFill[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    attrSetStyle(&element->attr, t->lineStyle, t->stippleFactor, t->stipplePattern, t->strokeWidth, t->strokeColor,
                 noFill);
    // Copies at most the attribute's size less one and always terminates, cutting long strings.
    const size_t length = strnlen(t->text, sizeof element->attr.text - 1);
    std::memcpy(element->attr.text, t->text, length);
    element->attr.text[length] = '\0';
    return 0;
}

int textSetPickSticky(ELEMENT_STRUCT* element)
{
    TEXT_STRUCT* t = textOf(element);
    if (!t)
        return -1;
    // The old handles go first; makeFont lets a freshly loaded record measure, given a current GL
    // context.
    stickyDeleteAll(&element->handles);
    makeFont(*t);
    calcVecTextNew(t);

    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = t->boxX[i];
        ys[i] = t->boxY[i];
        // Only a scalable font goes through the matrix; a fixed font keeps the unturned box. The
        // extent is the axis-aligned bound: a 90-degree matrix turns a 100 x 30 box into 30 x 100.
        if (t->fontScalable) {
            xs[i] = t->matrix[0] * t->boxX[i] + t->matrix[1] * t->boxY[i];
            ys[i] = t->matrix[2] * t->boxX[i] + t->matrix[3] * t->boxY[i];
        }
    }
    t->extent[0] = *std::min_element(xs, xs + 4);
    t->extent[1] = *std::min_element(ys, ys + 4);
    t->extent[2] = *std::max_element(xs, xs + 4);
    t->extent[3] = *std::max_element(ys, ys + 4);
    const float left = t->x + t->extent[0], bottom = t->y + t->extent[1];
    const float right = t->x + t->extent[2], top = t->y + t->extent[3];

    bool made = true;
    if (t->fontScalable) {
        // Ids 1 to 8 at the corners and side middles, clockwise from the top-left as in the box
        // layout, the middles on the anchor's lines. The handle whose id equals align becomes a
        // text handle, which findSticky still tests.
        const float hx[8] = {left, t->x, right, right, right, t->x, left, left};
        const float hy[8] = {top, top, top, t->y, bottom, bottom, bottom, t->y};
        for (int id = 1; id <= 8 && made; ++id) {
            const int kind = id == t->align ? STICKY_TEXT : STICKY_RESIZE;
            made = stickyAppendNew(&element->handles, kind, id, hx[id - 1], hy[id - 1], kHandleHalfSize,
                                   kHandleHalfSize) == 0;
        }
    }
    if (made) {
        const int kind = t->align == STICKY_ID_CENTER ? STICKY_TEXT : STICKY_MOVE;
        made = stickyAppendNew(&element->handles, kind, STICKY_ID_CENTER, t->x, t->y, kHandleHalfSize,
                               kHandleHalfSize) == 0;
    }
    // On a failed allocation the list is emptied, yet the summary below is still written and -1 is
    // returned.
    if (!made)
        stickyDeleteAll(&element->handles);

    element->pickMode = 0;
    element->box[0] = left;
    element->box[1] = bottom;
    element->box[2] = right;
    element->box[3] = top;
    element->anchorX = element->x = t->x;
    element->anchorY = element->y = t->y;
    element->width = right - left;
    element->height = top - bottom;
    textSetAttr(element);
    return made ? 0 : -1;
}

int textSetNewText(ELEMENT_STRUCT* element, const char* text)
{
    TEXT_STRUCT* t = textOf(element);
    if (!t || !text)
        return -1;
    // Longer strings are cut to the array size less one.
    const size_t length = strnlen(text, sizeof t->text - 1);
    std::memcpy(t->text, text, length);
    t->text[length] = '\0';
    remeasure(element, *t);
    return 0;
}

int editTextx(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    TEXT_STRUCT* t = textOf(element);
    if (!t)
        return -1;
    if (isGeometryEdit(code))
        return editTextGeometry(element, *t, handles, code, phase, value);
    // Style codes need a value; a NULL one skips the change but still refreshes the attributes.
    if (value)
        editTextStyle(element, *t, code, value);
    return textSetAttr(element);
}

int drawText(TEXT_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected, RENDER_PARAM_STRUCT*)
{
    if (!record || !attr)
        return -1;
    // Cleared on every call, even when nothing is drawn.
    updateFlag.store(0, std::memory_order_relaxed);
    float k = 0.0f;
    if (!scaleOf(*record, k))
        return 0;
    // Made before measuring, so the first frame is already placed right.
    makeFont(*record);
    terminate(*record);
    attr->text[sizeof attr->text - 1] = '\0';
    // run is the attribute copy that gets drawn; w2 is the record's full text width, which the
    // alignment uses.
    const Extent run = measure(*record, attr->text);
    const float w2 = float(measure(*record, record->text).w);
    const bool scalable = record->fontScalable != 0;

    float dx = 0.0f, dy = 0.0f;
    // Right alignments (3, 4, 5) end the run at w2 / 2, centred ones (2, 6, 9) centre it, left
    // ones (1, 7, 8) start it at -w2 / 2; all centre it vertically. Example: w2 = run.w = 100 with
    // align 4 gives dx = -50. Other values leave the text starting at the anchor.
    switch (record->align) {
    case 3:
    case 4:
    case 5:
        dx = w2 / 2.0f - float(run.w);
        dy = -float(run.h) / 2.0f;
        break;
    case 2:
    case 6:
    case 9:
        dx = -float(run.w) / 2.0f;
        dy = -float(run.h) / 2.0f;
        break;
    case 1:
    case 7:
    case 8:
        dx = -w2 / 2.0f;
        dy = -float(run.h) / 2.0f;
        break;
    default:
        break;
    }

    zuLineStipple(attr->stippleFactor, attr->stipplePattern);
    useLineWidth(attr->lineWidth);
    pkColor4f(attr->stroke[0], attr->stroke[1], attr->stroke[2], attr->stroke[3]);
    setStipple(record->pattern, record->patternBits);
    // Matrix first, then the offset, then k: the offsets come from measure already scaled by k, so
    // they lie outside the glyph scaling.
    zuPushMatrix();
    if (scalable)
        multMatrix(record->matrix);
    glTranslatef(dx, dy, 0.0f);
    if (scalable)
        glScalef(k, k, 1.0f);
    if (record->font)
        ftFontRender(record->font, attr->text);
    zuPopMatrix();
    // Clears the pattern so later drawing is not stippled.
    setStipple(0, nullptr);

    // The outline takes the same matrix and offset but no k, since run's extent is already in
    // scaled units.
    if (selectionShown(selected, attr)) {
        zuPushMatrix();
        if (scalable)
            multMatrix(record->matrix);
        glTranslatef(dx, dy, 0.0f);
        const float w = float(run.w), h = float(run.h);
        const float lx[4] = {0.0f, w, w, 0.0f}, ly[4] = {0.0f, 0.0f, h, h};
        quadDraw(GL_LINE_LOOP, lx, ly);
        zuPopMatrix();
    }
    return 0;
}

int pxTextUpdate(void)
{
    return updateFlag.load(std::memory_order_relaxed);
}

int convertTextNewFormat(TEXT_STRUCT* record, int fontNumber)
{
    if (!record)
        return -1;
    TEXT_STRUCT& t = *record;
    std::snprintf(t.fontFamily, sizeof t.fontFamily, "%s", "Courier [fixed]");
    t.fontUnderline = 0;
    // Old font numbers 0 to 39: the remainder by 4 picks the style and the quotient the size, so 9
    // gives italic at 14. Other numbers keep the record's style and size.
    if (fontNumber >= 0 && fontNumber < 40) {
        // Four styles per size; the sizes 17 and 34 have four numbers, the others eight.
        static const int styles[4] = {FNT_STYLE_PLAIN, FNT_STYLE_ITALIC, FNT_STYLE_BOLD, FNT_STYLE_BOLD_ITALIC};
        static const int sizeOfFour[10] = {11, 11, 14, 14, 17, 20, 20, 25, 25, 34};
        t.fontStyle = styles[fontNumber % 4];
        t.fontSize = sizeOfFour[fontNumber / 4];
    }
    t.size = t.fontSize;
    renewFont(t);
    // Old files anchor the text at the point its alignment names.
    const Extent e = measure(t, t.text);
    const float hw = float(e.w) / 2.0f, hh = float(e.h) / 2.0f;
    static const float towardsCentre[10][2] = {{0, 0},  {1, -1}, {0, -1}, {-1, -1}, {-1, 0},
                                               {-1, 1}, {0, 1},  {1, 1},  {1, 0},   {0, 0}};
    // The table points from the aligned handle toward the centre: align 1, the top-left, moves
    // right and down, so a 100 x 30 text shifts by (+50, -15). Aligns 0 and 9 need no shift.
    if (t.align >= 1 && t.align <= 8) {
        t.x += towardsCentre[t.align][0] * hw;
        t.y += towardsCentre[t.align][1] * hh;
    }
    setIdentity(t.matrix);
    return 0;
}

int convertTextNewFormatVec(TEXT_STRUCT* record, int)
{
    if (!record)
        return -1;
    TEXT_STRUCT& t = *record;
    std::snprintf(t.fontFamily, sizeof t.fontFamily, "%s", "Arial");
    t.fontUnderline = 0;
    // Every converted record gets Arial at size 30, whatever it held.
    t.fontSize = t.size = kDefaultTextSize;
    renewFont(t);
    // Only for the umlaut codes: the box may still hold an old file's corners.
    measure(t, t.text);
    return 0;
}

int calcVecText(TEXT_STRUCT* record)
{
    if (!record)
        return -1;
    TEXT_STRUCT& t = *record;
    // The stored corners are read here, before calcVecTextNew overwrites them at the end.
    const float* px = t.boxX;
    const float* py = t.boxY;
    const float left = *std::min_element(px, px + 4), right = *std::max_element(px, px + 4);
    const float bottom = *std::min_element(py, py + 4), top = *std::max_element(py, py + 4);
    // The width runs from corner 0 to corner 3 and the height from corner 0 to corner 1; the angle
    // of the width vector sets the rotation.
    const float wx = px[3] - px[0], wy = py[3] - py[0];
    const float hx = px[1] - px[0], hy = py[1] - py[0];
    // Degrees and back, at the precision the stored matrices were made with.
    const float degrees = static_cast<float>(std::atan2(wy, wx) * 57.29577951);
    const float theta = static_cast<float>(degrees * 0.017453292);

    const Extent e = measure(t, t.text);
    setIdentity(t.matrix);
    if (e.w > 0 && e.h > 0) {
        // The text fills the stored box: |p3 - p0| wide, |p1 - p0| high.
        const float sx = std::sqrt(wx * wx + wy * wy) / float(e.w);
        const float sy = std::sqrt(hx * hx + hy * hy) / float(e.h);
        const float c = std::cos(theta), s = std::sin(theta);
        t.matrix[0] = sx * c;
        t.matrix[1] = -sy * s;
        t.matrix[2] = sx * s;
        t.matrix[3] = sy * c;
    }
    // The anchor becomes the centre of the corners' bounding box.
    t.x = (left + right) / 2.0f;
    t.y = (bottom + top) / 2.0f;
    calcVecTextNew(&t);
    return 0;
}

} // extern "C"

// createTextRecord and releaseText give the table the record's life cycle; drawTextSlot adapts
// drawText to its draw signature.
const PX_ELEMENT_TYPE pxTextType = {
    sizeof(TEXT_STRUCT),
    createTextRecord,
    releaseText,
    textSetPickSticky,
    editTextx,
    nullptr, // pick: none, the box
    textSetAttr,
    drawTextSlot,
    nullptr, // drawRun: none
};
