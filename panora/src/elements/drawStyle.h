#pragma once
// GL state the element types' draw functions share.
#include <stdint.h>

typedef struct ELEMENT_ATTR_STRUCT ELEMENT_ATTR_STRUCT;
typedef struct ELEMENT_STRUCT ELEMENT_STRUCT;

// Whether an element gets the editor's selection outline: selected and
// not drawn in run mode. When it does, the outline's style is set:
// dashed (1, 0xF0F0), 1 pixel, red.
bool selectionShown(int selected, const ELEMENT_ATTR_STRUCT* attr);

// The attribute block's line width through zuLineWidth. A width below 1
// (a thin width truncated to 0, or a negative one an action set) draws
// 1 pixel wide, as GL draws any thin aliased line: GL refuses widths of 0
// and below and would keep the previous width.
void useLineWidth(int8_t width);

// Turns the current GL matrix about z by the first float of the bound value
// of each rotate action of the element, in degrees, in list order.
void turnByRotateActions(const ELEMENT_STRUCT* element);
