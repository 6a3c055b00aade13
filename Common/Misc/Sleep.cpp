#include "Misc/Sleep.h"

#include <ctime>

namespace ZOLT {
namespace Misc {

void sleepMs(unsigned int milliseconds)
{
    // nanosleep rejects a nanosecond field of a second or more, so whole
    // seconds go into tv_sec. A handled signal ends the sleep early.
    timespec request;
    request.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    request.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    nanosleep(&request, nullptr);
}

} // namespace Misc
} // namespace ZOLT
