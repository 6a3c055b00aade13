/*
 * Scissor element: its four corners use the rectangle's handle builder and corner mapping but keep
 * no style. So there is no attribute step, and drawing uses fixed colours and line states.
 */
#include "elements/scissor.h"

#include "elements/drawStyle.h"
#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/rect.h"
#include "view/glLayer.h"

#include <GL/gl.h>

namespace {

SCISSOR_STRUCT* scissorOf(ELEMENT_STRUCT* element)
{
    return typeRecordOf<SCISSOR_STRUCT>(element, ELEMENT_SCISSOR);
}

int drawScissorSlot(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT*, float, float)
{
    return drawScissor(scissorOf(element), attr, element->selected);
}

} // namespace

extern "C" {

SCISSOR_STRUCT* createScissor(const SCISSOR_STRUCT* templateRecord)
{
    // The defaults step does nothing, so without a template the record holds whatever pxiAlloc
    // returned.
    return createTypeRecord(templateRecord, "createScissor: out of memory\n", [](SCISSOR_STRUCT&) {});
}

int scissorSetPickSticky(ELEMENT_STRUCT* element)
{
    SCISSOR_STRUCT* scissor = scissorOf(element);
    if (!scissor)
        return -1;
    return quadBuildHandles(element, scissor->x, scissor->y, scissor->rx, scissor->ry);
}

int editScissor(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    if (!scissorOf(element))
        return -1;
    if (isGeometryEdit(code))
        return editGeometry(element, handles, code, phase, value,
                            quadMapRecordCorners<SCISSOR_STRUCT, &SCISSOR_STRUCT::x, &SCISSOR_STRUCT::y>);
    // Any non-geometry code only rebuilds the handles; the builder's result is dropped and 0 is
    // returned.
    scissorSetPickSticky(element);
    return 0;
}

int drawScissor(SCISSOR_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected)
{
    if (!record || !attr)
        return -1;
    // A block drawn in run mode draws nothing, because there the scissor only clips.
    if (attr->runDrawn)
        return 0;
    pkColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    zuLineStipple(1, 0xFFFF);
    zuLineWidth(1);
    quadDraw(GL_LINE_LOOP, record->rx, record->ry);
    // The dashed 3-pixel pass goes over the solid 1-pixel one, and the selection loop below draws
    // in this last line state unless selectionShown changes it.
    zuLineStipple(1, 0xF0F0);
    zuLineWidth(3);
    quadDraw(GL_LINE_LOOP, record->rx, record->ry);
    if (selectionShown(selected, attr))
        quadDraw(GL_LINE_LOOP, record->rx, record->ry);
    return 0;
}

} // extern "C"

const PX_ELEMENT_TYPE pxScissorType = {
    sizeof(SCISSOR_STRUCT),
    createFromTemplate<SCISSOR_STRUCT, createScissor>,
    nullptr, // release: nothing of its own
    scissorSetPickSticky,
    editScissor,
    nullptr, // pick: none, the box
    nullptr, // setAttr: none, by design
    drawScissorSlot,
    nullptr, // drawRun: none
};
