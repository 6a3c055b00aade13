#pragma once
#include "Network/SocketSupport.h"

#include <string>

namespace ZOLT {
namespace Network {

// A datagram socket that either sends to one (broadcast) destination or
// receives on a bound address. IPv4 addresses are host byte order. The
// object owns its descriptor; a copy holds a duplicate of its own.
class SocketUdp
{
public:
    SocketUdp();
    virtual ~SocketUdp();

    // Broadcast allowed, time-to-live clamped to 1..255, connected to
    // address:port. Fails when already open.
    bool openSendSocket(unsigned long address, int port, int timeToLive);
    // Bound to address:port, non-blocking unless blocking is non-zero.
    // Fails when already open.
    bool openReceiveSocket(unsigned long address, int port, int blocking);
    void closeConnection();

    bool isOpen() const { return m_open; }
    // 0 closed, 1 receive socket, 2 send socket.
    int mode() const { return m_mode; }
    // The descriptor, -1 when closed.
    int sd() const { return m_sd.get(); }

    // One recv; -1 when closed (or nothing waits on a non-blocking socket).
    int read(void* buffer, unsigned int size);
    // One send that waits for room; the first argument is not used.
    int write(int, const void* data, unsigned int size);
    // One send that does not wait.
    int write(const void* data, unsigned int size);

    // The first IPv4 address of this host's name; 0 after printing
    // "Unknown Host" when the name does not resolve.
    static unsigned long getHostAddress();
    // The broadcast address of the first interface that is not loopback,
    // dummy or an alias; 0 when there is none or it cannot be read.
    static unsigned long getBroadcastAddress();
    // The first IPv4 address of a host name, 0 when there is none.
    static unsigned long getAddressFromName(const std::string& name);

private:
    Descriptor m_sd;
    int m_mode = 0;
    bool m_open = false;
};

} // namespace Network
} // namespace ZOLT
