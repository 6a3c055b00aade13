/*
 * Creates, copies, frees and reorders action records, and computes the coefficients of a linear
 * range. Creation sets the defaults and a process-wide id, while deletion unlinks the record first
 * and then frees its threshold lists, snapshots and ring arrays. Copying builds a new record
 * through createAction and copies the stored fields and thresholds, sharing no owned buffer with
 * the source. The list functions forward to the pxlist helpers on the next/prev links.
 */
#include "actions/action.h"

#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Relaxed order suffices: each fetch_add still returns a distinct value, and no other data is
// published through the counter.
std::atomic<int> nextActionId{0};

// Lists the five threshold groups as members, so creation, deletion and copying handle all of them
// in one loop and in the same order.
TH_GROUP ACTION_STRUCT::*const kGroups[] = {&ACTION_STRUCT::thColor, &ACTION_STRUCT::thLineWidth,
                                            &ACTION_STRUCT::thLineStyle, &ACTION_STRUCT::thVisible,
                                            &ACTION_STRUCT::thBlink};

// Frees both sample arrays, but the ring's fields keep their old values, so it only suits records
// about to be freed.
void freeRing(GRAPH_RING& ring)
{
    std::free(ring.y);
    std::free(ring.x);
}

// Appends copies of the stored fields of every threshold of `from`.
bool copyThresholds(const TH_GROUP& from, TH_GROUP& to)
{
    to.min = from.min;
    to.max = from.max;
    // Walks the source list in order and appends each copy, so the copy keeps the band order. If
    // an allocation fails, the copies already appended stay in `to`, and the caller frees them
    // together with the record.
    for (const TH_STRUCT* source = from.list; source; source = source->next) {
        TH_STRUCT* copy = createTh();
        if (!copy)
            return false;
        copy->low = source->low;
        copy->high = source->high;
        copy->value = source->value;
        copy->r = source->r;
        copy->g = source->g;
        copy->b = source->b;
        // The stipple follows from the value and the XML stroke id must
        // survive a copy, or a copied line-style band draws nothing.
        copy->strokeStyleId = source->strokeStyleId;
        copy->stippleFactor = source->stippleFactor;
        copy->stipplePattern = source->stipplePattern;
        appendTh(&to.list, copy);
    }
    return true;
}

} // namespace

extern "C" {

ACTION_STRUCT* createAction(void)
{
    auto* action = static_cast<ACTION_STRUCT*>(pxiAlloc(sizeof(ACTION_STRUCT)));
    if (!action) {
        logMsg(PX_LOG_ERROR, "createAction: out of memory\n");
        return nullptr;
    }
    // The range 0..1 onto 0..1 yields a = 0 and b = 1, so the output equals the input.
    action->scale = {0.0f, 1.0f, 0.0f, 1.0f};
    action->scale2 = {0.0f, 1.0f, 0.0f, 1.0f};
    action->filterTime = 1.0f;
    action->mouseInc = 1.0f;
    action->mouseMax = 1.0f;
    action->mouseHiddenActive = 1;
    for (TH_GROUP ACTION_STRUCT::*group : kGroups)
        (action->*group).max = 120.0f;
    // fetch_add returns the previous value, so the first action gets 0, the next gets 1, and so
    // on.
    action->id = nextActionId.fetch_add(1, std::memory_order_relaxed);
    return action;
}

int delAction(ACTION_STRUCT** head, ACTION_STRUCT* action)
{
    if (!action)
        return 0;
    // Unlinking comes first so the list never holds a freed record.
    pxlist::cut(action, head);
    for (TH_GROUP ACTION_STRUCT::*group : kGroups)
        pxlist::removeAll(&(action->*group).list, delTh);
    // Freeing a null pointer does nothing, so an action that never got snapshots or ring arrays
    // frees without trouble.
    std::free(action->snapshot);
    std::free(action->snapshot2);
    freeRing(action->ring);
    freeRing(action->ring2);
    std::free(action);
    return 0;
}

ACTION_STRUCT* actionCopy(ACTION_STRUCT* action)
{
    if (!action)
        return nullptr;
    ACTION_STRUCT* copy = createAction();
    if (!copy)
        return nullptr;
    // The copy keeps the source's id, even though createAction drew a new number for it.
    copy->id = action->id;
    copy->type = action->type;
    // Fixed-size arrays are copied whole, bytes after the terminator included.
    std::memcpy(copy->varName, action->varName, sizeof copy->varName);
    std::memcpy(copy->varName2, action->varName2, sizeof copy->varName2);
    copy->scale = action->scale;
    copy->limit = action->limit;
    copy->scale2 = action->scale2;
    copy->noThreshold = action->noThreshold;
    copy->visibleValue = action->visibleValue;
    copy->mouseHiddenActive = action->mouseHiddenActive;
    copy->pivot = action->pivot;
    std::memcpy(copy->format, action->format, sizeof copy->format);
    copy->mouseButton = action->mouseButton;
    copy->mouseAction = action->mouseAction;
    copy->mouseMode = action->mouseMode;
    copy->mouseNoLoop = action->mouseNoLoop;
    copy->mouseInc = action->mouseInc;
    copy->mouseMin = action->mouseMin;
    copy->mouseMax = action->mouseMax;
    std::memcpy(copy->polyline, action->polyline, sizeof copy->polyline);
    copy->filter = action->filter;
    copy->filterTime = action->filterTime;
    copy->a = action->a;
    copy->b = action->b;
    copy->a2 = action->a2;
    copy->b2 = action->b2;
    // Run fields such as value, the snapshots and the rings are left as createAction set them.
    // Copying those owned pointers would let both records free the same buffers.
    for (TH_GROUP ACTION_STRUCT::*group : kGroups) {
        if (!copyThresholds(action->*group, copy->*group)) {
            // The copy was never linked, so no head is given, and this call frees the thresholds
            // copied so far.
            delAction(nullptr, copy);
            return nullptr;
        }
    }
    return copy;
}

int appendAction(ACTION_STRUCT** head, ACTION_STRUCT* action)
{
    return pxlist::append(head, action);
}

int actionInsertBefore(ACTION_STRUCT* action, ACTION_STRUCT* reference, ACTION_STRUCT** head)
{
    return pxlist::insertBefore(action, reference, head);
}

int actionInsertAfter(ACTION_STRUCT* action, ACTION_STRUCT* reference, ACTION_STRUCT** head)
{
    return pxlist::insertAfter(action, reference, head);
}

int actionCut(ACTION_STRUCT* action, ACTION_STRUCT** head)
{
    return pxlist::cut(action, head);
}

int actionDown(ACTION_STRUCT* action, ACTION_STRUCT** head)
{
    return pxlist::moveDown(action, head);
}

int actionUp(ACTION_STRUCT* action, ACTION_STRUCT** head)
{
    return pxlist::moveUp(action, head);
}

int getAB(float* a, float* b, float x0, float y0, float x1, float y1)
{
    if (!a || !b)
        return -1;
    // A vertical line has no slope, so the identity mapping is used instead.
    if (x0 == x1) {
        *a = 0.0f;
        *b = 1.0f;
        return 0;
    }
    // For example, (0, 1) and (2, 5) give slope (1 - 5) / (0 - 2) = 2 and a = 1 - 2 * 0 = 1, so y
    // = 1 + 2x.
    const float slope = (y0 - y1) / (x0 - x1);
    *b = slope;
    *a = y0 - slope * x0;
    return 0;
}

} // extern "C"
