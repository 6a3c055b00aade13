// Internal Data: variables that only hold what others write into them (the
// host, input actions, calculators). Its Set exists, so defaults are
// written at start; every entry point is a stub. The stubs of the other
// built-in drivers live here too.
#include "sources/builtinDrivers.h"
#include "sources/pxdFunctions.h"

extern "C" {

int pxdIntVarInfo(DD_DATA_TYPE_STRUCT* source)
{
    pxdInit(source, "Internal Data", 5, 0);
    return 0;
}

int pxdStubSource(DD_DATA_TYPE_STRUCT*)
{
    return 0;
}

int pxdStubGet(VARIABLE_STRUCT*, DD_DATA_TYPE_STRUCT*)
{
    return 0;
}

int pxdStubSet(VARIABLE_STRUCT*, DD_DATA_TYPE_STRUCT*, void*, uint64_t)
{
    return 0;
}

int pxdStubNewVariable(VARIABLE_STRUCT*)
{
    return 0;
}

int pxdStubCallbackData(int, int, void*, DD_DATA_TYPE_STRUCT*)
{
    return 0;
}

int pxdStubCallbackVar(int, int, void*, VARIABLE_STRUCT*)
{
    return 0;
}

} // extern "C"
