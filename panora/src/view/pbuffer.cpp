/*
 * Stubs for the off-screen buffer calls: init returns 0 and the others do nothing.
 */
#include "view/pbuffer.h"

extern "C" {

int pbufferInit(int, int)
{
    return 0;
}

void pbufferEnable(void) {}

void pbufferDisable(void) {}

void pbufferDestroy(void) {}

} // extern "C"
