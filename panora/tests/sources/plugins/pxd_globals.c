/* A driver plug-in in mode 1: each variable of its sources mirrors the
 * plug-in's global of the same name. Globals of several widths, texts of
 * 256 and of 8 bytes. */
#include "sources/pxdDriver.h"

#include <stdint.h>

double speed = 12.5;
int64_t big = 0x0102030405060708LL;
char label[256] = "ready";
char tag[8] = "abc";
int32_t narrow = 7;

int pxdVersion(void)
{
    return PXD_VERSION;
}

int pxdGlobalsInfo(DD_DATA_TYPE_STRUCT* source)
{
    source->init(source, "Globals Data", 102, 7); /* any mode above 1 is 1 */
    return 0;
}

int pxdGlobalsOpen(DD_DATA_TYPE_STRUCT* source)
{
    source->log("Globals Open\n");
    return 0;
}
