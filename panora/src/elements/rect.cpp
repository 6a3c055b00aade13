/*
 * Holds the rectangle element and the four-corner helpers the other quad types reuse. The handle
 * builder takes the stored corners x, y, rebuilds the handles and the element summary, and stores
 * the corners relative to the centre in rx, ry. Drawing reads only rx, ry, so the builder must run
 * after any corner change before a draw can show it. Style edits change the record, and
 * rectSetAttr then copies that style into the attribute block, which supplies colours, stipple and
 * width to drawing.
 */
#include "elements/rect.h"

#include "elements/drawStyle.h"
#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/shapeStyle.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// Fields not set here keep whatever pxiAlloc returned.
void rectDefaults(RECT_STRUCT& r)
{
    r.stroke = 1;
    r.lineWidth = 2.0f;
    setColor(r.strokeColor, 1.0f, 0.0f, 1.0f, 1.0f);
    r.fill = 1;
    setColor(r.fillColor, 0.0f, 0.0f, 1.0f, 1.0f);
    r.antialias = 1;
    r.stippleFactor = 1;
    r.stipplePattern = 0xFFFF;
}

RECT_STRUCT* rectOf(ELEMENT_STRUCT* element)
{
    return typeRecordOf<RECT_STRUCT>(element, ELEMENT_RECT);
}

int drawRectSlot(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT*, float, float)
{
    return drawRect(rectOf(element), attr, element->selected);
}

} // namespace

int quadBuildHandles(ELEMENT_STRUCT* element, const float x[4], const float y[4], float rx[4], float ry[4])
{
    // Old handles are dropped first because the box handles are appended.
    stickyDeleteAll(&element->handles);
    const float xmin = *std::min_element(x, x + 4), xmax = *std::max_element(x, x + 4);
    const float ymin = *std::min_element(y, y + 4), ymax = *std::max_element(y, y + 4);
    const int made = stickyAppendBox(&element->handles, xmin, ymin, xmax, ymax);
    elementSetBoxSummary(element, xmin, ymin, xmax, ymax);
    // Corners are made relative after the summary, so they use element->x, y as it leaves them;
    // with corners x 0, 10, 10, 0 and a centre at (5, 3), rx becomes -5, 5, 5, -5.
    for (int i = 0; i < 4; ++i) {
        rx[i] = x[i] - element->x;
        ry[i] = y[i] - element->y;
    }
    return made;
}

void quadMapCorners(ELEMENT_STRUCT* element, float x[4], float y[4], const float bx[4], const float by[4], int code,
                    float mx, float my)
{
    // Each corner is mapped from the edit copy's corner (bx, by), not from its current value.
    for (int i = 0; i < 4; ++i)
        resizeMoveElement(element, code, &x[i], &y[i], mx, my, bx[i], by[i]);
}

void quadDraw(int mode, const float x[4], const float y[4])
{
    zuBegin(mode);
    for (int i = 0; i < 4; ++i)
        glVertex2f(x[i], y[i]);
    zuEnd();
}

extern "C" {

RECT_STRUCT* createRect(const RECT_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createRect: out of memory\n", rectDefaults);
}

int rectSetAttr(ELEMENT_STRUCT* element)
{
    const RECT_STRUCT* rect = rectOf(element);
    if (!rect)
        return -1;
    shapeSetAttr(element, rect);
    return 0;
}

int rectSetPickSticky(ELEMENT_STRUCT* element)
{
    RECT_STRUCT* rect = rectOf(element);
    if (!rect)
        return -1;
    const int made = quadBuildHandles(element, rect->x, rect->y, rect->rx, rect->ry);
    rectSetAttr(element);
    return made;
}

int editRect(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    RECT_STRUCT* rect = rectOf(element);
    if (!rect)
        return -1;
    // Geometry codes return here without calling rectSetAttr; other codes fall to the style edits,
    // where an unknown code changes nothing but the block is still refreshed.
    if (isGeometryEdit(code))
        return editGeometry(element, handles, code, phase, value,
                            quadMapRecordCorners<RECT_STRUCT, &RECT_STRUCT::x, &RECT_STRUCT::y>);
    shapeEditStyle(rect, code, value);
    return rectSetAttr(element);
}

int drawRect(RECT_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected)
{
    if (!record || !attr)
        return -1;
    // Blending is set once per part because fill and stroke each carry their own alpha from the
    // attribute block.
    zuAliasBlend(record->antialias, attr->fill[3]);
    if (record->fill) {
        pkColor4f(attr->fill[0], attr->fill[1], attr->fill[2], attr->fill[3]);
        setStipple(record->pattern, record->patternBits);
        quadDraw(GL_QUADS, record->rx, record->ry);
        // The fill pattern is cleared so that the outline and later elements are not stippled by
        // it.
        setStipple(0, nullptr);
    }
    zuAliasBlend(record->antialias, attr->stroke[3]);
    if (record->stroke) {
        zuLineStipple(attr->stippleFactor, attr->stipplePattern);
        useLineWidth(attr->lineWidth);
        pkColor4f(attr->stroke[0], attr->stroke[1], attr->stroke[2], attr->stroke[3]);
        quadDraw(GL_LINE_LOOP, record->rx, record->ry);
    }
    // The selection loop reuses the quad outline; selectionShown decides from `selected` and the
    // block whether it is drawn.
    if (selectionShown(selected, attr))
        quadDraw(GL_LINE_LOOP, record->rx, record->ry);
    return 0;
}

int actionRect(ELEMENT_STRUCT* element)
{
    turnByRotateActions(element);
    return 0;
}

} // extern "C"

// Release is empty because every field of the record is inline and none is heap memory.
const PX_ELEMENT_TYPE pxRectType = {
    sizeof(RECT_STRUCT),
    createFromTemplate<RECT_STRUCT, createRect>,
    nullptr, // release: nothing of its own
    rectSetPickSticky,
    editRect,
    nullptr, // pick: none, the box
    rectSetAttr,
    drawRectSlot,
    nullptr, // drawRun: none
};
