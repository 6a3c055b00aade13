#pragma once
// The render traversal: draws an element list with immediate-mode OpenGL in
// the current context. In run mode each element's actions run first; group
// members inherit what actions set on their group; elements blink on eight
// process-wide clocks; each element may get its own depth range; line
// widths may follow the projection; group members are clipped by a scissor
// rectangle or by the stencil buffer. Also the scissor finder that computes
// the clip geometry of clipping groups, the conversion of drawing units to
// window pixels, a colour index lookup and the GL error printer.
//
// The blink clocks, depth offset, line scale and colour index table are
// process-wide without a lock: views are drawn from one thread.
#include "elements/element.h"

#include <stdint.h>

extern "C" {

// Built by each draw path and handed down the traversal unchanged.
struct RENDER_PARAM_STRUCT {
    float zoom;             // the draw's zoom (1.0 on the plane and texture paths)
    int32_t scissorType;    // 1: clip groups with glScissor; any other value: the stencil buffer
    int32_t useDepthBuffer; // non-zero: every element gets its own depth range
    int32_t useLineScaling; // non-zero: line widths follow the projection
};

// Draws the list. parentAttr is the enclosing group's attribute block (NULL
// at the top level, where the blink clocks advance, the depth offset
// restarts and the line scale is set); runMode the view's state (0 draws
// the definition as it stands, actions not run, invisible elements too);
// clipEnabled 0 lets a stopped traversal show scissor outlines instead of
// clipping; stencilLevel the number of clipping groups above. Returns 0.
int drawUserElements(ELEMENT_STRUCT* list, ELEMENT_ATTR_STRUCT* parentAttr, int runMode, int halt, int clipEnabled,
                     RENDER_PARAM_STRUCT* params, int stencilLevel);

// 1 for the element types that draw themselves from their own record and
// style (every type but the group, the scissor and codes without a type).
int pxiIsPlainType(int type);

// Clip geometry of every group with a scissor member (at any depth): clipOn,
// the clip rectangle in window pixels for a view drawn at screen (x0, y0)
// from drawing origin (ox, oy) at `zoom`, and the clip quad's corners in
// the group's frame. Returns 0.
int pxiFindScissor(ELEMENT_STRUCT* list, float x0, float y0, float ox, float oy, float zoom);
// An older form that measures each clipping group through the current GL
// matrices (and prints the group's geometry); no draw path uses it.
int pxiFindScissor_New(ELEMENT_STRUCT* list, float x0, float y0, float ox, float oy, float zoom);
// outX = (px - ox) x zoom + x0, outY = (py - oy) x zoom + y0. Returns 0.
int pxiDraw2screenpix(float* outX, float* outY, float x0, float y0, float ox, float oy, float zoom, float px,
                      float py);

// Colour index lookup in a table of 21 x 21 x 21 indices (a zero table
// until one is set; NULL brings that back). No draw path uses it.
int setRgbColorIndex(uint32_t* table);
// The index of (r, g, b), each component held within 0..1.
uint32_t getFastRGBcolor(float r, float g, float b);

// Prints one line per pending GL error and clears them. Returns 0.
int checkError(void);

} // extern "C"
