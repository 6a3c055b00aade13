/*
 * A Timer records the wall-clock time when it is built and prints the elapsed milliseconds when it
 * is destroyed, so it measures its own lifetime.
 */
#include "Misc/Timer.h"

#include <sys/time.h>

#include <iostream>

namespace ZOLT {
namespace Misc {

Timer::Timer(const std::string& name)
    : m_start(getTime())
    , m_name(name)
{
}

Timer::~Timer()
{
    m_end = getTime();
    std::cout << m_name << " : " << (m_end - m_start) * 1000.0 << " ms\n";
}

double Timer::getTime()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec * 1e-6;
}

} // namespace Misc
} // namespace ZOLT
