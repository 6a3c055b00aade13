#pragma once
#include <pthread.h>

namespace ZOLT {
namespace Misc {

// Thin wrapper of a normal (non-recursive) POSIX mutex. The constructor
// initialises it; it must exist before any thread uses it.
class Mutex
{
public:
    Mutex();
    virtual ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Initialises once; later calls leave the mutex as it is.
    void init();
    void lock();
    void unlock();
    // For condition variables and other POSIX calls.
    pthread_mutex_t* rawMutex();

private:
    pthread_mutex_t m_mutex;
    bool m_initialised;
};

} // namespace Misc
} // namespace ZOLT
