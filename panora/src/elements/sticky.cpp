/*
 * Keeps the editor's grab handles in linked lists and turns pointer drags on them into new
 * coordinates for an element's points. Element types build their handle lists with stickyAppendBox
 * or stickyAppendNew, and findSticky hit-tests them. editGeometry drives an edit in phases: begin
 * copies the type record and stores the handle positions in element->handleStart, each drag calls
 * the type's mapping function, which maps each point through resizeMoveElement against those start
 * positions, and end frees the copy. Shift and control are module-wide atomics that setShift and
 * setCtrl write and every later resizeMoveElement call reads.
 */
#include "elements/sticky.h"

#include "elements/element.h"
#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

// Process-wide modifier states, nonzero while held; only relaxed loads and stores are used, as no
// other data is ordered with them.
std::atomic<int> shift_pressed{0};
std::atomic<int> ctrl_pressed{0};

// In pixels at zoom 1; findSticky divides it by the zoom, so at zoom 2 the grab square reaches 2
// view units each way.
constexpr float kBoxHandleHalfSize = 4.0f;

// A scale factor this small would collapse the shape: the coordinate is kept.
bool tiny(float factor)
{
    // Compared in double with both bounds inclusive, so a factor of exactly 0.001 or -0.001 counts
    // as tiny.
    const double f = factor;
    return f >= -0.001 && f <= 0.001;
}

// (pointer - anchor) / (start - anchor), or 1 when the start lies on the anchor.
float factor(float pointer, float start, float anchor)
{
    // Example: pointer 30, start 20, anchor 10 give (30 - 10) / (20 - 10) = 2, so the drag doubled
    // the handle's distance from the anchor.
    const float span = start - anchor;
    return span == 0.0f ? 1.0f : (pointer - anchor) / span;
}

} // namespace

extern "C" {

// The memory comes back uninitialised; stickyNew is what fills every field.
STICKY_STRUCT* createSticky(void)
{
    auto* handle = static_cast<STICKY_STRUCT*>(pxiAlloc(sizeof(STICKY_STRUCT)));
    if (!handle)
        logMsg(PX_LOG_ERROR, "createSticky: out of memory\n");
    return handle;
}

int appendSticky(STICKY_STRUCT** head, STICKY_STRUCT* handle)
{
    return pxlist::append(head, handle);
}

int delSticky(STICKY_STRUCT** head, STICKY_STRUCT* handle)
{
    return pxlist::removeAndFree(head, handle);
}

// Linear walk; with duplicate ids only the first is found.
STICKY_STRUCT* getSticky(STICKY_STRUCT* first, int id)
{
    for (STICKY_STRUCT* handle = first; handle; handle = handle->next)
        if (handle->id == id)
            return handle;
    return nullptr;
}

// Only resize, move and text kinds are tested; handles of other kinds keep their hit flag
// untouched. Handles after the first hit are not visited, so they keep hit values from an earlier
// pass. Edges are exclusive: a point exactly on a square's side misses.
int findSticky(STICKY_STRUCT* first, float px, float py, float zoom)
{
    for (STICKY_STRUCT* handle = first; handle; handle = handle->next) {
        if (handle->kind != STICKY_RESIZE && handle->kind != STICKY_MOVE && handle->kind != STICKY_TEXT)
            continue;
        const float hx = handle->dx / zoom, hy = handle->dy / zoom;
        if (handle->x - hx < px && px < handle->x + hx && handle->y - hy < py && py < handle->y + hy) {
            handle->hit = 1;
            return handle->id;
        }
        handle->hit = 0;
    }
    return 0;
}

int setShift(int state)
{
    shift_pressed.store(state, std::memory_order_relaxed);
    return 0;
}

int setCtrl(int state)
{
    ctrl_pressed.store(state, std::memory_order_relaxed);
    return 0;
}

// hs is indexed by handle id, so positions for ids 0 to 9 must have been stored, as editGeometry's
// begin phase does, before any drag. Codes 9 to 16 and shifted handle drags anchor at hs[9], the
// centre at edit start. Unknown codes write nothing and still return 0.
int resizeMoveElement(ELEMENT_STRUCT* element, int code, float* x, float* y, float mx, float my, float x0,
                      float y0)
{
    if (!element || !x || !y)
        return -1;
    const STICKY_STRUCT* hs = element->handleStart;
    const bool shift = shift_pressed.load(std::memory_order_relaxed) != 0;
    const bool ctrl = ctrl_pressed.load(std::memory_order_relaxed) != 0;
    // Box handles drag against the opposite handle, or against the centre with shift.
    const STICKY_STRUCT& anchor = code >= 1 && code <= 8 && !shift ? hs[code <= 4 ? code + 4 : code - 4] : hs[9];
    // Opposite handles differ by 4: dragging handle 2 (top middle) anchors at 6 (bottom middle),
    // handle 7 at 3.
    const float ax = anchor.x, ay = anchor.y;

    switch (code) {
    case 1:
    case 3:
    case 5:
    case 7: {
        // Corner drags scale both axes about the anchor. With control the factor of larger
        // magnitude serves both: anchor (0, 0), start corner (10, 10) and pointer (20, 15) give 2
        // and 1.5, both become 2, and point (5, 10) maps to (10, 20).
        float sx = factor(mx, hs[code].x, ax);
        float sy = factor(my, hs[code].y, ay);
        if (ctrl)
            sx = sy = std::fabs(sx) > std::fabs(sy) ? sx : sy;
        // A tiny factor leaves that coordinate with whatever the caller's variable held, not x0.
        if (!tiny(sx))
            *x = sx * (x0 - ax) + ax;
        if (!tiny(sy))
            *y = sy * (y0 - ay) + ay;
        break;
    }
    case 2:
    case 6: {
        // Top and bottom handles change only y; x is reset to its start value, except when the
        // factor is tiny and nothing is written.
        const float sy = factor(my, hs[code].y, ay);
        if (tiny(sy))
            break;
        *x = x0;
        *y = (y0 - ay) * sy + ay;
        break;
    }
    case 4:
    case 8: {
        // Left and right handles change only x, in the same way.
        const float sx = factor(mx, hs[code].x, ax);
        if (tiny(sx))
            break;
        *x = (x0 - ax) * sx + ax;
        *y = y0;
        break;
    }
    // A move translates by the pointer's offset from the centre's start: pointer (15, 20) with
    // centre start (10, 10) shifts every point by (5, 10).
    case EDIT_MOVE:
        *x = mx - hs[9].x + x0;
        *y = my - hs[9].y + y0;
        break;
    case EDIT_WIDTH: {
        // mx is the new width; the old one is the distance between the right and left side
        // handles. Old 20 and new 40 give s = 2, so a point 10 right of the centre ends 20 right
        // of it. A zero old width gives s = 1 and keeps points in place.
        const float span = std::fabs(hs[4].x - hs[8].x);
        const float s = span == 0.0f ? 1.0f : mx / span;
        if (tiny(s))
            break;
        *x = (x0 - ax) * s + ax;
        *y = y0;
        break;
    }
    case EDIT_HEIGHT: {
        // As the width case, with my and the top and bottom handles.
        const float span = std::fabs(hs[2].y - hs[6].y);
        const float s = span == 0.0f ? 1.0f : my / span;
        if (tiny(s))
            break;
        *x = x0;
        *y = (y0 - ay) * s + ay;
        break;
    }
    // Here mx is the factor itself, applied about the centre.
    case EDIT_SCALE_X:
        if (tiny(mx))
            break;
        *x = (x0 - ax) * mx + ax;
        *y = y0;
        break;
    case EDIT_SCALE_Y:
        if (tiny(my))
            break;
        *x = x0;
        *y = my * (y0 - ay) + ay;
        break;
    // Reflects about the vertical line through the centre: with centre x 10, x0 = 15 becomes 5.
    case EDIT_MIRROR_X:
        *x = ax - (x0 - ax);
        *y = y0;
        break;
    case EDIT_MIRROR_Y:
        *x = x0;
        *y = ay - (y0 - ay);
        break;
    case EDIT_ROTATE: {
        // The value in degrees is converted to radians; positive angles turn counter-clockwise
        // about the centre in this y-up frame, so 90 degrees takes an offset (1, 0) to (0, 1).
        // Sine and cosine are taken in double.
        const float angle = static_cast<float>(mx * 0.017453292);
        const double dx = double(x0) - ax, dy = double(y0) - ay;
        const double c = std::cos(double(angle)), s = std::sin(double(angle));
        *x = static_cast<float>(dx * c - dy * s) + ax;
        *y = static_cast<float>(dx * s + dy * c) + ay;
        break;
    }
    default:
        break;
    }
    return 0;
}

} // extern "C"

// Passes delSticky as the per-handle remover, so each node is unlinked and freed as delSticky
// does.
void stickyDeleteAll(STICKY_STRUCT** head)
{
    pxlist::removeAll(head, delSticky);
}

STICKY_STRUCT* stickyNew(int kind, int id, float x, float y, float dx, float dy)
{
    STICKY_STRUCT* handle = createSticky();
    if (!handle)
        return nullptr;
    handle->hit = 0;
    // kind is stored in a uint8_t, so values above 255 wrap.
    handle->kind = static_cast<uint8_t>(kind);
    handle->id = id;
    handle->x = x;
    handle->y = y;
    handle->dx = dx;
    handle->dy = dy;
    handle->next = handle->prev = nullptr;
    return handle;
}

int stickyAppendNew(STICKY_STRUCT** head, int kind, int id, float x, float y, float dx, float dy)
{
    STICKY_STRUCT* handle = stickyNew(kind, id, x, y, dx, dy);
    if (!handle)
        return -1;
    return appendSticky(head, handle);
}

int stickyAppendBox(STICKY_STRUCT** head, float xmin, float ymin, float xmax, float ymax)
{
    // The ids in the header's order; the count 10 passed below must match this array.
    static const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    return stickyAppendBoxIds(head, xmin, ymin, xmax, ymax, boxCentre(xmin, xmax), boxCentre(ymin, ymax), order,
                              10);
}

int stickyAppendBoxIds(STICKY_STRUCT** head, float xmin, float ymin, float xmax, float ymax, float cx, float cy,
                       const int* ids, int count)
{
    // layout is indexed by handle id: entry 0 is the outline with the box size in dx, dy, 1 to 8
    // run clockwise from the top-left corner, 9 is the centre.
    const float h = kBoxHandleHalfSize;
    const struct {
        int kind;
        float x, y, dx, dy;
    } layout[10] = {
        {STICKY_OUTLINE, xmin, ymin, xmax - xmin, ymax - ymin},
        {STICKY_RESIZE, xmin, ymax, h, h}, {STICKY_RESIZE, cx, ymax, h, h},
        {STICKY_RESIZE, xmax, ymax, h, h}, {STICKY_RESIZE, xmax, cy, h, h},
        {STICKY_RESIZE, xmax, ymin, h, h}, {STICKY_RESIZE, cx, ymin, h, h},
        {STICKY_RESIZE, xmin, ymin, h, h}, {STICKY_RESIZE, xmin, cy, h, h},
        {STICKY_MOVE, cx, cy, h, h},
    };
    for (int i = 0; i < count; ++i) {
        const int id = ids[i];
        // Ids outside 0 to 9 are skipped silently; a repeated id appends a second handle.
        if (id < 0 || id > 9)
            continue;
        const auto& handle = layout[id];
        if (stickyAppendNew(head, handle.kind, id, handle.x, handle.y, handle.dx, handle.dy) != 0) {
            // Empties the whole list, including handles that were in it before this call.
            stickyDeleteAll(head);
            return -1;
        }
    }
    return 0;
}

float boxCentre(float min, float max)
{
    const float size = max - min;
    // The double constant 0.5 makes the sum form in double before rounding back: 10 and 30 give
    // 20.
    return static_cast<float>(size * 0.5 + min);
}

void elementSetBoxSummary(ELEMENT_STRUCT* element, float xmin, float ymin, float xmax, float ymax)
{
    const float cx = boxCentre(xmin, xmax), cy = boxCentre(ymin, ymax);
    // Position and anchor both sit at the centre; width and height come out negative if max is
    // below min.
    element->pickMode = 0;
    element->box[0] = xmin;
    element->box[1] = ymin;
    element->box[2] = xmax;
    element->box[3] = ymax;
    element->anchorX = element->x = cx;
    element->anchorY = element->y = cy;
    element->width = xmax - xmin;
    element->height = ymax - ymin;
}

// Every phase, unknown ones included, ends by rebuilding the handles through the element's
// setPickSticky slot, so the list passed in may be freed by the time the call returns, as the
// phase-3 calls allow for.
int editGeometry(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase,
                 const EDIT_VALUE_STRUCT* value, PX_MAP_POINTS_FN mapPoints)
{
    if (!element)
        return -1;
    switch (phase) {
    case EDIT_BEGIN:
        // A begin without an end would otherwise lose the earlier copy.
        std::free(element->editBackup);
        // Without a type record, or with size 0, the copy is NULL and later drags change nothing.
        element->editBackup = element->typeRecord && element->typeSize > 0
            ? pxiDuplicate(element->typeRecord, static_cast<size_t>(element->typeSize))
            : nullptr;
        // Only ids 0 to 9 are recorded; arc and point handles (ids from 50 on) are ignored, and
        // slots without a handle keep their old values.
        for (const STICKY_STRUCT* handle = handles; handle; handle = handle->next) {
            if (handle->id >= 0 && handle->id <= 9) {
                element->handleStart[handle->id].x = handle->x;
                element->handleStart[handle->id].y = handle->y;
            }
        }
        break;
    case EDIT_DRAG:
        // Mapping always starts from the copy, so each drag replaces the last one's result instead
        // of adding to it; the pointer is value->x, value->y.
        if (element->editBackup && value && mapPoints)
            mapPoints(element, element->editBackup, code, value->x, value->y);
        break;
    case EDIT_END:
        // free of NULL does nothing, so an end without a begin only clears the field.
        std::free(element->editBackup);
        element->editBackup = nullptr;
        break;
    case EDIT_AT_ONCE:
        // Without an edit slot nothing is edited, but the handles are still rebuilt below.
        if (element->edit) {
            // Every phase rebuilds the handles: the later calls get the list
            // the earlier ones made, not the freed one passed in.
            EDIT_VALUE_STRUCT* argument = const_cast<EDIT_VALUE_STRUCT*>(value);
            element->edit(element, handles, code, EDIT_BEGIN, argument);
            element->edit(element, element->handles, code, EDIT_DRAG, argument);
            element->edit(element, element->handles, code, EDIT_END, argument);
        }
        break;
    default:
        break;
    }
    if (element->setPickSticky)
        element->setPickSticky(element);
    return 0;
}
