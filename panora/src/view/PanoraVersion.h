#pragma once

extern "C" {
// Version of the display runtime, as major * 100 + minor.
int pxVersion(void);
}
