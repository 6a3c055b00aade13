#include "CmdLine.h"

#include <cstdio>
#include <iostream>

namespace QARN {

#include "Misc/CmdLineImpl.inc"

} // namespace QARN
