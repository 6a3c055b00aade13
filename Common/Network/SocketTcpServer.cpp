/*
 * Sets up a listening IPv4 TCP socket and turns each accepted descriptor into a connected
 * SocketTcp through its private startConnection and setConnectionOptions. init must succeed before
 * either accept call does anything.
 */
#include "Network/SocketTcpServer.h"

#include "Network/SocketTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>

namespace ZOLT {
namespace Network {

namespace {
constexpr int kSocketBufferBytes = 1048576;
constexpr int kBacklog = 5;
} // namespace

SocketTcpServer::SocketTcpServer() = default;

SocketTcpServer::~SocketTcpServer() = default;

bool SocketTcpServer::init(int port, unsigned long address)
{
    // Refused while a listening socket is held; closeConnection must come first to listen
    // elsewhere.
    if (m_sd.valid())
        return false;
    if (!validPort(port)) {
        // validPort has set errno to EINVAL, which perror prints.
        std::perror("bind");
        return false;
    }
    Descriptor sd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!sd.valid()) {
        std::perror("socket");
        return false;
    }
    // SO_REUSEADDR lets the port be bound again while earlier connections on it linger.
    if (!setIntOption(sd.get(), SOL_SOCKET, SO_REUSEADDR, 1)) {
        std::perror("setsockopt");
        return false;
    }

    const sockaddr_in at = ipv4Address(address, port);
    if (::bind(sd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0) {
        std::perror("bind");
        return false;
    }
    // Buffer sizes are set on the listening socket before listen so accepted connections start
    // with them.
    setIntOption(sd.get(), SOL_SOCKET, SO_RCVBUF, kSocketBufferBytes);
    setIntOption(sd.get(), SOL_SOCKET, SO_SNDBUF, kSocketBufferBytes);
    if (::listen(sd.get(), kBacklog) != 0) {
        std::perror("listen");
        return false;
    }
    // Accepted connections inherit it.
    setIntOption(sd.get(), IPPROTO_TCP, TCP_NODELAY, 1);
    // Stored only after every step succeeded; any failure above closes sd on return.
    m_sd = std::move(sd);
    return true;
}

bool SocketTcpServer::closeConnection()
{
    m_sd.reset();
    return true;
}

bool SocketTcpServer::acceptConnection(SocketTcp& client)
{
    if (!m_sd.valid())
        return false;
    return accept(client);
}

bool SocketTcpServer::acceptConnectionNonBlock(SocketTcp& client)
{
    if (!m_sd.valid())
        return false;
    // A poll error counts as no connection.
    if (waitForEvents(m_sd.get(), POLLIN, 1) <= 0)
        return false;
    return accept(client);
}

bool SocketTcpServer::accept(SocketTcp& client)
{
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    // accept4 sets close-on-exec in the same call that creates the descriptor.
    const int fd = ::accept4(m_sd.get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        std::perror("accept");
        return false;
    }
    // startConnection closes whatever descriptor the client held and drops its unread bytes.
    client.startConnection(fd);
    client.setConnectionOptions();
    // The name needs host order for dottedAddress, while address() keeps the raw network-order
    // value.
    client.setName(dottedAddress(ntohl(peer.sin_addr.s_addr)));
    client.setAddress(peer.sin_addr.s_addr);
    return true;
}

} // namespace Network
} // namespace ZOLT
