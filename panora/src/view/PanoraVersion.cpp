/*
 * Returns version 100, which is 1.0 under the header's major * 100 + minor encoding.
 */
#include "view/PanoraVersion.h"

extern "C" int pxVersion(void) { return 100; }
