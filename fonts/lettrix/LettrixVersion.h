#pragma once

extern "C" {
// Version of the font library, as major * 100 + minor.
int ftVersion(void);
}
