/*
 * Exercises SocketUdp over loopback: sending, receiving, broadcast, non-blocking reads and the
 * rules for opening and closing. TtlReceiver is a plain kernel socket, so the time-to-live check
 * does not rely on SocketUdp's own reading. readDatagram waits with poll before each SocketUdp
 * read. The tests expect mode() to be 1 after openReceiveSocket, 2 after openSendSocket and 0
 * after closeConnection.
 */
#include "LoopbackHelpers.h"

#include "Network/SocketUdp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace nettest;
using ZOLT::Network::SocketUdp;

namespace {

constexpr unsigned long kLoopbackBroadcast = 0x7FFFFFFFUL;

// A plain datagram socket on 127.0.0.1 that reports the time-to-live of
// what it receives, as the kernel saw it.
class TtlReceiver
{
public:
    TtlReceiver()
        : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        // IP_RECVTTL must be on before a datagram arrives, or recvmsg carries no IP_TTL control
        // message for it.
        const int on = 1;
        setsockopt(m_fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof(on));
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(kLoopback);
        // sin_port stays 0 from the value-initialisation, so the kernel picks a free port, which
        // port() reads back.
        bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof(at));
    }
    ~TtlReceiver() { close(m_fd); }

    int port() const { return boundPort(m_fd); }

    // The payload in *text and its time-to-live; -1 when nothing came.
    int receive(std::string* text)
    {
        // Returns -1 without blocking forever when no datagram comes within waitFor's limit.
        if (!waitFor(m_fd, POLLIN))
            return -1;
        // The control buffer has room for exactly one int-sized control message, the TTL.
        char data[256], control[CMSG_SPACE(sizeof(int))];
        iovec part{data, sizeof(data)};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        // A datagram longer than 256 bytes would arrive cut to 256 here; the tests send at most 7.
        const ssize_t n = recvmsg(m_fd, &message, 0);
        if (n < 0)
            return -1;
        text->assign(data, static_cast<std::size_t>(n));
        // Several control messages may come back; only an IP-level IP_TTL one is taken, and -1
        // means none of them was.
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) {
                int ttl;
                std::memcpy(&ttl, CMSG_DATA(c), sizeof(ttl));
                return ttl;
            }
        }
        return -1;
    }

private:
    int m_fd;
};

// Failures come back as marker text, so a single string comparison in the test also shows why it
// failed.
std::string readDatagram(SocketUdp& socket)
{
    if (!waitFor(socket.sd(), POLLIN))
        return "(nothing came)";
    char data[256];
    const int n = socket.read(data, sizeof(data));
    return n < 0 ? "(read failed)" : std::string(data, static_cast<std::size_t>(n));
}

} // namespace

// The time-to-live is clamped to 1..255, as the receiving kernel reports.
TEST(SocketUdp, SendSocketClampsTheTimeToLive)
{
    const struct
    {
        // Asked values below 1 are expected to arrive as 1 and values above 255 as 255; 64 passes
        // through unchanged.
        int asked, sent;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {64, 64}, {255, 255}, {300, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        TtlReceiver receiver;
        SocketUdp sender;
        ASSERT_TRUE(sender.openSendSocket(kLoopback, receiver.port(), c.asked));
        EXPECT_EQ(sender.mode(), 2);
        ASSERT_EQ(sender.write(0, "ttl", 3), 3);
        std::string text;
        EXPECT_EQ(receiver.receive(&text), c.sent);
        EXPECT_EQ(text, "ttl");
    }
}

TEST(SocketUdp, SendsToAReceiveSocket)
{
    SocketUdp receiver;
    // Port 0 lets the kernel choose a port, which the sender learns through boundPort.
    ASSERT_TRUE(receiver.openReceiveSocket(kLoopback, 0, 0));
    EXPECT_EQ(receiver.mode(), 1);
    SocketUdp sender;
    // A time-to-live of 1 is enough because the datagram never leaves the host.
    ASSERT_TRUE(sender.openSendSocket(kLoopback, boundPort(receiver.sd()), 1));

    EXPECT_EQ(sender.write(0, "waiting", 7), 7);
    EXPECT_EQ(readDatagram(receiver), "waiting");
    EXPECT_EQ(sender.write("at once", 7), 7);
    EXPECT_EQ(readDatagram(receiver), "at once");
}

// Broadcast on the loopback network: 127.255.255.255.
TEST(SocketUdp, BroadcastsOverLoopback)
{
    SocketUdp receiver;
    ASSERT_TRUE(receiver.openReceiveSocket(kLoopbackBroadcast, 0, 0));
    SocketUdp sender;
    // The sender sends to the broadcast address and the receiver is bound to that same address.
    ASSERT_TRUE(sender.openSendSocket(kLoopbackBroadcast, boundPort(receiver.sd()), 1));
    EXPECT_EQ(sender.write("to all", 6), 6);
    EXPECT_EQ(readDatagram(receiver), "to all");
}

TEST(SocketUdp, NonBlockingReceiveReturnsAtOnce)
{
    SocketUdp receiver;
    ASSERT_TRUE(receiver.openReceiveSocket(kLoopback, 0, 0));
    char data[16];
    // errno is cleared first, so the check below sees only what this read set.
    errno = 0;
    // With nothing queued, the read returns -1 at once, with errno set to EAGAIN or EWOULDBLOCK.
    EXPECT_EQ(receiver.read(data, sizeof(data)), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
}

// Opening an open socket fails and leaves it as it was; a closed socket
// neither reads nor writes.
TEST(SocketUdp, OpensOnlyWhenClosed)
{
    SocketUdp socket;
    char data[4] = {};
    // Before any open, read and both write overloads return -1.
    EXPECT_EQ(socket.read(data, 4), -1);
    EXPECT_EQ(socket.write(data, 4), -1);
    EXPECT_EQ(socket.write(0, data, 4), -1);

    ASSERT_TRUE(socket.openSendSocket(kLoopback, 9, 1));
    const int fd = socket.sd();
    // Both second opens fail, and the descriptor and mode stay as the first open left them.
    EXPECT_FALSE(socket.openReceiveSocket(kLoopback, 0, 0));
    EXPECT_FALSE(socket.openSendSocket(kLoopback, 9, 1));
    EXPECT_EQ(socket.sd(), fd);
    EXPECT_EQ(socket.mode(), 2);
    EXPECT_TRUE(socket.isOpen());

    socket.closeConnection();
    EXPECT_EQ(socket.mode(), 0);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.sd(), -1);
    EXPECT_EQ(socket.write(data, 4), -1);

    // A failed bind reports its step and leaves the socket closed.
    SocketUdp first, second;
    ASSERT_TRUE(first.openReceiveSocket(kLoopback, 0, 0));
    testing::internal::CaptureStderr();
    // Port 70000 is expected to fail at the bind step, with stderr starting with that step's name,
    // and to leave second closed.
    EXPECT_FALSE(second.openReceiveSocket(kLoopback, 70000, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("bind recv socket: ", 0), 0u);
    EXPECT_EQ(second.sd(), -1);
    EXPECT_EQ(second.mode(), 0);
}
