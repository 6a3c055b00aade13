/*
 * Wraps one UDP socket, opened either for sending to a fixed destination or for receiving on a
 * bound address, plus lookups of this host's address and of a broadcast address. The open calls
 * refuse while m_open is set. closeConnection closes the descriptor and clears m_open and m_mode,
 * so it must come before reopening.
 */
#include "Network/SocketUdp.h"

#include "Network/Interfaces.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

namespace ZOLT {
namespace Network {

SocketUdp::SocketUdp() = default;

SocketUdp::~SocketUdp()
{
    closeConnection();
}

bool SocketUdp::openSendSocket(unsigned long address, int port, int timeToLive)
{
    if (m_open)
        return false;
    Descriptor sd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sd.valid()) {
        std::perror("Opening send socket");
        return false;
    }
    if (!setIntOption(sd.get(), SOL_SOCKET, SO_BROADCAST, 1)) {
        std::perror("set send broadcast");
        return false;
    }
    // The time-to-live is clamped to 1..255, e.g. 0 becomes 1 and 300 becomes 255.
    const int ttl = timeToLive < 1 ? 1 : (timeToLive > 255 ? 255 : timeToLive);
    if (!setIntOption(sd.get(), IPPROTO_IP, IP_TTL, ttl))
        return false;
    const sockaddr_in to = ipv4Address(address, port);
    // validPort runs first, so perror reports EINVAL for a bad port; connect fixes the
    // destination, so send needs no address.
    if (!validPort(port) || ::connect(sd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        std::perror("connect send socket");
        return false;
    }
    m_sd = std::move(sd);
    // m_mode is 2 for a send socket, 1 for a receive socket and 0 when closed.
    m_mode = 2;
    m_open = true;
    return true;
}

bool SocketUdp::openReceiveSocket(unsigned long address, int port, int blocking)
{
    if (m_open)
        return false;
    Descriptor sd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sd.valid()) {
        std::perror("Opening recv socket");
        return false;
    }
    if (!setIntOption(sd.get(), SOL_SOCKET, SO_REUSEADDR, 1)) {
        std::perror("setsockopt");
        return false;
    }
    const sockaddr_in at = ipv4Address(address, port);
    if (!validPort(port) || ::bind(sd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0) {
        std::perror("bind recv socket");
        return false;
    }
    // Only blocking == 0 makes the socket non-blocking; read then returns -1 with EAGAIN when no
    // datagram waits.
    if (blocking == 0 && !setNonBlocking(sd.get(), true)) {
        std::perror("fcntl");
        return false;
    }
    m_sd = std::move(sd);
    m_mode = 1;
    m_open = true;
    return true;
}

void SocketUdp::closeConnection()
{
    m_sd.reset();
    m_mode = 0;
    m_open = false;
}

int SocketUdp::read(void* buffer, unsigned int size)
{
    if (!m_open)
        return -1;
    return static_cast<int>(::recv(m_sd.get(), buffer, size, 0));
}

// The int parameter is ignored; this send may wait, unlike the two-argument write, which passes
// MSG_DONTWAIT.
int SocketUdp::write(int, const void* data, unsigned int size)
{
    if (!m_open)
        return -1;
    return static_cast<int>(::send(m_sd.get(), data, size, 0));
}

int SocketUdp::write(const void* data, unsigned int size)
{
    if (!m_open)
        return -1;
    return static_cast<int>(::send(m_sd.get(), data, size, MSG_DONTWAIT));
}

unsigned long SocketUdp::getHostAddress()
{
    // Passing one byte less than the buffer keeps the zeroed last byte, so the name stays
    // terminated even when gethostname truncates.
    char name[HOST_NAME_MAX + 1] = {};
    const unsigned long address = gethostname(name, sizeof(name) - 1) == 0 ? firstHostAddress(name) : 0;
    if (address == 0)
        std::printf("Unknown Host\n");
    return address;
}

unsigned long SocketUdp::getBroadcastAddress()
{
    Descriptor sd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sd.valid()) {
        std::perror("Opening send socket");
        return 0;
    }
    for (const std::string& name : ipv4InterfaceNames(sd.get())) {
        // Loopback, dummy and alias names (those with a colon) are skipped.
        if (name.compare(0, 2, "lo") == 0 || name.compare(0, 5, "dummy") == 0 || name.find(':') != std::string::npos)
            continue;
        unsigned long broadcast = 0;
        // Only the first remaining interface is asked, through SIOCGIFBRDADDR; if that query fails
        // the result is 0 without trying the next.
        return interfaceAddress(sd.get(), name, SIOCGIFBRDADDR, broadcast) ? broadcast : 0;
    }
    return 0;
}

unsigned long SocketUdp::getAddressFromName(const std::string& name)
{
    return firstHostAddress(name);
}

} // namespace Network
} // namespace ZOLT
