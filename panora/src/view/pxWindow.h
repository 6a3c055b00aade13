#pragma once
// The window handle and pointer input. A window handle carries a window's
// size, the zoom of the last draw into it and its render parameters for
// pxViewDraw, pxObjPick and pxViewEvent. A running view reacts to the
// pointer through its elements' mouse actions: a press picks the topmost
// element under the pointer that has one, and that element receives the
// press, the moves and the release.
//
// Event kinds: 0 press, 1 release, 7 move. Buttons: 0 left, 1 centre, 2 right.
#include "view/elementsRun.h"
#include "view/pxView.h"

#define PX_MAGIC_WINDOW 0x10203041u

extern "C" {

typedef struct WINDOW_STRUCT {
    uint32_t magic;             // private: PX_MAGIC_WINDOW
    int32_t width, height;      // read-only: window size in pixels, set by pxWindowInit
    RENDER_PARAM_STRUCT param;  // read-only: zoom and flags of the last pxViewDraw
} WINDOW_STRUCT;

// A new handle (size 0, zoom 1.0), NULL when out of memory; released with pxFree.
WINDOW_STRUCT* pxWindowCreate(void);
// Sets the window's size and the GL state of a window of that size (see
// pxdSetViewport). 0, -1, -2.
int pxWindowInit(WINDOW_STRUCT* window, int width, int height);
// Clears the colour buffer to the view's background with alpha 0. 0; -1
// when either handle is NULL, -2 when either magic number is wrong.
int pxWindowClear(WINDOW_STRUCT* window, VIEW_STRUCT* view);
// Orthographic projection 0..width by 0..height, viewport one pixel less
// than the window each way, identity model-view. Returns 0.
int pxdSetViewport(int width, int height);

// Delivers a pointer event at window pixel (x, y), origin top left. 0; -1
// for a NULL handle, -2 for a wrong magic number, -3 when the view is stopped.
int pxViewEvent(WINDOW_STRUCT* window, VIEW_STRUCT* view, int button, int event, float x, float y);
// The routing of an event at (x, y) in drawing units: a press picks (unless
// the last pick was a press), the picked element receives the event, a
// release picks again for the moves that follow. Returns 0.
int pxiViewPickElementRun(VIEW_STRUCT* view, int event, int button, float x, float y, float zoom);
// The same routing over a list with process-wide pick state; nothing in the
// runtime calls it. Returns 0.
int pxieViewPickElementRun(ELEMENT_STRUCT* list, int event, int button, float x, float y, float zoom);
// The last element of the list (members before their group) under the
// point that has an eligible mouse action, or NULL.
ELEMENT_STRUCT* pxiPickElementRun(ELEMENT_STRUCT* list, float x, float y, float zoom);

// The draw into a window: the view at window pixel (x, y) at `zoom`, with
// the window's projection; no background. 0, -1, -2, -3 without a GL context.
int pxViewDraw(WINDOW_STRUCT* window, VIEW_STRUCT* view, float x, float y, float zoom);

} // extern "C"
