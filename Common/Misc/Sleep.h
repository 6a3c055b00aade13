#pragma once

namespace ZOLT {
namespace Misc {

// Suspends the calling thread for the given milliseconds; a signal that a
// handler catches meanwhile ends the sleep early.
void sleepMs(unsigned int milliseconds);

} // namespace Misc
} // namespace ZOLT
