#pragma once
#include <string>

namespace ZOLT {
namespace Misc {

// Named stopwatch used as a scope guard: prints "<name> : <ms> ms" when
// destroyed. getTime() is the wall clock in seconds for any caller.
class Timer
{
public:
    explicit Timer(const std::string& name);
    ~Timer();

    // Seconds since the epoch, microsecond resolution (wall clock, not monotonic).
    static double getTime();

private:
    double m_start = 0.0;
    double m_end = 0.0;
    std::string m_name;
};

} // namespace Misc
} // namespace ZOLT
