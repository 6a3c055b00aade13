#pragma once

namespace jnx {
// Version of the message interface, as major * 100 + minor.
int courioVersion();
}
