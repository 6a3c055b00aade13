#pragma once
// What the draw functions share besides the GL layer.
#include "view/glLayer.h"

// Line state of the editor's outline around a selected element drawn
// statically: red, dashed, `width` pixels.
inline void selectionOutlineStyle(int width)
{
    zuLineStipple(1, 0xF0F0);
    zuLineWidth(width);
    pkColor4f(1.0f, 0.0f, 0.0f, 1.0f);
}
