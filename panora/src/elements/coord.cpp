/*
 * Creates, links, frees and copies point lists. Each new point takes its id from a process-wide
 * atomic counter. Linking and unlinking go through pxlist.
 */
#include "elements/coord.h"

#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"

#include <atomic>

namespace {

std::atomic<int> nextPointId{0};

} // namespace

extern "C" {

COORD_STRUCT* createCoord(void)
{
    auto* point = static_cast<COORD_STRUCT*>(pxiAlloc(sizeof(COORD_STRUCT)));
    if (!point) {
        logMsg(PX_LOG_ERROR, "createCoord: out of memory\n");
        return nullptr;
    }
    // fetch_add gives each caller a distinct id, even across threads.
    point->id = nextPointId.fetch_add(1, std::memory_order_relaxed);
    return point;
}

int appendCoord(COORD_STRUCT** head, COORD_STRUCT* point)
{
    return pxlist::append(head, point);
}

int delCoord(COORD_STRUCT** head, COORD_STRUCT* point)
{
    return pxlist::removeAndFree(head, point);
}

} // extern "C"

void coordDeleteAll(COORD_STRUCT** head)
{
    pxlist::removeAll(head, delCoord);
}

int coordCopyList(const COORD_STRUCT* source, COORD_STRUCT** copy)
{
    if (!copy)
        return -1;
    // Copies keep the source ids.
    CoordTail tail(copy);
    for (const COORD_STRUCT* point = source; point; point = point->next) {
        auto* twin = static_cast<COORD_STRUCT*>(pxiDuplicate(point, sizeof(COORD_STRUCT)));
        if (!twin) {
            logMsg(PX_LOG_ERROR, "createCoord: out of memory\n");
            // Frees the partial copy, so *copy ends up empty.
            coordDeleteAll(copy);
            return -1;
        }
        tail.append(twin);
    }
    return 0;
}

