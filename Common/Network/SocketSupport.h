#pragma once
#include <netinet/in.h>

#include <string>

namespace ZOLT {
namespace Network {

// One owned descriptor, closed exactly once: by reset() or by the
// destructor. A copy holds a duplicate of its own, so closing one of them
// leaves the other open.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd);
    Descriptor(const Descriptor& other);
    Descriptor& operator=(const Descriptor& other);
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

    // Closes the held descriptor (unless it is fd itself) and takes fd.
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release();

private:
    int m_fd = -1;
};

// Waits up to timeoutMs for the events on fd (0 only looks); a signal does
// not shorten the wait. poll's revents when something is ready, 0 on
// time-out, -1 on error. poll has no limit on descriptor numbers.
int waitForEvents(int fd, short events, unsigned int timeoutMs);

// setsockopt with an int value; true on success.
bool setIntOption(int fd, int level, int name, int value);

// setsockopt of a time value (SO_SNDTIMEO, SO_RCVTIMEO) in milliseconds.
bool setTimeOption(int fd, int name, unsigned int ms);

// Switches O_NONBLOCK on or off.
bool setNonBlocking(int fd, bool on);

// A socket address for a host-order IPv4 address and a port.
sockaddr_in ipv4Address(unsigned long address, int port);

// True for 0..65535; otherwise sets errno to EINVAL, as the system would
// refuse such an address.
bool validPort(int port);

// "%d.%d.%d.%d" of the four low bytes, the most significant first.
std::string dottedAddress(unsigned long address);

} // namespace Network
} // namespace ZOLT
