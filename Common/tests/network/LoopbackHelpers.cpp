#include "LoopbackHelpers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace nettest {

using ZOLT::Network::kPackageNone;

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in boundName(int fd)
{
    sockaddr_in at{};
    socklen_t length = sizeof(at);
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    return at;
}

} // namespace

bool waitFor(int fd, short events, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{fd, events, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int r = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

int readPackageWaiting(ZOLT::Network::SocketTcp& socket, void* data, unsigned int capacity,
                       ZOLT::Network::MsgHeader& header)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(PeerProcess::kGenerousMs);
    for (;;) {
        const int result = socket.readPackage(data, capacity, header);
        if (result != kPackageNone)
            return result;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !waitFor(socket.sd(), POLLIN, static_cast<int>(left)))
            return kPackageNone;
    }
}

bool flushQueue(ZOLT::Network::SocketTcp& socket)
{
    while (socket.bufferSize() > 0) {
        if (!waitFor(socket.sd(), POLLOUT))
            return false;
        socket.sendPendingMessages();
    }
    return true;
}

int boundPort(int fd)
{
    return ntohs(boundName(fd).sin_port);
}

unsigned long boundAddress(int fd)
{
    return ntohl(boundName(fd).sin_addr.s_addr);
}

TcpPeer::TcpPeer()
    : m_process({python(), "-u", peerScript("tcp_peer.py")})
{
}

std::string TcpPeer::ask(const std::string& command)
{
    tell(command);
    return answer();
}

void TcpPeer::tell(const std::string& command)
{
    m_process.writeLine(command);
}

std::string TcpPeer::answer()
{
    std::string line;
    return m_process.readLine(line) ? line : std::string();
}

int TcpPeer::listen()
{
    const std::string line = ask("listen");
    return line.compare(0, 5, "PORT ") == 0 ? std::stoi(line.substr(5)) : -1;
}

bool connectToPeer(TcpPeer& peer, ZOLT::Network::SocketTcp& socket)
{
    const int port = peer.listen();
    return port > 0 && socket.createTcpClientSocket(kLoopback, port) && peer.ask("accept") == "ACCEPTED";
}

} // namespace nettest
