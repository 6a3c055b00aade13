#include "Misc/Sleep.h"

#include <cerrno>
#include <ctime>

namespace ZOLT {
namespace Misc {

void sleepMs(unsigned int milliseconds)
{
    // nanosleep rejects a nanosecond field of a second or more, so whole
    // seconds go into tv_sec; a signal must not cut the sleep short.
    timespec request;
    request.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    request.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

} // namespace Misc
} // namespace ZOLT
