// Data-source and variable queries for an editing host.
#include "view/pxQuery.h"

#include "sources/dataType.h"
#include "view/recordArray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "libPxd<name>.so": shared by every caller, overwritten by each call.
char libraryName[128];

// Not found is marked by the pointer value -1, not by null, so callers must compare against this
// value.
DD_DATA_TYPE_STRUCT* noSource()
{
    return reinterpret_cast<DD_DATA_TYPE_STRUCT*>(static_cast<intptr_t>(-1));
}

// A null variable gives PX_ERR_NULL and an out-of-range index gives PX_ERR_MAGIC. Example: with
// nPara 4 but only 3 slots allocated, index 3 is rejected.
int checkSlot(const VARIABLE_STRUCT* variable, int index)
{
    if (!variable)
        return PX_ERR_NULL;
    // Within the slots in use and the slots the array really has.
    return index < 0 || index >= variable->nPara || index >= pxiParameterCount(variable->para) ? PX_ERR_MAGIC
                                                                                             : PX_OK;
}

} // namespace

extern "C" {

DD_DATA_TYPE_STRUCT** pxDataSourceGetAll(VIEW_STRUCT* view, int* count)
{
    // An invalid view reports a count of 0 and returns null.
    if (pxiCheckView(view) != PX_OK) {
        if (count)
            *count = 0;
        return nullptr;
    }
    return pxiRecordArray(view->dataSources, count);
}

const char* pxDataSourceName(DD_DATA_TYPE_STRUCT* source)
{
    return source ? source->name : nullptr;
}

const char* pxDataSourceLibName(DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return nullptr;
    // The name is cut to what the buffer holds (at most 127 characters).
    const int length = static_cast<int>(strnlen(source->libName, sizeof source->libName));
    // Example: libName "abc" gives "libPxdabc.so". strnlen is bounded by the field size, so a
    // libName without a terminator still stops at the end of its field.
    std::snprintf(libraryName, sizeof libraryName, "libPxd%.*s.so", length, source->libName);
    return libraryName;
}

int pxDataSourceType(DD_DATA_TYPE_STRUCT* source)
{
    return source ? source->type : PX_ERR_NULL;
}

VARIABLE_STRUCT** pxVarGetAll(DD_DATA_TYPE_STRUCT* source, int* count)
{
    if (!source) {
        if (count)
            *count = 0;
        return nullptr;
    }
    return pxiRecordArray(source->var, count);
}

const char* pxVarName(VARIABLE_STRUCT* variable)
{
    return variable ? variable->name : nullptr;
}

int pxVarType(VARIABLE_STRUCT* variable)
{
    return variable ? variable->type : PX_ERR_NULL;
}

DD_DATA_TYPE_STRUCT* pxVarSource(VIEW_STRUCT* view, const char* name)
{
    // A bad view or a null name gives the -1 sentinel, the same as a name that is not found.
    if (pxiCheckView(view) != PX_OK || !name)
        return noSource();
    // Sources and their variables are searched in list order, and the first source holding the
    // name wins. The comparison is bounded by the size of the name field.
    for (DD_DATA_TYPE_STRUCT* source = view->dataSources; source; source = source->next)
        for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
            if (std::strncmp(variable->name, name, sizeof variable->name) == 0)
                return source;
    return noSource();
}

int pxVarReadWrite(VARIABLE_STRUCT* variable)
{
    return variable ? variable->readWrite : PX_ERR_NULL;
}

int pxVarSetPara(VARIABLE_STRUCT* variable, int index, int value, const char* text)
{
    const int result = checkSlot(variable, index);
    if (result != PX_OK)
        return result;
    DD_PARAMETER_STRUCT& slot = variable->para[index];
    slot.value = value;
    // Text is copied only when both buffers exist and the size is positive. snprintf cuts it to
    // size - 1 characters and terminates it. Example: size 4 with "hello" stores "hel".
    if (text && slot.text && slot.size > 0)
        std::snprintf(slot.text, static_cast<size_t>(slot.size), "%s", text);
    return PX_OK;
}

int pxVarGetPara(VARIABLE_STRUCT* variable, int index, int* value, char* text)
{
    const int result = checkSlot(variable, index);
    if (result != PX_OK)
        return result;
    const DD_PARAMETER_STRUCT& slot = variable->para[index];
    if (value)
        *value = slot.value;
    if (text && slot.text && slot.size > 0) {
        // At most size - 1 characters are copied, plus a terminator, so the caller's buffer must
        // hold slot.size bytes.
        const size_t length = strnlen(slot.text, static_cast<size_t>(slot.size) - 1);
        std::memcpy(text, slot.text, length);
        text[length] = '\0';
    }
    return PX_OK;
}

void pxFree(void* pointer)
{
    std::free(pointer);
}

} // extern "C"
