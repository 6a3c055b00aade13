#include "elements/drawStyle.h"

#include "elements/element.h"
#include "view/glLayer.h"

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
    zuLineWidth(width < 1 ? 1 : width);
}
