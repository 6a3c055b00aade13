#include "Misc/CmdLine.h"

#include <cstdio>
#include <iostream>

namespace ZOLT {
namespace Misc {

#include "Misc/CmdLineImpl.inc"

} // namespace Misc
} // namespace ZOLT
