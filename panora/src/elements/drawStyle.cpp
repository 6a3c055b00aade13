/*
 * Sets GL line state for the element draw functions: the selection outline style, a clamped line
 * width, and rotations taken from the element's rotate actions.
 */
#include "elements/drawStyle.h"

#include "actions/action.h"
#include "elements/element.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <cstring>

bool selectionShown(int selected, const ELEMENT_ATTR_STRUCT* attr)
{
    if (!selected || attr->runDrawn)
        return false;
    zuLineStipple(1, 0xF0F0);
    zuLineWidth(1);
    pkColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    return true;
}

void useLineWidth(int8_t width)
{
    // A width of 0 or -3 draws 1 pixel wide.
    zuLineWidth(width < 1 ? 1 : width);
}

void turnByRotateActions(const ELEMENT_STRUCT* element)
{
    for (const ACTION_STRUCT* action = element ? element->actions : nullptr; action; action = action->next) {
        if (action->type != ACTION_ROTATE || !action->value)
            continue;
        float degrees = 0;
        // The bytes are copied, so the value's alignment does not matter.
        std::memcpy(&degrees, action->value, sizeof degrees);
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    }
}
