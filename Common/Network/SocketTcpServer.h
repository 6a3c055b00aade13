#pragma once
#include "Network/SocketSupport.h"

namespace ZOLT {
namespace Network {

class SocketTcp;

// Listens for stream connections and hands each accepted one to a
// SocketTcp. The listening descriptor is owned: closed by closeConnection
// or by the destructor.
class SocketTcpServer
{
public:
    // Host-order addresses for init: every interface (the default), and
    // loopback for a server that only this host may reach.
    static constexpr unsigned long kAnyInterface = 0;
    static constexpr unsigned long kLoopback = 0x7F000001UL;

    SocketTcpServer();
    virtual ~SocketTcpServer();

    // Listens on address:port (port 0: one the system picks); fails when
    // already listening.
    bool init(int port, unsigned long address = kAnyInterface);
    // Always true.
    bool closeConnection();

    // The listening descriptor, -1 when there is none.
    int sd() const { return m_sd.get(); }

    // Waits for a connection and gives it to client: connected, named after
    // the peer's dotted address, with the peer's address stored raw.
    bool acceptConnection(SocketTcp& client);
    // As acceptConnection, but false when no connection arrives within 1 ms.
    bool acceptConnectionNonBlock(SocketTcp& client);

private:
    bool accept(SocketTcp& client);

    Descriptor m_sd;
};

} // namespace Network
} // namespace ZOLT
