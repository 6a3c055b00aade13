#pragma once
#include <map>
#include <string>

namespace ZOLT {
namespace Misc {

#include "Misc/CmdLineDecl.inc"

} // namespace Misc
} // namespace ZOLT
