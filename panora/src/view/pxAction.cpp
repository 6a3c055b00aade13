// Action queries for an editing host.
#include "view/pxQuery.h"

#include "view/recordArray.h"

namespace {

// The range a0..a1 onto b0..b1 and the coefficients of that line.
int setScale(ACTION_SCALE& scale, float& a, float& b, float a0, float a1, float b0, float b1)
{
    // Both ranges are stored first. getAB then receives the ends paired as (a0, b0) and (a1, b1),
    // which is not the order the arguments arrive in.
    scale = ACTION_SCALE{a0, a1, b0, b1};
    getAB(&a, &b, a0, b0, a1, b1);
    return PX_OK;
}

// Any output pointer may be null and is then skipped.
int copyScale(const ACTION_SCALE& scale, float* a0, float* a1, float* b0, float* b1)
{
    if (a0)
        *a0 = scale.a0;
    if (a1)
        *a1 = scale.a1;
    if (b0)
        *b0 = scale.b0;
    if (b1)
        *b1 = scale.b1;
    return PX_OK;
}

} // namespace

extern "C" {

ACTION_STRUCT** pxActionGetAll(ELEMENT_STRUCT* element, int* count)
{
    // A null element reports a count of 0 and returns null.
    if (!element) {
        if (count)
            *count = 0;
        return nullptr;
    }
    return pxiRecordArray(element->actions, count);
}

const char* pxActionVar(ACTION_STRUCT* action)
{
    return action ? action->varName : nullptr;
}

const char* pxActionVar2(ACTION_STRUCT* action)
{
    return action ? action->varName2 : nullptr;
}

int pxActionType(ACTION_STRUCT* action)
{
    return action ? action->type : PX_ERR_NULL;
}

int pxActionEnable(ACTION_STRUCT* action, int enable)
{
    if (!action)
        return PX_ERR_NULL;
    // The flag is stored inverted: any non-zero enable clears disabled.
    action->disabled = enable == 0 ? 1 : 0;
    return PX_OK;
}

int pxActionSetScale(ACTION_STRUCT* action, float a0, float a1, float b0, float b1)
{
    // The first pair of scale calls works on scale, a and b, and the second pair on scale2, a2 and
    // b2.
    return action ? setScale(action->scale, action->a, action->b, a0, a1, b0, b1) : PX_ERR_NULL;
}

int pxActionSetScale2(ACTION_STRUCT* action, float a0, float a1, float b0, float b1)
{
    return action ? setScale(action->scale2, action->a2, action->b2, a0, a1, b0, b1) : PX_ERR_NULL;
}

int pxActionGetScale(ACTION_STRUCT* action, float* a0, float* a1, float* b0, float* b1)
{
    return action ? copyScale(action->scale, a0, a1, b0, b1) : PX_ERR_NULL;
}

int pxActionGetScale2(ACTION_STRUCT* action, float* a0, float* a1, float* b0, float* b1)
{
    return action ? copyScale(action->scale2, a0, a1, b0, b1) : PX_ERR_NULL;
}

int pxActionSetColor(ACTION_STRUCT* action, float r, float g, float b)
{
    // Only the head entry of thColor.list is read or written. An empty list fails with
    // PX_ERR_NULL, just as a null action does.
    if (!action || !action->thColor.list)
        return PX_ERR_NULL;
    TH_STRUCT* th = action->thColor.list;
    th->r = r;
    th->g = g;
    th->b = b;
    return PX_OK;
}

int pxActionGetColor(ACTION_STRUCT* action, float* r, float* g, float* b)
{
    if (!action || !action->thColor.list)
        return PX_ERR_NULL;
    const TH_STRUCT* th = action->thColor.list;
    if (r)
        *r = th->r;
    if (g)
        *g = th->g;
    if (b)
        *b = th->b;
    return PX_OK;
}

void pxActionFree(void* pointer)
{
    // The memory is released through pxFree, which calls std::free.
    pxFree(pointer);
}

} // extern "C"
