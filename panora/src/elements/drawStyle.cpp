#include "elements/drawStyle.h"

#include "view/glLayer.h"

void useSelectionStyle()
{
    zuLineStipple(1, 0xF0F0);
    zuLineWidth(1);
    pkColor4f(1.0f, 0.0f, 0.0f, 1.0f);
}

void useLineWidth(int8_t width)
{
    zuLineWidth(width < 1 ? 1 : width);
}
