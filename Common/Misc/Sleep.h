#pragma once

namespace ZOLT {
namespace Misc {

// Suspends the calling thread for at least the given milliseconds.
void sleepMs(unsigned int milliseconds);

} // namespace Misc
} // namespace ZOLT
