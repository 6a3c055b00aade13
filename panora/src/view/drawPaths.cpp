// The draw paths of a view: window, direct, texture and the caller's state.
#include "view/pxDraw.h"

#include "sources/runmode.h"
#include "sources/valueConvert.h"
#include "util/apiLinux.h"
#include "view/glLayer.h"
#include "view/pxWindow.h"
#include "view/renderTexture.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Current, point, line, polygon stipple, lighting, depth buffer, stencil
// buffer, viewport and texture.
constexpr GLbitfield kSavedGroups = 0x40D57;

// Every draw path first checks the view record and then that a GL context is current. Without a
// context the draw ends with PX_ERR_STATE before any GL state is touched.
int checkDraw(const VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    return getGlContext() ? PX_OK : PX_ERR_STATE;
}

// The saved attribute groups around a draw.
struct SavedAttributes {
    // Pushes the attribute groups on construction and pops them on destruction, so every return
    // after it restores the caller's state. Declared after the lock, it pops while the lock is
    // still held.
    SavedAttributes() { glPushAttrib(kSavedGroups); }
    ~SavedAttributes() { glPopAttrib(); }
    SavedAttributes(const SavedAttributes&) = delete;
    SavedAttributes& operator=(const SavedAttributes&) = delete;
};

void disableForDraw()
{
    // Turns off the caller's scissor and stencil tests, so clipping comes only from the groups'
    // own scissor or stencil setup.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
}

// Flat fills, source-alpha blending, the view's colour factor.
void planeState(VIEW_STRUCT* view)
{
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    pkSetColorFactor(view->colorFactor[0], view->colorFactor[1], view->colorFactor[2], view->colorFactor[3]);
}

// The zoom comes from the caller. The plane path passes the view's zoom, while the texture and
// window-view paths pass 1.0.
RENDER_PARAM_STRUCT renderParams(const VIEW_STRUCT* view, float zoom)
{
    return RENDER_PARAM_STRUCT{zoom, view->scissorType, view->useDepthBuffer, view->useLineScaling};
}

// The clip geometry follows the view only when it moved or zoomed.
void refreshClipGeometry(VIEW_STRUCT* view, float x0, float y0, float ox, float oy, float zoom)
{
    // A zoom change of 0.01 or less keeps the old geometry: going from 1.0 to 1.005 recomputes
    // nothing, while 1.0 to 1.02 does. The plane, texture and window-view paths pass zoom 1 and a
    // zero screen origin.
    if (view->posX == view->lastPosX && view->posY == view->lastPosY && !(std::fabs(view->zoom - view->lastZoom) > 0.01f))
        return;
    view->lastPosX = view->posX;
    view->lastPosY = view->posY;
    view->lastZoom = view->zoom;
    pxiFindScissor(view->elements, x0, y0, ox, oy, zoom);
}

// A view without its data thread makes its data pass at each draw.
void pollWhenSync(VIEW_STRUCT* view)
{
    // Every caller holds the view's lock here. A view started without its data thread therefore
    // gets new data only as often as it is drawn.
    if (view->state.load() == PX_SYNC)
        fillDP(view->dataSources);
}

void traverse(VIEW_STRUCT* view, RENDER_PARAM_STRUCT& params)
{
    drawUserElements(view->elements, nullptr, view->state.load(), view->halt, 1, &params, 0);
}

// Callback through which pxiRenderIntoTexture fills the texture. Clearing to fully transparent
// lets uncovered parts of the texture show what lies beneath it when drawn.
void renderTextureContent(VIEW_STRUCT* view)
{
    planeState(view);
    RENDER_PARAM_STRUCT params = renderParams(view, 1.0f);
    refreshClipGeometry(view, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    pollWhenSync(view);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    traverse(view, params);
}

int drawTexturePlane(VIEW_STRUCT* view, int mode)
{
    const int result = checkDraw(view);
    if (result != PX_OK)
        return result;
    // Read before the push and the disable, so the caller's depth test is back on for drawing the
    // texture quad itself, while the content renders without it.
    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    PxViewLock lock(view);
    SavedAttributes saved;
    disableForDraw();
    glDisable(GL_DEPTH_TEST);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // PX_PLANE_RENDER_TEXTURE forces a re-render by marking the view dirty. PX_PLANE_TEXTURE
    // re-renders only when the view is already dirty or the context has changed.
    if (mode == PX_PLANE_RENDER_TEXTURE)
        view->dirty = 1;
    // Coming from another context (or none yet), the view renders its
    // texture of this context, dirty or not: it may have changed since.
    if (view->dirty || view->textureContext != getGlContext()) {
        pxiRenderIntoTexture(view, renderTextureContent);
        view->dirty = 0;
    }
    if (depthWasOn)
        glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    // The texture holds the view at zoom 1, so position and zoom apply only to the quad that shows
    // it.
    glTranslatef(float(view->posX), float(view->posY), 0.0f);
    glScalef(view->zoom, view->zoom, 1.0f);
    drawRenderTexture(view);
    glPopMatrix();
    return PX_OK;
}

} // namespace

extern "C" {

// Draws the view into a window at screen (x, y) and zoom, which also become the view's own zoom
// and position. A drawing point px lands at x + (px - header.x) x zoom: with x 100, header.x 10
// and zoom 2, the point 15 lands at 110.
int pxViewDraw(WINDOW_STRUCT* window, VIEW_STRUCT* view, float x, float y, float zoom)
{
    if (!window)
        return PX_ERR_NULL;
    if (window->magic != PX_MAGIC_WINDOW)
        return PX_ERR_MAGIC;
    const int result = checkDraw(view);
    if (result != PX_OK)
        return result;
    PxViewLock lock(view);
    SavedAttributes saved;
    pkSetColorFactor(view->colorFactor[0], view->colorFactor[1], view->colorFactor[2], view->colorFactor[3]);
    disableForDraw();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // The window's projection is set on the pushed projection matrix and popped at the end, which
    // leaves the caller's projection in place and ends in GL_MODELVIEW.
    pxdSetViewport(window->width, window->height);
    view->zoom = zoom;
    view->posX = pxiDoubleToInt32(x);
    view->posY = pxiDoubleToInt32(y);
    window->param = renderParams(view, zoom);
    refreshClipGeometry(view, x, y, view->header.x, view->header.y, zoom);
    pollWhenSync(view);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(zoom, zoom, 1.0f);
    glTranslatef(-view->header.x, -view->header.y, 0.0f);
    traverse(view, window->param);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return PX_OK;
}

// Draws at the view's own position and zoom on top of the current matrices. The depth test follows
// the view's useDepthBuffer setting.
int pxViewDrawPlane_Direct(VIEW_STRUCT* view, int)
{
    const int result = checkDraw(view);
    if (result != PX_OK)
        return result;
    PxViewLock lock(view);
    SavedAttributes saved;
    disableForDraw();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (view->useDepthBuffer)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    planeState(view);
    RENDER_PARAM_STRUCT params = renderParams(view, view->zoom);
    refreshClipGeometry(view, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    pollWhenSync(view);
    glTranslatef(float(view->posX), float(view->posY), 0.0f);
    glScalef(view->zoom, view->zoom, 1.0f);
    // Fills the header rectangle in the header colour at full alpha, under the same transform as
    // the elements. It therefore moves and zooms with them and lies beneath them.
    if (view->backgroundMode) {
        const VIEW_HEADER_STRUCT& h = view->header;
        pkColor4f(h.r, h.g, h.b, 1.0f);
        glBegin(GL_POLYGON);
        glVertex2f(h.x, h.y);
        glVertex2f(h.x, h.y + h.height);
        glVertex2f(h.x + h.width, h.y + h.height);
        glVertex2f(h.x + h.width, h.y);
        glEnd();
    }
    traverse(view, params);
    glPopMatrix();
    return PX_OK;
}

// Any mode other than PX_PLANE_DIRECT, known or not, goes through the texture path.
int pxViewDrawPlane(VIEW_STRUCT* view, int mode)
{
    if (mode == PX_PLANE_DIRECT) {
        pxViewDrawPlane_Direct(view, mode);
        return PX_OK;
    }
    return drawTexturePlane(view, mode);
}

// Pushes no attributes, so the blend, filter, shading and test settings it makes stay in the
// caller's context afterwards, with texture filtering linear and shading flat.
int pxViewDrawWindow(VIEW_STRUCT* view)
{
    const int result = checkDraw(view);
    if (result != PX_OK)
        return result;
    PxViewLock lock(view);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glShadeModel(GL_FLAT);
    pkSetColorFactor(view->colorFactor[0], view->colorFactor[1], view->colorFactor[2], view->colorFactor[3]);
    RENDER_PARAM_STRUCT params = renderParams(view, 1.0f);
    refreshClipGeometry(view, 0.0f, 0.0f, view->header.x, view->header.y, 1.0f);
    pollWhenSync(view);
    glPushMatrix();
    traverse(view, params);
    glPopMatrix();
    return PX_OK;
}

} // extern "C"
