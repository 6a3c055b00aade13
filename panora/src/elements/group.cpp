/*
 * Implements the group element type, which has no record of its own. Its box and handles come from
 * the union of its members' boxes, edits are passed to every member, and its own drawing is only
 * the outline of a selected group. groupSetPickSticky is the centre of the type: editGroup calls
 * it after every edit, and it finishes with groupSetAttr.
 */
#include "elements/group.h"

#include "elements/elementType.h"
#include "elements/selection.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

bool isGroup(const ELEMENT_STRUCT* element)
{
    return element && element->type == ELEMENT_GROUP;
}

// Adapts drawGroup to the type table's draw slot; the render parameters are ignored.
int drawGroupSlot(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT*, float, float)
{
    return drawGroup(element, attr);
}

} // namespace

extern "C" {

int groupSetAttr(ELEMENT_STRUCT* element)
{
    if (!isGroup(element))
        return -1;
    attrReset(&element->attr);
    // Both alphas are forced to 1 after the reset.
    element->attr.stroke[3] = 1.0f;
    element->attr.fill[3] = 1.0f;
    return 0;
}

int groupSetPickSticky(ELEMENT_STRUCT* element)
{
    if (!isGroup(element))
        return -1;
    stickyDeleteAll(&element->handles);
    float box[4] = {0, 0, 0, 0};
    for (const ELEMENT_STRUCT* member = element->children; member; member = member->next) {
        // The first member's box starts the union, and later ones widen it. Indices 0 and 1 keep
        // the minimum corner, and 2 and 3 keep the maximum.
        const bool first = member == element->children;
        for (int i = 0; i < 2; ++i)
            box[i] = first ? member->box[i] : std::min(box[i], member->box[i]);
        for (int i = 2; i < 4; ++i)
            box[i] = first ? member->box[i] : std::max(box[i], member->box[i]);
    }
    const float cx = boxCentre(box[0], box[2]), cy = boxCentre(box[1], box[3]);
    static const int boxIds[] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 0};
    const int made = stickyAppendBoxIds(&element->handles, box[0], box[1], box[2], box[3], cx, cy, boxIds, 10);
    // The box summary is set before the thinness check, which reads the element's width and
    // height.
    elementSetBoxSummary(element, box[0], box[1], box[2], box[3]);
    // Too thin to hit inside its box: picked near its diagonal instead.
    if (element->width < 1.0f || element->height < 1.0f) {
        element->pickMode = 1;
        std::copy(box, box + 4, element->pickLine);
    }
    for (ELEMENT_STRUCT* member = element->children; member; member = member->next) {
        // Each member rebuilds its handles before its x and y are rewritten.
        if (member->setPickSticky)
            member->setPickSticky(member);
        // anchorX, anchorY are the member's position in view units,
        // whatever its builder left in x, y.
        member->x = member->anchorX - element->x;
        member->y = member->anchorY - element->y;
    }
    groupSetAttr(element);
    return made;
}

int editGroup(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    if (!isGroup(element))
        return -1;
    // The same handles, code and phase go to every member. Members without an edit function are
    // skipped.
    for (ELEMENT_STRUCT* member = element->children; member; member = member->next)
        if (member->edit)
            member->edit(member, handles, code, phase, value);
    groupSetPickSticky(element);
    return 0;
}

int drawGroup(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr)
{
    if (!element || !attr)
        return -1;
    // Nothing is drawn unless the group is selected and its attribute block does not mark it as
    // drawn for a run.
    if (!element->selected || attr->runDrawn)
        return 0;
    selectionOutlineStyle(2);
    zuAliasBlend(0, 1.0f);
    const float w = element->width, h = element->height;
    zuPushMatrix();
    // Moves the origin from the group's centre to its lower-left corner.
    glTranslatef(-w / 2, -h / 2, 0.0f);
    zuBegin(GL_LINE_LOOP);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, h);
    glVertex2f(w, h);
    glVertex2f(w, 0.0f);
    zuEnd();
    zuPopMatrix();
    return 0;
}

} // extern "C"

// Members are deleted by elementDelete itself; the group has no record.
const PX_ELEMENT_TYPE pxGroupType = {
    0,
    nullptr, // create: no record
    nullptr, // release: nothing of its own
    groupSetPickSticky,
    editGroup,
    nullptr, // pick: none, the box
    groupSetAttr,
    drawGroupSlot,
    nullptr, // drawRun: none
};
