// Values of a running view's variables by name.
#include "view/pxObj.h"

#include "sources/dataType.h"
#include "sources/valueConvert.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// The checks every variable call makes, in their order.
int checkCall(const VIEW_STRUCT* view, const char* name, const void* valueOrBuffer)
{
    // The view is checked first, then the name, then the value, so a call with several faults
    // reports the first in this order: -1, -2, -3, then -4, then -5.
    const int result = pxiCheckRunningView(view);
    if (result != PX_OK)
        return result;
    if (!name)
        return PX_ERR_NAME;
    return valueOrBuffer ? PX_OK : PX_ERR_VALUE;
}

// The checks, then `work` on the variable under the view's lock; `missing`
// when the view has no variable of that name.
template <class Work>
int withVariable(VIEW_STRUCT* view, const char* name, const void* valueOrBuffer, int missing, Work work)
{
    const int result = checkCall(view, name, valueOrBuffer);
    if (result != PX_OK)
        return result;
    // The lookup and the work on the value happen inside one lock, which is real only while the
    // data thread runs.
    PxViewLock lock(view);
    VARIABLE_STRUCT* variable = pxiFindVariable(view, name);
    return variable ? work(*variable) : missing;
}

} // namespace

VARIABLE_STRUCT* pxiFindVariable(VIEW_STRUCT* view, const char* name)
{
    auto* variable = static_cast<VARIABLE_STRUCT*>(mpiHashSearchAscii(view->varHash, name));
    // A name present in the hash whose value buffer is NULL counts as absent, so callers get their
    // missing code.
    return variable && variable->value ? variable : nullptr;
}

void pxiValueText(const VARIABLE_STRUCT* variable, char* buffer)
{
    constexpr size_t size = PX_VALUE_STRING_BYTES;
    const void* value = variable->value;
    switch (variable->type) {
    case PX_VALUE_FLOAT:
    case PX_VALUE_DOUBLE:
        // In C form whatever the host's locale.
        pxiStoreDouble(buffer, PX_VALUE_STRING, pxiValueToDouble(value, variable->type));
        break;
    case PX_VALUE_INT8:
        std::snprintf(buffer, size, "%d", pxiGet<int8_t>(value));
        break;
    case PX_VALUE_UINT8:
        // uint8_t and uint16_t promote to int, so %d prints them unsigned, e.g. 200 as "200".
        std::snprintf(buffer, size, "%d", pxiGet<uint8_t>(value));
        break;
    case PX_VALUE_INT16:
        std::snprintf(buffer, size, "%d", pxiGet<int16_t>(value));
        break;
    case PX_VALUE_UINT16:
        std::snprintf(buffer, size, "%d", pxiGet<uint16_t>(value));
        break;
    case PX_VALUE_INT32:
    case PX_VALUE_UINT32:
        std::snprintf(buffer, size, "%d", pxiGet<int32_t>(value));
        break;
    case PX_VALUE_INT64:
    case PX_VALUE_UINT64:
        std::snprintf(buffer, size, "%" PRId64, pxiGet<int64_t>(value));
        break;
    case PX_VALUE_STRING:
        pxValueCopy(buffer, value, PX_VALUE_STRING);
        break;
    // Types not listed here leave the buffer exactly as the caller passed it.
    default:
        break;
    }
}

extern "C" {

int pxVarSet(VIEW_STRUCT* view, const char* name, const void* value)
{
    // An unknown name returns 0 and a write returns 1.
    return withVariable(view, name, value, 0, [value](VARIABLE_STRUCT& variable) {
        // A caller's text may end before 256 bytes: the copy reads no further than its NUL.
        pxValueCopy(variable.value, value, variable.type);
        return 1;
    });
}

int pxVarSetStr(VIEW_STRUCT* view, const char* name, const char* text)
{
    return withVariable(view, name, text, 0, [text](VARIABLE_STRUCT& variable) {
        // The length given counts the NUL, e.g. "42" passes 3.
        pxiTextToValue(variable.value, variable.type, text, std::strlen(text) + 1, 10);
        return 1;
    });
}

int pxVarGetStr(VIEW_STRUCT* view, const char* name, char* buffer)
{
    // An unknown name gives -6 here rather than 0, because 0 is a valid dirty-flag result.
    return withVariable(view, name, buffer, PX_ERR_UNKNOWN, [buffer](VARIABLE_STRUCT& variable) {
        pxiValueText(&variable, buffer);
        const int dirty = variable.dirty;
        // Reading clears the flag, so a second read with no write in between returns 0.
        variable.dirty = 0;
        return dirty;
    });
}

void* pxVarGetAddr(VIEW_STRUCT* view, const char* name)
{
    // The same order of checks as the other calls, minus the value check; every failure gives
    // NULL.
    if (pxiCheckRunningView(view) != PX_OK || !name)
        return nullptr;
    // The lock covers only the lookup; the caller then uses the returned buffer without it.
    PxViewLock lock(view);
    VARIABLE_STRUCT* variable = pxiFindVariable(view, name);
    return variable ? variable->value : nullptr;
}

} // extern "C"
