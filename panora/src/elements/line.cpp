/*
 * Implements the line element: one segment whose ends are stored in view units and, after each
 * handle rebuild, also relative to the element's centre. lineSetPickSticky is the hub: it rebuilds
 * handles, box, pick segment and relative ends, then refreshes the attribute block through
 * lineSetAttr. editLine calls it after every end point move, and calls lineSetAttr after style
 * codes. drawLine reads only the relative ends and the block, so a record needs a handle rebuild
 * before its drawing matches its ends.
 */
#include "elements/line.h"

#include "elements/drawStyle.h"
#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/utility.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

extern "C" {
// Incremented once per drawLine call that reaches the GL calls, whether or not the selection
// outline is drawn as well.
int lineCount = 0;
}

namespace {

constexpr float kHandleHalfSize = 4.0f;

void lineDefaults(LINE_STRUCT& line)
{
    line.lineWidth = 1.0f;
    setColor(line.color, 0.5f, 1.0f, 0.5f, 1.0f);
    line.stippleFactor = 1;
    line.stipplePattern = 0xFFFF;
}

LINE_STRUCT* lineOf(ELEMENT_STRUCT* element)
{
    return typeRecordOf<LINE_STRUCT>(element, ELEMENT_LINE);
}

// Geometry callback for editGeometry: both ends are mapped from the backup record's ends, not the
// current ones, so each call works from the same starting positions.
void mapLineEnds(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    auto* line = static_cast<LINE_STRUCT*>(element->typeRecord);
    const auto* start = static_cast<const LINE_STRUCT*>(backup);
    resizeMoveElement(element, code, &line->x1, &line->y1, mx, my, start->x1, start->y1);
    resizeMoveElement(element, code, &line->x2, &line->y2, mx, my, start->x2, start->y2);
}

// Style codes on the line's own fields; false for any other code.
bool editLineStyle(LINE_STRUCT* line, int code, const EDIT_VALUE_STRUCT* value)
{
    if (!value)
        return false;
    switch (code) {
    case EDIT_LINE_WIDTH:
        line->lineWidth = value->width;
        return true;
    case EDIT_LINE_STYLE:
        line->lineStyle = value->value;
        // The stipple factor and pattern are derived here, so lineSetAttr and drawing use them
        // without looking the style up again.
        getLineStipple(value->value, &line->stippleFactor, &line->stipplePattern);
        return true;
    case EDIT_STROKE:
        // Only RGB is copied, so a colour edit keeps the current alpha.
        std::memcpy(line->color, value->color, 3 * sizeof(float));
        return true;
    case EDIT_ANTIALIAS:
        line->antialias = value->value;
        return true;
    case EDIT_STROKE_ALPHA:
        // The alpha arrives in the first colour slot of the value.
        line->color[3] = value->color[0];
        return true;
    default:
        return false;
    }
}

// Adapter for the type table's draw slot: the render parameters are ignored and the element's own
// selected flag is passed.
int drawLineSlot(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT*, float xOffset,
                 float yOffset)
{
    return drawLine(lineOf(element), attr, element->selected, xOffset, yOffset);
}

} // namespace

extern "C" {

LINE_STRUCT* createLine(const LINE_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createLine: out of memory\n", lineDefaults);
}

int lineSetAttr(ELEMENT_STRUCT* element)
{
    const LINE_STRUCT* line = lineOf(element);
    if (!line)
        return -1;
    // A line has no fill, so the block's fill is cleared to transparent black.
    const float noFill[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    attrSetStyle(&element->attr, line->lineStyle, line->stippleFactor, line->stipplePattern, line->lineWidth,
                 line->color, noFill);
    return 0;
}

int lineSetPickSticky(ELEMENT_STRUCT* element)
{
    LINE_STRUCT* line = lineOf(element);
    if (!line)
        return -1;
    stickyDeleteAll(&element->handles);
    const float h = kHandleHalfSize;
    // The && chain stops at the first failed append, and a failure removes every handle, so the
    // element ends with all four handles or none.
    const bool made =
        stickyAppendNew(&element->handles, STICKY_RESIZE, STICKY_ID_POINT, line->x1, line->y1, h, h) == 0 &&
        stickyAppendNew(&element->handles, STICKY_RESIZE, STICKY_ID_POINT + 1, line->x2, line->y2, h, h) == 0 &&
        stickyAppendNew(&element->handles, STICKY_MOVE, STICKY_ID_CENTER, boxCentre(line->x1, line->x2),
                        boxCentre(line->y1, line->y2), h, h) == 0 &&
        stickyAppendNew(&element->handles, STICKY_LINE, STICKY_ID_OUTLINE, line->x1, line->y1, line->x2,
                        line->y2) == 0;
    if (!made)
        stickyDeleteAll(&element->handles);

    elementSetBoxSummary(element, std::min(line->x1, line->x2), std::min(line->y1, line->y2),
                         std::max(line->x1, line->x2), std::max(line->y1, line->y2));
    // Picked by its distance from the segment: a level line has no box height.
    element->pickMode = 1;
    element->pickLine[0] = line->x1;
    element->pickLine[1] = line->y1;
    element->pickLine[2] = line->x2;
    element->pickLine[3] = line->y2;
    // These use the centre elementSetBoxSummary just stored, so they must follow that call; ends
    // (0, 0) and (10, 4) give centre (5, 2) and relative ends (-5, -2) and (5, 2).
    line->rx1 = line->x1 - element->x;
    line->ry1 = line->y1 - element->y;
    line->rx2 = line->x2 - element->x;
    line->ry2 = line->y2 - element->y;
    lineSetAttr(element);
    return made ? 0 : -1;
}

int editLine(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    LINE_STRUCT* line = lineOf(element);
    if (!line)
        return -1;
    if (isGeometryEdit(code))
        return editGeometry(element, handles, code, phase, value, mapLineEnds);
    if (code == STICKY_ID_POINT || code == STICKY_ID_POINT + 1) {
        // Only a drag with a value moves the end; other phases just rebuild, and a failed rebuild
        // is not passed on.
        if (phase == EDIT_DRAG && value) {
            float* x = code == STICKY_ID_POINT ? &line->x1 : &line->x2;
            float* y = code == STICKY_ID_POINT ? &line->y1 : &line->y2;
            *x = value->x;
            *y = value->y;
        }
        lineSetPickSticky(element);
        return 0;
    }
    // Its result is ignored: an unhandled code still refreshes the attribute block.
    editLineStyle(line, code, value);
    return lineSetAttr(element);
}

int drawLine(LINE_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected, float xOffset, float yOffset)
{
    if (!record || !attr)
        return -1;
    // Drawn at the relative ends shifted by the offset; a lambda because the selection outline
    // repeats it.
    const auto segment = [&] {
        zuBegin(GL_LINES);
        glVertex2f(xOffset + record->rx1, yOffset + record->ry1);
        glVertex2f(xOffset + record->rx2, yOffset + record->ry2);
        zuEnd();
    };
    zuLineStipple(attr->stippleFactor, attr->stipplePattern);
    useLineWidth(attr->lineWidth);
    zuAliasBlend(record->antialias, attr->stroke[3]);
    pkColor4f(attr->stroke[0], attr->stroke[1], attr->stroke[2], attr->stroke[3]);
    segment();
    ++lineCount;
    if (selectionShown(selected, attr))
        segment();
    return 0;
}

} // extern "C"

// Callback table for the line type; createFromTemplate adapts createLine to the create slot.
const PX_ELEMENT_TYPE pxLineType = {
    sizeof(LINE_STRUCT),
    createFromTemplate<LINE_STRUCT, createLine>,
    nullptr, // release: nothing of its own
    lineSetPickSticky,
    editLine,
    nullptr, // pick: none (pickMode 1 tests the segment)
    lineSetAttr,
    drawLineSlot,
    nullptr, // drawRun: none
};
