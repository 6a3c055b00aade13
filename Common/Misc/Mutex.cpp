/*
 * Wraps a POSIX mutex. The constructor runs init(), and m_initialised keeps init() to one run and
 * lets the destructor destroy only a mutex that was initialised.
 */
#include "Misc/Mutex.h"

namespace ZOLT {
namespace Misc {

Mutex::Mutex()
    : m_initialised(false)
{
    init();
}

Mutex::~Mutex()
{
    if (m_initialised)
        pthread_mutex_destroy(&m_mutex);
}

void Mutex::init()
{
    if (m_initialised)
        return;
    pthread_mutex_init(&m_mutex, nullptr);
    m_initialised = true;
}

void Mutex::lock()
{
    pthread_mutex_lock(&m_mutex);
}

void Mutex::unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

pthread_mutex_t* Mutex::rawMutex()
{
    return &m_mutex;
}

} // namespace Misc
} // namespace ZOLT
