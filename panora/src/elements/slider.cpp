/*
 * Slider element: a track with a bar across it, both drawn as bevelled boxes centred on the
 * record's x, y. The handle builder derives the box from the centre and size. A geometry edit maps
 * the edit copy's centre and top-right corner, then turns them back into a size, so the record
 * keeps a centre and a size rather than corners. Style edits go through bevelEditStyle and then
 * sliderSetAttr.
 */
#include "elements/slider.h"

#include "elements/bevelStyle.h"
#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/selection.h"

#include <GL/gl.h>

#include <cmath>

namespace {

void sliderDefaults(SLIDER_STRUCT& s)
{
    // Fields other than these colours, the bevel and the knob keep whatever pxiAlloc returned.
    setColor(s.faceColor, 0.5f, 0.5f, 0.5f, 1.0f);
    setColor(s.darkColor, 0.3f, 0.3f, 0.3f, 1.0f);
    setColor(s.lightColor, 0.9f, 0.9f, 0.9f, 1.0f);
    s.bevel = 2.0f;
    s.knob = 15.0f;
}

SLIDER_STRUCT* sliderOf(ELEMENT_STRUCT* element)
{
    return element && element->type == ELEMENT_SLIDER ? static_cast<SLIDER_STRUCT*>(element->typeRecord) : nullptr;
}

// Phase 1 of a geometry edit: the copy's centre and top-right corner are
// mapped (a coordinate the mapping leaves keeps the current one) and the
// size follows the corner.
void mapSlider(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    auto* slider = static_cast<SLIDER_STRUCT*>(element->typeRecord);
    const auto* from = static_cast<const SLIDER_STRUCT*>(backup);
    float cx = slider->x, cy = slider->y;
    float kx = slider->x + slider->width / 2, ky = slider->y + slider->height / 2;
    resizeMoveElement(element, code, &cx, &cy, mx, my, from->x, from->y);
    resizeMoveElement(element, code, &kx, &ky, mx, my, from->x + from->width / 2, from->y + from->height / 2);
    slider->x = cx;
    slider->y = cy;
    // Size is twice the corner's distance from the centre, and fabs keeps it positive if the
    // corner crosses the centre; from x 100 and width 40 (corner 120), a mapping that leaves the
    // centre and moves the corner to 130 gives width 60.
    slider->width = 2 * std::fabs(kx - cx);
    slider->height = 2 * std::fabs(ky - cy);
}

void drawBox(float left, float bottom, float right, float top, float inset, const float face[4],
             const float topLeft[4], const float bottomRight[4])
{
    // Corners run bottom-left, top-left, top-right, bottom-right, and the face is inset by `inset`
    // on every side.
    const float cx[4] = {left, left, right, right};
    const float cy[4] = {bottom, top, top, bottom};
    drawBevelled(cx, cy, left + inset, bottom + inset, right - inset, top - inset, face, topLeft, bottomRight);
}

} // namespace

extern "C" {

SLIDER_STRUCT* createSlider(const SLIDER_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createSlider: out of memory\n", sliderDefaults);
}

int sliderSetAttr(ELEMENT_STRUCT* element)
{
    const SLIDER_STRUCT* slider = sliderOf(element);
    if (!slider)
        return -1;
    bevelSetAttr(element, slider);
    return 0;
}

int sliderSetPickSticky(ELEMENT_STRUCT* element)
{
    SLIDER_STRUCT* slider = sliderOf(element);
    if (!slider)
        return -1;
    stickyDeleteAll(&element->handles);
    // The 0.5 factor makes the arithmetic double before the cast; x 100 and width 40 give a box
    // from 80 to 120.
    const float xmin = static_cast<float>(slider->x - slider->width * 0.5);
    const float xmax = static_cast<float>(slider->x + slider->width * 0.5);
    const float ymin = static_cast<float>(slider->y - slider->height * 0.5);
    const float ymax = static_cast<float>(slider->y + slider->height * 0.5);
    static const int boxIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    const int made =
        stickyAppendBoxIds(&element->handles, xmin, ymin, xmax, ymax, slider->x, slider->y, boxIds, 10);
    elementSetBoxSummary(element, xmin, ymin, xmax, ymax);
    // Centre and anchor are set to the record's centre after the summary, so they follow x, y
    // whatever the summary computed.
    element->anchorX = element->x = slider->x;
    element->anchorY = element->y = slider->y;
    sliderSetAttr(element);
    return made;
}

int editSlider(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    SLIDER_STRUCT* slider = sliderOf(element);
    if (!slider)
        return -1;
    if (isGeometryEdit(code))
        return editGeometry(element, handles, code, phase, value, mapSlider);
    bevelEditStyle(slider, code, value);
    return sliderSetAttr(element);
}

int drawSlider(SLIDER_STRUCT* slider, ELEMENT_ATTR_STRUCT* attr, int selected)
{
    if (!slider || !attr)
        return -1;
    // Blending is full strength only for a face with alpha at least 0.99 and both bevel colours at
    // alpha 0; anything else passes 0.5.
    const bool opaque = slider->faceColor[3] >= 0.99f && slider->darkColor[3] == 0.0f && slider->lightColor[3] == 0.0f;
    zuAliasBlend(0, opaque ? 1.0f : 0.5f);
    const float xl = -slider->width / 2, xr = slider->width / 2;
    const float yb = -slider->height / 2, yt = slider->height / 2;
    const float b = slider->bevel, k = slider->knob;

    // The track is sunken: its shadow falls on the top and left.
    drawBox(xl, yb, xr, yt, b, attr->fill, slider->darkColor, slider->lightColor);
    // Shown only in static drawing, never for a block drawn in run mode.
    if (selected && !attr->runDrawn) {
        selectionOutlineStyle(1);
        zuBegin(GL_LINE_LOOP);
        glVertex2f(xl, yb);
        glVertex2f(xl, yt);
        glVertex2f(xr, yt);
        glVertex2f(xr, yb);
        zuEnd();
    }
    // The bar spans the track less one bevel per side and is 2 × knob tall, with no clamp to the
    // track; the bevel colours are swapped so it looks raised. Width 200, height 40, bevel 2 and
    // knob 15 give a track of -100 to 100 by -20 to 20 and a bar of -98 to 98 by -15 to 15.
    drawBox(xl + b, -k, xr - b, k, b, attr->fill, slider->lightColor, slider->darkColor);
    return 0;
}

} // extern "C"

const PX_ELEMENT_TYPE pxSliderType = {
    sizeof(SLIDER_STRUCT),
    createFromTemplate<SLIDER_STRUCT, createSlider>,
    nullptr, // release: nothing of its own
    sliderSetPickSticky,
    editSlider,
    nullptr, // pick: none, the box
    sliderSetAttr,
    drawFromRecord<SLIDER_STRUCT, drawSlider>,
    nullptr, // drawRun: none
};
