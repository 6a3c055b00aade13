/*
 * Reports the message interface version, 100 meaning major 1 and minor 0.
 */
#include "CourioVersion.h"

namespace jnx {
int courioVersion() { return 100; }
}
