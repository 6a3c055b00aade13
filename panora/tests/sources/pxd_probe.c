/* A driver plug-in written in C against the runtime's plug-in header, as a
 * plug-in author writes one: the type name "Probe", one source parameter of
 * each kind, one variable parameter, a variable of its own, and Get and Set
 * on double values. It also reports the records' layout as a C compiler
 * lays them out. */
#include "sources/pxdDriver.h"

#include <stddef.h>
#include <string.h>

/* A plug-in compiled as C against the runtime's header, exporting pxdVersion and the Probe entry
   points the runtime looks up by name. Info declares the type entirely through service pointers
   the caller has already placed in the source record: init, option, addVariable and log. Get and
   Set read and write double values and use the source's parameter values set in between. Four
   arrays report each record's field offsets and widths as the C compiler lays them out, so the
   runtime's own build can compare its layout with them. */
int pxdVersion(void)
{
    return PXD_VERSION;
}

int pxdProbeInfo(DD_DATA_TYPE_STRUCT* source)
{
    /* init must come first, because the option calls that follow are counted into the nPara it
       sets up. */
    source->init(source, "Probe Data", 77, 0);
    source->option(source, 0, PX_OPTION_TEXT, 0, "Port");
    /* The choice texts end with a null pointer, cast because a bare 0 passed through varargs would
       not be pointer-sized. */
    source->option(source, 0, PX_OPTION_CHOICE, 0, "Mode", "fast", "slow", (const char*)0);
    source->option(source, 0, PX_OPTION_BUTTON, 0, "Reload", "Load now");
    source->option(source, 1, PX_OPTION_TEXT, 0, "Factor");
    source->addVariable(source, "speed", PX_VALUE_DOUBLE, "2.5");
    /* nPara here is whatever the init and option services counted, 3 for the three source options
       above. */
    source->log("probe described with %d source parameters\n", source->nPara);
    return 0;
}

/* value = factor text x the first source parameter's value */
int pxdProbeGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source)
{
    /* Only the exact text "2.5" sets a factor; any other text leaves it at 0, so the value is 0. */
    double factor = 0;
    if (strcmp(variable->para[0].text, "2.5") == 0)
        factor = 2.5;
    *(double*)variable->value = factor * source->para[0].value;
    return 0;
}

/* The new value is truncated to a 32-bit integer into the second source parameter. changed is 1
   whenever the previous value's bits are nonzero. */
int pxdProbeSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous)
{
    double now;
    memcpy(&now, value, sizeof now);
    source->para[1].value = (int32_t)now;
    variable->changed = (uint8_t)(previous != 0);
    return 0;
}

/* sizeof on the member through a null pointer is never evaluated, so C measures each width itself. */
#define FIELD(type, field) offsetof(type, field), sizeof(((type*)0)->field)

/* offset, width of every field in declaration order, then 0, 0 */
const size_t pxdProbeSourceLayout[] = {
    FIELD(DD_DATA_TYPE_STRUCT, name), FIELD(DD_DATA_TYPE_STRUCT, type), FIELD(DD_DATA_TYPE_STRUCT, para),
    FIELD(DD_DATA_TYPE_STRUCT, data), FIELD(DD_DATA_TYPE_STRUCT, init), FIELD(DD_DATA_TYPE_STRUCT, option),
    FIELD(DD_DATA_TYPE_STRUCT, addVariable), FIELD(DD_DATA_TYPE_STRUCT, deleteAllVariables),
    FIELD(DD_DATA_TYPE_STRUCT, getAllVariables), FIELD(DD_DATA_TYPE_STRUCT, getAllVariablesS),
    FIELD(DD_DATA_TYPE_STRUCT, log), FIELD(DD_DATA_TYPE_STRUCT, var), FIELD(DD_DATA_TYPE_STRUCT, mode),
    FIELD(DD_DATA_TYPE_STRUCT, nPara), FIELD(DD_DATA_TYPE_STRUCT, nVarPara), FIELD(DD_DATA_TYPE_STRUCT, paraOption),
    FIELD(DD_DATA_TYPE_STRUCT, varParaOption), FIELD(DD_DATA_TYPE_STRUCT, libPath), FIELD(DD_DATA_TYPE_STRUCT, libName),
    FIELD(DD_DATA_TYPE_STRUCT, isStatic), FIELD(DD_DATA_TYPE_STRUCT, handle), FIELD(DD_DATA_TYPE_STRUCT, libVersion),
    FIELD(DD_DATA_TYPE_STRUCT, Version), FIELD(DD_DATA_TYPE_STRUCT, Info), FIELD(DD_DATA_TYPE_STRUCT, Open),
    FIELD(DD_DATA_TYPE_STRUCT, Close), FIELD(DD_DATA_TYPE_STRUCT, Run), FIELD(DD_DATA_TYPE_STRUCT, PostRun),
    FIELD(DD_DATA_TYPE_STRUCT, Get), FIELD(DD_DATA_TYPE_STRUCT, Set), FIELD(DD_DATA_TYPE_STRUCT, StartView),
    FIELD(DD_DATA_TYPE_STRUCT, StartViewAll), FIELD(DD_DATA_TYPE_STRUCT, NewData),
    FIELD(DD_DATA_TYPE_STRUCT, NewVariable), FIELD(DD_DATA_TYPE_STRUCT, CallbackData),
    FIELD(DD_DATA_TYPE_STRUCT, CallbackVar), FIELD(DD_DATA_TYPE_STRUCT, prev), FIELD(DD_DATA_TYPE_STRUCT, next),
    0, 0};

/* Listed in the same order as kVariable in the C++ test, which compares the two by index. */
const size_t pxdProbeVariableLayout[] = {
    FIELD(VARIABLE_STRUCT, type), FIELD(VARIABLE_STRUCT, name), FIELD(VARIABLE_STRUCT, para),
    FIELD(VARIABLE_STRUCT, value), FIELD(VARIABLE_STRUCT, changed), FIELD(VARIABLE_STRUCT, data),
    FIELD(VARIABLE_STRUCT, readWrite), FIELD(VARIABLE_STRUCT, nPara), FIELD(VARIABLE_STRUCT, global),
    FIELD(VARIABLE_STRUCT, previous), FIELD(VARIABLE_STRUCT, prev), FIELD(VARIABLE_STRUCT, next),
    FIELD(VARIABLE_STRUCT, defaultValue), FIELD(VARIABLE_STRUCT, dirty), 0, 0};

/* Same pairing and 0, 0 terminator for the parameter record. */
const size_t pxdProbeParameterLayout[] = {FIELD(DD_PARAMETER_STRUCT, value), FIELD(DD_PARAMETER_STRUCT, text),
                                          FIELD(DD_PARAMETER_STRUCT, size), 0, 0};

/* Same pairing and 0, 0 terminator for the option record. */
const size_t pxdProbeOptionLayout[] = {FIELD(DD_OPTION_STRUCT, kind), FIELD(DD_OPTION_STRUCT, name),
                                       FIELD(DD_OPTION_STRUCT, flags), FIELD(DD_OPTION_STRUCT, nChoice),
                                       FIELD(DD_OPTION_STRUCT, choice), 0, 0};
