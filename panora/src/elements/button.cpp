/*
 * Implements the button element type behind pxButtonType: creation with defaults, resetting the
 * attribute block from the face colour, corner handles, edits and drawing. Geometry codes go to
 * editGeometry with mapButtonCorners. Style codes change the record and then call buttonSetAttr,
 * because drawButton reads its colours from the block's fill rather than from the record. The
 * record's light and dark colours enter drawing only through their alpha.
 */
#include "elements/button.h"

#include "elements/bevelStyle.h"
#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/rect.h"
#include "elements/selection.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

void buttonDefaults(BUTTON_STRUCT& b)
{
    setColor(b.faceColor, 0.7f, 0.7f, 0.7f, 1.0f);
    setColor(b.lightColor, 0.9f, 0.9f, 0.9f, 1.0f);
    setColor(b.darkColor, 0.3f, 0.3f, 0.3f, 1.0f);
    b.bevel = 4.0f;
}

BUTTON_STRUCT* buttonOf(ELEMENT_STRUCT* element)
{
    // Returns NULL for any other element type, so each entry point below returns -1 for it.
    return element && element->type == ELEMENT_BUTTON ? static_cast<BUTTON_STRUCT*>(element->typeRecord) : nullptr;
}

// The corner mapping editGeometry calls: it moves the live corners starting from the backup copy's
// corners, given the edit code and pointer motion.
void mapButtonCorners(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    auto* button = static_cast<BUTTON_STRUCT*>(element->typeRecord);
    const auto* start = static_cast<const BUTTON_STRUCT*>(backup);
    quadMapCorners(element, button->x, button->y, start->x, start->y, code, mx, my);
}

// Sets the colour, then draws one four-vertex GL polygon in the order given.
void quad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, const float colour[4])
{
    pkColor4f(colour[0], colour[1], colour[2], colour[3]);
    zuBegin(GL_POLYGON);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glVertex2f(x3, y3);
    zuEnd();
}

void scaled(float out[4], const float colour[4], float factor, float alpha)
{
    for (int i = 0; i < 3; ++i)
        out[i] = colour[i] * factor;
    out[3] = alpha;
}

} // namespace

void drawBevelled(const float cx[4], const float cy[4], float left, float bottom, float right, float top,
                  const float face[4], const float topLeft[4], const float bottomRight[4])
{
    // Draws the inner face first, then four trapezoids, each joining an outer edge to the matching
    // inner edge: left (c0 to c1), top (c1 to c2), right (c2 to c3) and bottom (c3 to c0).
    quad(left, bottom, left, top, right, top, right, bottom, face);
    quad(cx[0], cy[0], cx[1], cy[1], left, top, left, bottom, topLeft);
    quad(cx[1], cy[1], cx[2], cy[2], right, top, left, top, topLeft);
    quad(cx[2], cy[2], cx[3], cy[3], right, bottom, right, top, bottomRight);
    quad(cx[3], cy[3], cx[0], cy[0], left, bottom, right, bottom, bottomRight);
}

extern "C" {

BUTTON_STRUCT* createButton(const BUTTON_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createButton: out of memory\n", buttonDefaults);
}

int buttonSetAttr(ELEMENT_STRUCT* element)
{
    const BUTTON_STRUCT* button = buttonOf(element);
    if (!button)
        return -1;
    bevelSetAttr(element, button);
    return 0;
}

int buttonSetPickSticky(ELEMENT_STRUCT* element)
{
    BUTTON_STRUCT* button = buttonOf(element);
    if (!button)
        return -1;
    // The handle builder's result is returned; buttonSetAttr cannot fail here because the type was
    // already checked.
    const int made = quadBuildHandles(element, button->x, button->y, button->rx, button->ry);
    buttonSetAttr(element);
    return made;
}

int editButton(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    BUTTON_STRUCT* button = buttonOf(element);
    if (!button)
        return -1;
    if (isGeometryEdit(code))
        return editGeometry(element, handles, code, phase, value, mapButtonCorners);
    bevelEditStyle(button, code, value);
    // Copies the possibly changed faceColor into the block's fill, so the next draw shows it.
    return buttonSetAttr(element);
}

int drawButton(BUTTON_STRUCT* button, ELEMENT_ATTR_STRUCT* attr, int selected)
{
    if (!button || !attr)
        return -1;
    if (!(attr->fill[3] >= 0.99f && button->lightColor[3] == 0.0f && button->darkColor[3] == 0.0f))
        zuAliasBlend(0, 0.5f);

    // Corners as bottom-left, top-left, top-right, bottom-right, whichever
    // way a mirror left them.
    const float* rx = button->rx;
    const float* ry = button->ry;
    float cx[4] = {rx[0], rx[1], rx[2], rx[3]};
    float cy[4] = {ry[0], ry[1], ry[2], ry[3]};
    // For example, rx = {10, 10, -10, -10} becomes cx = {-10, -10, 10, 10}, so cx[0] is always the
    // left side.
    if (!(rx[2] > rx[0])) {
        const float mirrored[4] = {rx[3], rx[2], rx[1], rx[0]};
        std::copy(mirrored, mirrored + 4, cx);
    }
    // For example, ry = {10, -10, -10, 10} becomes cy = {-10, 10, 10, -10}, so cy[0] is the bottom
    // and cy[1] the top.
    if (!(ry[1] > ry[0])) {
        const float mirrored[4] = {ry[1], ry[0], ry[3], ry[2]};
        std::copy(mirrored, mirrored + 4, cy);
    }
    const float b = button->bevel;

    // A line-style action presses the button in run mode.
    button->pressed = attr->runDrawn ? static_cast<int8_t>(attr->lineStyle) : 0;
    const float alpha = attr->fill[3];
    float face[4], lit[4], shade[4];
    // Every colour takes the fill's alpha. Pressing darkens the face and swaps lit and shade, so
    // the light falls on the bottom and right.
    scaled(face, attr->fill, button->pressed ? 0.6f : 0.7f, alpha);
    scaled(lit, attr->fill, 1.0f, alpha);
    scaled(shade, attr->fill, 0.5f, alpha);
    if (button->pressed)
        drawBevelled(cx, cy, cx[0] + b, cy[0] + b, cx[2] - b, cy[1] - b, face, shade, lit);
    else
        drawBevelled(cx, cy, cx[0] + b, cy[0] + b, cx[2] - b, cy[1] - b, face, lit, shade);

    // The outline follows the stored rx, ry order, not the reordered corners.
    if (selected && !attr->runDrawn) {
        selectionOutlineStyle(1);
        zuBegin(GL_LINE_LOOP);
        for (int i = 0; i < 4; ++i)
            glVertex2f(rx[i], ry[i]);
        zuEnd();
    }
    return 0;
}

} // extern "C"

const PX_ELEMENT_TYPE pxButtonType = {
    sizeof(BUTTON_STRUCT),
    createFromTemplate<BUTTON_STRUCT, createButton>,
    nullptr, // release: nothing of its own
    buttonSetPickSticky,
    editButton,
    nullptr, // pick: none, the box
    buttonSetAttr,
    drawFromRecord<BUTTON_STRUCT, drawButton>,
    nullptr, // drawRun: none
};
