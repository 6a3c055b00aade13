// Constant Data: each variable holds the number or text of its VALUE
// parameter, read again in every cycle.
#include "sources/builtinDrivers.h"
#include "sources/pxdFunctions.h"
#include "sources/valueConvert.h"

extern "C" {

int pxdConstVarInfo(DD_DATA_TYPE_STRUCT* source)
{
    pxdInit(source, "Constant Data", 2, 0);
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "VALUE");
    return 0;
}

int pxdConstVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source)
{
    if (!variable)
        return -1;
    const char* text = pxiSlotText(variable->para, 0);
    if (!text)
        return -1;
    pxiTextToValue(variable->value, variable->type, text, PX_VALUE_STRING_BYTES, 10);
    return 0;
}

} // extern "C"
