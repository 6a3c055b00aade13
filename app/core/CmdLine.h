#pragma once
#include <map>
#include <string>

namespace QARN {

// The program's own command-line table, built from the same source as the
// SDK's parser so that start-up does not depend on the library's singleton.
#include "Misc/CmdLineDecl.inc"

} // namespace QARN
