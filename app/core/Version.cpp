#include "Version.h"

namespace QARN {

const char* versionString() { return "1.0.0"; }

} // namespace QARN
