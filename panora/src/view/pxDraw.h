#pragma once
// Drawing a view in the GL context current on the calling thread: directly
// on the caller's plane, through the view's 1024 x 1024 render texture, or
// into the caller's state without saving anything (the window path is
// pxViewDraw, view/pxWindow.h). Each path checks the handle and the
// context, holds the view's lock while its data thread runs, refreshes the
// clip geometry when the view moved or zoomed, makes the data pass itself
// when the view runs without the thread, and leaves the GL state it saved
// as it was.
#include "view/pxView.h"

extern "C" {

enum { PX_PLANE_TEXTURE = 0, PX_PLANE_RENDER_TEXTURE = 1, PX_PLANE_DIRECT = 2 };

// Mode 0 draws the render texture (rendered again only when the view is
// dirty), 1 renders it again first, 2 draws directly (and then returns 0
// whatever happened). 0, -1, -2, -3 without a GL context.
int pxViewDrawPlane(VIEW_STRUCT* view, int mode);
// The direct path: at the view's position and zoom inside the caller's
// transform, with the background when backgroundMode is set.
int pxViewDrawPlane_Direct(VIEW_STRUCT* view, int mode);
// Into the caller's projection, model-view and viewport as they are; no
// translation, zoom, background or saved attributes.
int pxViewDrawWindow(VIEW_STRUCT* view);

} // extern "C"
