/*
 * Creates and frees variable records and links them into lists at a caller-held head. Creation
 * draws the record, and its parameter slots when asked for any, from pxiAlloc, so the record
 * starts zero-filled. The four list functions hand the same head straight to pxlist.
 */
#include "sources/dataType.h"

#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"

#include <atomic>
#include <cstdlib>

namespace {

// Variables ever created; nothing reads it back.
std::atomic<int> variablesCreated{0};

} // namespace

extern "C" {

VARIABLE_STRUCT* createVariable(int n)
{
    auto* variable = static_cast<VARIABLE_STRUCT*>(pxiAlloc(sizeof(VARIABLE_STRUCT)));
    // With n of zero or less no slot array is made and nPara is 0. If the slot array cannot be
    // made, the record is freed, so the caller gets either a whole variable or NULL.
    if (variable && n > 0) {
        variable->para = pxiCreateParameters(n);
        if (!variable->para) {
            std::free(variable);
            variable = nullptr;
        }
    }
    if (!variable) {
        logMsg(PX_LOG_ERROR, "createVariable: out of memory\n");
        return nullptr;
    }
    variable->nPara = n > 0 ? n : 0;
    variablesCreated.fetch_add(1, std::memory_order_relaxed);
    return variable;
}

// A NULL variable does nothing and returns 0. The record goes through pxlist::cut with the head
// before its slots, its value buffer and the record itself are freed.
int delVariable(VARIABLE_STRUCT** head, VARIABLE_STRUCT* variable)
{
    if (!variable)
        return 0;
    pxlist::cut(variable, head);
    pxiFreeParameters(variable->para);
    std::free(variable->value);
    std::free(variable);
    return 0;
}

int appendVariable(VARIABLE_STRUCT** head, VARIABLE_STRUCT* variable)
{
    return pxlist::append(head, variable);
}

int variableInsertBefore(VARIABLE_STRUCT* variable, VARIABLE_STRUCT* reference, VARIABLE_STRUCT** head)
{
    return pxlist::insertBefore(variable, reference, head);
}

int variableInsertAfter(VARIABLE_STRUCT* variable, VARIABLE_STRUCT* reference, VARIABLE_STRUCT** head)
{
    return pxlist::insertAfter(variable, reference, head);
}

} // extern "C"
