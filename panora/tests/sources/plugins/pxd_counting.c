/* A driver plug-in that declares every kind of option (more source
 * parameters than a view file's ten slots) and reports each call of its
 * entry points through the runtime's log service, so a test can read the
 * order in which the runtime calls them. Its variables read the number of
 * Run calls so far; Set reports `changed`. */
#include "sources/pxdDriver.h"

#include <stdio.h>
#include <string.h>

static int runs;

int pxdVersion(void)
{
    return PXD_VERSION;
}

int pxdCountingInfo(DD_DATA_TYPE_STRUCT* source)
{
    char name[8];
    int i;
    source->init(source, "Counting Data", 101, 0);
    source->option(source, 0, PX_OPTION_TEXT, 0, "HOST");
    source->option(source, 0, PX_OPTION_CHOICE, 5, "RATE", "slow", "fast", (const char*)0);
    source->option(source, 0, PX_OPTION_BUTTON, 0, "RESET", "Reset now");
    source->option(source, 0, PX_OPTION_LONGTEXT, 0, "NOTES");
    source->option(source, 0, PX_OPTION_CHOICE, 0, "EMPTY", (const char*)0);
    for (i = 5; i < 12; ++i) {
        snprintf(name, sizeof name, "P%d", i);
        source->option(source, 0, PX_OPTION_TEXT, 0, name);
    }
    source->option(source, 1, PX_OPTION_TEXT, 0, "SCALE");
    source->option(source, 1, PX_OPTION_CHOICE, 0, "UNIT", "m", "ft", (const char*)0);
    source->log("Counting Info\n");
    return 0;
}

int pxdCountingOpen(DD_DATA_TYPE_STRUCT* source)
{
    runs = 0;
    /* The last declared parameter: the runtime must have made its slot. */
    snprintf(source->para[11].text, (size_t)source->para[11].size, "opened");
    source->log("Counting Open %s\n", source->para[0].text);
    return 0;
}

int pxdCountingClose(DD_DATA_TYPE_STRUCT* source)
{
    source->log("Counting Close\n");
    return 0;
}

int pxdCountingRun(DD_DATA_TYPE_STRUCT* source)
{
    ++runs;
    source->log("Counting Run\n");
    return 0;
}

int pxdCountingPostRun(DD_DATA_TYPE_STRUCT* source)
{
    source->log("Counting PostRun\n");
    return 0;
}

int pxdCountingGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source)
{
    double value = runs;
    memcpy(variable->value, &value, sizeof value);
    source->log("Counting Get %s\n", variable->name);
    return 0;
}

int pxdCountingSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous)
{
    double now;
    memcpy(&now, value, sizeof now);
    source->log("Counting Set %s %g changed=%d\n", variable->name, now, variable->changed);
    return 0;
}

int pxdCountingStartView(DD_DATA_TYPE_STRUCT* source)
{
    source->log("Counting StartView\n");
    return 0;
}

int pxdCountingNewData(DD_DATA_TYPE_STRUCT* source)
{
    return 0;
}

int pxdCountingNewVariable(VARIABLE_STRUCT* variable)
{
    return 0;
}

int pxdCountingCallbackData(int index, int value, void* unused, DD_DATA_TYPE_STRUCT* source)
{
    return 0;
}

int pxdCountingCallbackVar(int index, int value, void* unused, VARIABLE_STRUCT* variable)
{
    return 0;
}
