/*
 * Reports the library version; 100 reads as major 1, minor 0.
 */
#include "LettrixVersion.h"

extern "C" int ftVersion(void) { return 100; }
