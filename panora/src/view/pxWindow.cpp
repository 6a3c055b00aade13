/*
 * Creates window records, sets up the GL projection and viewport, clears to a view's background
 * colour and routes pointer events to elements. An event in window pixels is turned into drawing
 * units and passed to route. route picks an element on a press or a release and hands each event
 * to that element's input actions. The pick walks the list in order, descending into groups, and
 * keeps the last eligible element hit, so later elements and a group itself override its members.
 * The view's own pick state is kept under its lock; a process-wide one serves lists given without
 * a view.
 */
#include "view/pxWindow.h"

#include "actions/actionInput.h"
#include "util/alloc.h"
#include "view/pickTest.h"

#include <GL/gl.h>

namespace {

// Only these two codes trigger a pick; any other event code just goes to the element already
// picked.
enum { EVENT_PRESS = 0, EVENT_RELEASE = 1 };

int checkWindow(const WINDOW_STRUCT* window)
{
    if (!window)
        return PX_ERR_NULL;
    return window->magic == PX_MAGIC_WINDOW ? PX_OK : PX_ERR_MAGIC;
}

// With nothing picked, the event is dropped.
void deliver(int event, int button, ELEMENT_STRUCT* element, float x, float y)
{
    if (element)
        doActionInput(event, button, element, x, y);
}

bool hasMouseAction(const ELEMENT_STRUCT& element, bool hidden)
{
    for (const ACTION_STRUCT* action = element.actions; action; action = action->next)
        if (action->type == ACTION_MOUSE && (!hidden || action->mouseHiddenActive))
            return true;
    return false;
}

// A hit counts for an element with a mouse action; once an action has hidden
// it, only for a mouse action that stays active while hidden (a segment-picked
// element counts whatever its visibility).
bool eligible(const ELEMENT_STRUCT& element)
{
    // An element counts as hidden only when its visibility was set explicitly to off and it is not
    // segment-picked (pickMode 1).
    const bool hidden = element.pickMode != 1 && !element.attr.visible && element.attr.visibleSet;
    return hasMouseAction(element, hidden);
}

bool hitsRun(ELEMENT_STRUCT& element, float x, float y, float zoom)
{
    const float* m = element.pickMatrix;
    // A custom pick function gets the point mapped through the pick matrix into the element's own
    // frame.
    if (element.pick)
        return element.pick(&element, m[0] * x + m[1] * y - m[2], m[3] * x + m[4] * y - m[5]) != 0;
    if (element.pickMode == 0) {
        const float* b = element.box;
        // The box corners are mapped by the matrix and compared on each axis, e.g. m {1,0,5,
        // 0,1,3} and box {0,0,10,10} hit for x 5..15 and y 3..13.
        return m[0] * b[0] + m[1] * b[1] + m[2] <= x && x <= m[0] * b[2] + m[1] * b[3] + m[2] &&
               m[3] * b[0] + m[4] * b[1] + m[5] <= y && y <= m[3] * b[2] + m[4] * b[3] + m[5];
    }
    if (element.pickMode == 1)
        return pxiSegmentHit(element.pickLine, x, y, zoom);
    // Pick modes other than 0 and 1, without a pick function, never hit.
    return false;
}

// The routing shared by the view's pick state and the process-wide one.
void route(ELEMENT_STRUCT* list, ELEMENT_STRUCT*& picked, int64_t& oldEvent, int event, int button, float x,
           float y, float zoom)
{
    if (event == EVENT_PRESS) {
        // Only the first press after another event picks, so a run of presses keeps delivering to
        // the element picked at its start.
        if (oldEvent != EVENT_PRESS) {
            picked = pxiPickElementRun(list, x, y, zoom);
            oldEvent = EVENT_PRESS;
        }
        deliver(event, button, picked, x, y);
        return;
    }
    // A release goes to the element that got the press before the pick is redone at the release
    // point.
    deliver(event, button, picked, x, y);
    if (event == EVENT_RELEASE && oldEvent != EVENT_RELEASE) {
        picked = pxiPickElementRun(list, x, y, zoom);
        oldEvent = EVENT_RELEASE;
    }
}

} // namespace

extern "C" {

WINDOW_STRUCT* pxWindowCreate(void)
{
    auto* window = static_cast<WINDOW_STRUCT*>(pxiAlloc(sizeof(WINDOW_STRUCT)));
    if (!window)
        return nullptr;
    window->magic = PX_MAGIC_WINDOW;
    // Zoom starts at 1 because pxViewEvent divides by it.
    window->param.zoom = 1.0f;
    return window;
}

int pxdSetViewport(int width, int height)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Origin at the bottom left, one unit per pixel.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    // One pixel less than the window each way, as views have always been
    // laid out; a window of no size gets an empty viewport.
    glViewport(0, 0, width > 1 ? width - 1 : 0, height > 1 ? height - 1 : 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return 0;
}

int pxWindowInit(WINDOW_STRUCT* window, int width, int height)
{
    const int result = checkWindow(window);
    if (result != PX_OK)
        return result;
    glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
    pxdSetViewport(width, height);
    // glFinish waits until the projection and viewport commands have been carried out before the
    // rest of the state is set.
    glFinish();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    window->width = width;
    window->height = height;
    return PX_OK;
}

int pxWindowClear(WINDOW_STRUCT* window, VIEW_STRUCT* view)
{
    // NULL is tested before magic, so either NULL gives -1 and any wrong magic, window or view,
    // gives -2.
    if (!window || !view)
        return PX_ERR_NULL;
    if (checkWindow(window) != PX_OK || pxiCheckView(view) != PX_OK)
        return PX_ERR_MAGIC;
    // The background is cleared with alpha 0.
    glClearColor(view->header.r, view->header.g, view->header.b, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return PX_OK;
}

int pxViewEvent(WINDOW_STRUCT* window, VIEW_STRUCT* view, int button, int event, float x, float y)
{
    if (!window || !view)
        return PX_ERR_NULL;
    if (checkWindow(window) != PX_OK || pxiCheckView(view) != PX_OK)
        return PX_ERR_MAGIC;
    // Stopped views reject events with -3 before any pick.
    if (view->state.load() == PX_STOPPED)
        return PX_ERR_STATE;
    const float zoom = window->param.zoom;
    // Window pixels to drawing units, with y flipped: posX 100, zoom 2 and x 300 give 100 plus
    // header.x; with height 600, y 100 and posY 50, y becomes 225 plus header.y.
    const float viewX = (x - float(view->posX)) / zoom + view->header.x;
    const float viewY = (float(window->height) - y - float(view->posY)) / zoom + view->header.y;
    // This always returns 0 once the checks pass.
    return pxiViewPickElementRun(view, event, button, viewX, viewY, zoom);
}

int pxiViewPickElementRun(VIEW_STRUCT* view, int event, int button, float x, float y, float zoom)
{
    if (pxiCheckView(view) != PX_OK)
        return 0;
    PxViewLock lock(view);
    route(view->elements, view->picked, view->oldEvent, event, button, x, y, zoom);
    return 0;
}

int pxieViewPickElementRun(ELEMENT_STRUCT* list, int event, int button, float x, float y, float zoom)
{
    // These statics are shared by every caller in the process; oldEvent starts at -1, so the first
    // press picks.
    static ELEMENT_STRUCT* picked = nullptr;
    static int64_t oldEvent = -1;
    route(list, picked, oldEvent, event, button, x, y, zoom);
    return 0;
}

ELEMENT_STRUCT* pxiPickElementRun(ELEMENT_STRUCT* list, float x, float y, float zoom)
{
    ELEMENT_STRUCT* result = nullptr;
    for (ELEMENT_STRUCT* element = list; element; element = element->next) {
        if (element->type == ELEMENT_GROUP) {
            // A group's members are tested with the point shifted by the group's translation
            // (pickMatrix[2] and [5]).
            if (ELEMENT_STRUCT* member =
                    pxiPickElementRun(element->children, x - element->pickMatrix[2], y - element->pickMatrix[5], zoom))
                result = member;
        }
        // The group itself is tested after its members, so an eligible group hit replaces the
        // member found.
        if (hitsRun(*element, x, y, zoom) && eligible(*element))
            result = element;
    }
    return result;
}

} // extern "C"
