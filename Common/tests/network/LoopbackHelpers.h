#pragma once
// Waits and peers shared by the socket tests. Every wait is on an event
// (poll on a descriptor, a line from a peer) with a generous bound.
#include "PackageBytes.h"
#include "PeerProcess.h"

#include "Network/SocketTcp.h"

#include <string>

namespace nettest {

constexpr unsigned long kLoopback = 0x7F000001UL;

// Polls fd for events (0: only errors and hang-ups); true when any came.
bool waitFor(int fd, short events, int timeoutMs = PeerProcess::kGenerousMs);

// readPackage until it gives something other than "no package yet",
// waiting for data in between; kPackageNone when nothing came in time.
int readPackageWaiting(ZOLT::Network::SocketTcp& socket, void* data, unsigned int capacity,
                       ZOLT::Network::MsgHeader& header);

// Sends everything queued, waiting for room in between; false on time-out.
bool flushQueue(ZOLT::Network::SocketTcp& socket);

// The port a descriptor is bound to, and its bound address (host order).
int boundPort(int fd);
unsigned long boundAddress(int fd);

// The Python package peer (peers/tcp_peer.py).
class TcpPeer
{
public:
    TcpPeer();
    // Sends one command and returns its answer line ("" when none came).
    std::string ask(const std::string& command);
    // Sends a command whose answer comes later, through answer().
    void tell(const std::string& command);
    std::string answer();
    // Listens on a loopback port chosen by the system and returns it.
    int listen();

private:
    PeerProcess m_process;
};

// A SocketTcp connected to a fresh peer that has accepted it.
bool connectToPeer(TcpPeer& peer, ZOLT::Network::SocketTcp& socket);

} // namespace nettest
