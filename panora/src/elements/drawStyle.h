#pragma once
// GL state the element types' draw functions share.
#include <stdint.h>

// The editor's selection outline: dashed (1, 0xF0F0), 1 pixel, red.
void useSelectionStyle();

// The attribute block's line width through zuLineWidth. A width below 1
// (a thin width truncated to 0, or a negative one an action set) draws
// 1 pixel wide, as GL draws any thin aliased line: GL refuses widths of 0
// and below and would keep the previous width.
void useLineWidth(int8_t width);
