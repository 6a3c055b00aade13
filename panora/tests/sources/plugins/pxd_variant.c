/* Small driver plug-ins with one thing wrong or odd each, built from this
 * file with PXD_NAME (the type name, possibly empty), PXD_TYPE_ID and
 * PXD_RESULT (what pxdVersion returns), and with NO_VERSION or NO_INFO to
 * leave that symbol out. */
#include "sources/pxdDriver.h"

#define PASTE(a, b, c) a##b##c
#define ENTRY(name, point) PASTE(pxd, name, point)

#ifndef NO_VERSION
int pxdVersion(void)
{
    return PXD_RESULT;
}
#endif

#ifndef NO_INFO
int ENTRY(PXD_NAME, Info)(DD_DATA_TYPE_STRUCT* source)
{
    source->init(source, "Variant Data", PXD_TYPE_ID, 0);
    return 0;
}
#endif

int ENTRY(PXD_NAME, Open)(DD_DATA_TYPE_STRUCT* source)
{
    return 0;
}
