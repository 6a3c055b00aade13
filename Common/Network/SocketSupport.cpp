/*
 * Thin wrappers over POSIX calls shared by the TCP and UDP sockets. Descriptor closes its file
 * descriptor on reset or destruction and duplicates it on copy. waitForEvents wraps poll with a
 * deadline that survives signals, and the rest set socket options and build or print IPv4
 * addresses given in host order.
 */
#include "Network/SocketSupport.h"

#include <fcntl.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace ZOLT {
namespace Network {

Descriptor::Descriptor(int fd)
    : m_fd(fd < 0 ? -1 : fd)
{
}

// F_DUPFD_CLOEXEC gives the lowest free number with close-on-exec set; a failed dup yields -1, so
// the copy is simply invalid.
Descriptor::Descriptor(const Descriptor& other)
    : m_fd(other.valid() ? fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0) : -1)
{
}

Descriptor& Descriptor::operator=(const Descriptor& other)
{
    if (this != &other)
        reset(other.valid() ? fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0) : -1);
    return *this;
}

Descriptor::Descriptor(Descriptor&& other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        reset(other.m_fd);
        other.m_fd = -1;
    }
    return *this;
}

Descriptor::~Descriptor()
{
    reset();
}

void Descriptor::reset(int fd)
{
    // Skipping close when fd is the held number keeps reset(get()) from closing the descriptor it
    // then keeps.
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd < 0 ? -1 : fd;
}

int Descriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int waitForEvents(int fd, short events, unsigned int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed up front so each retry after EINTR waits only what is left; poll's int
    // timeout caps the first wait at 0x7FFFFFFF ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd p{fd, events, 0};
    int wait = static_cast<int>(timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : timeoutMs);
    for (;;) {
        const int r = ::poll(&p, 1, wait);
        if (r > 0)
            return p.revents;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Once the deadline has passed, a last poll with 0 only looks before giving up.
        wait = left > 0 ? static_cast<int>(left) : 0;
    }
}

bool setIntOption(int fd, int level, int name, int value)
{
    return setsockopt(fd, level, name, &value, sizeof(value)) == 0;
}

bool setTimeOption(int fd, int name, unsigned int ms)
{
    timeval tv;
    tv.tv_sec = ms / 1000;
    // E.g. 1500 ms becomes 1 s and 500000 us; the 10 ms send timeout becomes 0 s and 10000 us.
    tv.tv_usec = (ms % 1000) * 1000;
    return setsockopt(fd, SOL_SOCKET, name, &tv, sizeof(tv)) == 0;
}

bool setNonBlocking(int fd, bool on)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

sockaddr_in ipv4Address(unsigned long address, int port)
{
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(static_cast<uint32_t>(address));
    return at;
}

bool validPort(int port)
{
    if (port >= 0 && port <= 65535)
        return true;
    // Setting errno lets a following perror print the reason.
    errno = EINVAL;
    return false;
}

std::string dottedAddress(unsigned long address)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xFF),
                  static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                  static_cast<int>(address & 0xFF));
    return text;
}

} // namespace Network
} // namespace ZOLT
