/*
 * Creates threshold records with a default value and colour, and leaves all list linking over prev
 * and next to the pxlist helpers.
 */
#include "actions/th.h"

#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"


extern "C" {

TH_STRUCT* createTh(void)
{
    auto* threshold = static_cast<TH_STRUCT*>(pxiAlloc(sizeof(TH_STRUCT)));
    if (!threshold) {
        logMsg(PX_LOG_ERROR, "createTh: out of memory\n");
        return nullptr;
    }
    // Only value and colour are set here; every other field keeps what pxiAlloc returned.
    threshold->value = 1;
    threshold->r = 0.5f;
    threshold->g = 1.0f;
    threshold->b = 0.5f;
    return threshold;
}

int delTh(TH_STRUCT** head, TH_STRUCT* threshold)
{
    return pxlist::removeAndFree(head, threshold);
}

int appendTh(TH_STRUCT** head, TH_STRUCT* threshold)
{
    return pxlist::append(head, threshold);
}

int thInsertBefore(TH_STRUCT* threshold, TH_STRUCT* reference, TH_STRUCT** head)
{
    return pxlist::insertBefore(threshold, reference, head);
}

int thInsertAfter(TH_STRUCT* threshold, TH_STRUCT* reference, TH_STRUCT** head)
{
    return pxlist::insertAfter(threshold, reference, head);
}

} // extern "C"
