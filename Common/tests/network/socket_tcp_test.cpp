#include "LoopbackHelpers.h"

#include "Network/SocketTcp.h"
#include "Network/SocketTcpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace nettest;
using ZOLT::Network::kMaxPackagePayload;
using ZOLT::Network::kPackageClosed;
using ZOLT::Network::kPackageNone;
using ZOLT::Network::kPackageSendFailed;
using ZOLT::Network::MsgHeader;
using ZOLT::Network::SocketTcp;
using ZOLT::Network::SocketTcpServer;

namespace {

MsgHeader msgHeaderOf(const Spec& s)
{
    MsgHeader h;
    h.userWord = s.userWord;
    h.version = s.version;
    h.reserved = s.reserved;
    h.code = s.code;
    h.length = s.length;
    h.userValue = s.userValue;
    return h;
}

int writeSpec(SocketTcp& socket, const Spec& s)
{
    const std::vector<unsigned char> payload = payloadOf(s.code, s.length);
    return socket.writePackage(payload.data(), msgHeaderOf(s), 0);
}

// A package as readPackage delivered it.
struct Received
{
    int result = kPackageNone;
    MsgHeader header;
    std::vector<unsigned char> payload;
};

Received receive(SocketTcp& socket, unsigned int capacity = 4096)
{
    Received r;
    r.header.reserved = 0x7777;
    r.payload.assign(capacity, 0);
    r.result = readPackageWaiting(socket, r.payload.data(), capacity, r.header);
    r.payload.resize(r.result >= 0 ? r.header.length : 0);
    return r;
}

void expectReceived(const Received& r, const Spec& s)
{
    EXPECT_EQ(r.result, static_cast<int>(s.code));
    EXPECT_EQ(r.header.userWord, s.userWord);
    EXPECT_EQ(r.header.version, s.version);
    EXPECT_EQ(r.header.reserved, 0x7777);  // the sender's value is not delivered
    EXPECT_EQ(r.header.code, s.code);
    EXPECT_EQ(r.header.length, s.length);
    EXPECT_EQ(r.header.userValue, s.userValue);
    EXPECT_EQ(r.payload, payloadOf(s.code, s.length));
}

// The peer sends the first 10 header bytes of s; readPackage takes them
// and has no package yet.
void receiveFirstTenBytes(TcpPeer& peer, SocketTcp& socket, const Spec& s)
{
    ASSERT_EQ(peer.ask("writepart 0 10 " + peerSpec(s)), "WROTE 10");
    ASSERT_TRUE(waitFor(socket.sd(), POLLIN));
    MsgHeader header;
    std::vector<unsigned char> buffer(s.length);
    EXPECT_EQ(socket.readPackage(buffer.data(), s.length, header), kPackageNone);
}

const Spec kSeven = {0xA1B2C3D4u, 0x1203, 0x5555, 7, 0, 0x1122334455667788ull};
const Spec kNine = {2, 0x1203, 0, 9, 1000, 3};

bool descriptorOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

// The address a server listening in a network namespace of its own binds
// by default (nothing outside that namespace can reach it), or a note why
// there was none.
std::string defaultListenAddressInOwnNamespace()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        unsigned long answer = ~0ul;
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 || unshare(CLONE_NEWNET) == 0) {
            SocketTcpServer server;
            answer = server.init(0) ? boundAddress(server.sd()) : ~1ul;
        }
        const ssize_t written = write(pipeFds[1], &answer, sizeof(answer));
        _exit(written == sizeof(answer) ? 0 : 1);
    }
    close(pipeFds[1]);
    unsigned long answer = ~2ul;
    const ssize_t got = child > 0 ? read(pipeFds[0], &answer, sizeof(answer)) : -1;
    close(pipeFds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    if (got != sizeof(answer))
        return "(no answer)";
    if (answer == ~0ul)
        return "(no network namespace of our own)";
    if (answer == ~1ul)
        return "(init failed)";
    return std::to_string(answer);
}

} // namespace

// Packages built by an independent peer arrive with every header field in
// place, alone, two in one segment, or with the header cut in two.
TEST(SocketTcp, ReceivesPackagesFromAPeer)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));
    EXPECT_EQ(socket.name(), "127.0.0.1");

    ASSERT_EQ(peer.ask("write " + peerSpec(kSeven)), "WROTE 24");
    expectReceived(receive(socket), kSeven);

    // Both in one write: the second comes out of the buffer without a read
    // from the socket (reading is shut off in between).
    ASSERT_EQ(peer.ask("write " + peerSpecs({kNine, kSeven})), "WROTE 1048");
    expectReceived(receive(socket), kNine);
    ASSERT_EQ(shutdown(socket.sd(), SHUT_RD), 0);
    expectReceived(receive(socket), kSeven);
}

TEST(SocketTcp, WaitsForTheRestOfASplitHeader)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));

    receiveFirstTenBytes(peer, socket, kNine);

    ASSERT_EQ(peer.ask("writepart 10 - " + peerSpec(kNine)), "WROTE 1014");
    expectReceived(receive(socket), kNine);
}

// What cannot be a package for this reader ends the connection: the peer
// sees it closed, and the caller's buffer is never written past.
TEST(SocketTcp, ClosesAPeerThatBreaksTheFraming)
{
    const struct
    {
        const char* name;
        Spec spec;
        const char* command;  // how the peer sends it
        unsigned int capacity;
        std::string message;
    } cases[] = {
        {"another version", {1, 0x1204, 0, 3, 0, 0}, "write", 64,
         "Wrong VKTR version data received --> 0x1204, should be 0x1203\n"},
        {"longer than the caller's buffer", {1, 0x1203, 0, 3, 17, 0}, "write", 16,
         "SocketTcp::readPackage package of 17 bytes refused, the buffer holds 16\n"},
        {"longer than any package (header alone)", {1, 0x1203, 0, 3, 2000000, 0}, "writepart 0 24", 4096,
         "SocketTcp::readPackage package of 2000000 bytes refused, the most is 1048551\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TcpPeer peer;
        SocketTcp socket;
        ASSERT_TRUE(connectToPeer(peer, socket));
        peer.ask(std::string(c.command) + " " + peerSpec(c.spec));

        testing::internal::CaptureStdout();
        const Received r = receive(socket, c.capacity);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(r.result, kPackageClosed);
        EXPECT_FALSE(socket.isConnected());
        EXPECT_EQ(socket.sd(), -1);
        EXPECT_EQ(peer.ask("waitclose"), "CLOSED");
    }
}

// Without a capacity the payload buffer holds kMaxPackagePayload bytes,
// which any package this reader accepts fits: the largest arrives whole.
TEST(SocketTcp, ReadsTheLargestPackageWithoutACapacity)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));
    const Spec largest = {5, 0x1203, 0, 11, kMaxPackagePayload, 8};
    peer.tell("write " + peerSpecs({largest, kSeven}));

    std::vector<unsigned char> payload(kMaxPackagePayload);
    for (const Spec& s : {largest, kSeven}) {
        Received r;
        r.header.reserved = 0x7777;
        while ((r.result = socket.readPackage(payload.data(), r.header)) == kPackageNone &&
               waitFor(socket.sd(), POLLIN)) {
        }
        r.payload.assign(payload.begin(), payload.begin() + (r.result >= 0 ? r.header.length : 0));
        expectReceived(r, s);
    }
    EXPECT_EQ(peer.answer(), "WROTE " + std::to_string(2 * 24 + kMaxPackagePayload));
}

TEST(SocketTcp, NoticesThePeerClosing)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));
    ASSERT_EQ(peer.ask("close"), "CLOSED");

    testing::internal::CaptureStderr();
    EXPECT_EQ(receive(socket).result, kPackageClosed);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("read", 0), 0u);
    EXPECT_FALSE(socket.isConnected());

    MsgHeader header;
    EXPECT_EQ(socket.readPackage(nullptr, 0, header), kPackageClosed);
}

// Packages written reach an independent parser intact, large ones too
// (sent in part and finished from the queue).
TEST(SocketTcp, WritesPackagesThePeerCanParse)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));
    const std::vector<Spec> specs = {kSeven, kNine, {9, 0x1203, 0xFFFF, 0x7FFFFFFF, kMaxPackagePayload, ~0ull}};
    peer.tell("read 3");
    for (const Spec& s : specs)
        ASSERT_EQ(writeSpec(socket, s), 0);
    ASSERT_TRUE(flushQueue(socket));
    for (const Spec& s : specs)
        EXPECT_EQ(peer.answer(), peerPackageLine(s));
}

TEST(SocketTcp, RefusesWritesThatCannotBeSent)
{
    SocketTcp unconnected;
    EXPECT_EQ(writeSpec(unconnected, kSeven), kPackageClosed);
    EXPECT_EQ(unconnected.bufferSize(), 0u);

    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));
    Spec tooLong = kNine;
    tooLong.length = kMaxPackagePayload + 1;
    std::vector<unsigned char> payload(tooLong.length);
    testing::internal::CaptureStdout();
    EXPECT_EQ(socket.writePackage(payload.data(), msgHeaderOf(tooLong)), kPackageNone);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "SocketTcp::writePackage package of 1048552 bytes refused, the most is 1048551\n");
    EXPECT_EQ(socket.bufferSize(), 0u);

    // Nothing of it went out: the next package is the first the peer sees.
    ASSERT_EQ(writeSpec(socket, kSeven), 0);
    EXPECT_EQ(peer.ask("read 1"), peerPackageLine(kSeven));
}

// A peer that does not read: packages wait in the queue; the 201st block
// drops the oldest package that has not started to go out, never the rest
// of one that has, so the peer still reads a clean stream.
TEST(SocketTcp, FullQueueDropsAWholePackage)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));

    std::uint32_t code = 1;
    std::size_t bytes = 0;
    while (socket.bufferSize() == 0) {
        ASSERT_LT(bytes, 256u << 20) << "the socket never stopped taking data";
        const Spec big = {0, 0x1203, 0, code++, 256 * 1024, 0};
        ASSERT_EQ(writeSpec(socket, big), 0);
        bytes += 24 + big.length;
    }
    const std::uint32_t firstQueued = code - 1;
    while (socket.bufferSize() < 200)
        ASSERT_EQ(writeSpec(socket, {0, 0x1203, 0, code++, 8, 0}), 0);
    EXPECT_EQ(socket.droppedCount(), 0u);
    ASSERT_EQ(writeSpec(socket, {0, 0x1203, 0, code++, 8, 0}), 0);
    EXPECT_EQ(socket.bufferSize(), 200u);
    EXPECT_EQ(socket.droppedCount(), 1u);

    peer.tell("readall");
    ASSERT_TRUE(flushQueue(socket));
    socket.closeConnection();
    std::istringstream codes(peer.answer().substr(6));
    std::vector<std::uint32_t> received;
    for (std::uint32_t c; codes >> c;)
        received.push_back(c);
    EXPECT_EQ(peer.answer(), "FRAMING ok");

    ASSERT_EQ(received.size(), code - 2);
    std::uint32_t missing = 0;
    for (std::uint32_t c = 1, i = 0; c < code; ++c) {
        if (i < received.size() && received[i] == c)
            ++i;
        else
            missing = c;
    }
    // The first package in the queue, or the one after it when the first
    // had started to go out.
    EXPECT_TRUE(missing == firstQueued || missing == firstQueued + 1) << missing << " " << firstQueued;
}

// A send that fails is reported, and a peer gone does not end the process.
TEST(SocketTcp, ReportsAFailedSend)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));
    ASSERT_EQ(peer.ask("close"), "CLOSED");
    ASSERT_TRUE(waitFor(socket.sd(), POLLIN));

    // The first package meets the closed socket, whose reset then fails
    // the next send.
    ASSERT_EQ(writeSpec(socket, kSeven), 0);
    ASSERT_TRUE(waitFor(socket.sd(), 0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(writeSpec(socket, kSeven), kPackageSendFailed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SocketTcp::writePackage ret -1\n");
}

TEST(SocketTcp, ReadWaitsAtMostItsTimeOut)
{
    TcpPeer peer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(peer, socket));
    char buffer[64];
    EXPECT_EQ(socket.read(buffer, sizeof(buffer), 0), 0);
    EXPECT_EQ(socket.read(buffer, sizeof(buffer), 20), 0);

    ASSERT_EQ(peer.ask("write " + peerSpec(kSeven)), "WROTE 24");
    int got = 0;
    while (got < 24) {
        const int n = socket.read(buffer + got, sizeof(buffer) - got, PeerProcess::kGenerousMs);
        ASSERT_GT(n, 0);
        got += n;
    }
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 24), nettest::headerOf(kSeven));

    ASSERT_EQ(peer.ask("close"), "CLOSED");
    EXPECT_EQ(socket.read(buffer, sizeof(buffer), PeerProcess::kGenerousMs), -1);
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(socket.read(buffer, sizeof(buffer), 0), -1);
}

TEST(SocketTcp, ConnectsOnlyWhereSomeoneListens)
{
    SocketTcp socket;
    EXPECT_FALSE(socket.createTcpClientSocket(0, 80));
    EXPECT_EQ(socket.sd(), -1);

    // A bound port that does not listen refuses connections.
    const int closedFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(kLoopback);
    ASSERT_EQ(bind(closedFd, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
    const int closedPort = boundPort(closedFd);
    EXPECT_FALSE(socket.createTcpClientSocket(kLoopback, closedPort));
    EXPECT_FALSE(socket.createTcpClientSocketNonBlock(kLoopback, closedPort, PeerProcess::kGenerousMs));
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(socket.sd(), -1);
    close(closedFd);

    TcpPeer peer;
    const int port = peer.listen();
    ASSERT_TRUE(socket.createTcpClientSocketNonBlock(kLoopback, port, PeerProcess::kGenerousMs));
    EXPECT_TRUE(socket.isConnected());
    EXPECT_EQ(socket.name(), "127.0.0.1");
    ASSERT_EQ(peer.ask("accept"), "ACCEPTED");
    ASSERT_EQ(writeSpec(socket, kNine), 0);
    EXPECT_EQ(peer.ask("read 1"), peerPackageLine(kNine));
}

// The server listens on every interface unless told an address; tests bind
// loopback, and check the default only where no other host can be reached.
TEST(SocketTcpServer, ListensOnEveryInterfaceUnlessToldAnAddress)
{
    SocketTcpServer loopback;
    ASSERT_TRUE(loopback.init(0, SocketTcpServer::kLoopback));
    EXPECT_EQ(boundAddress(loopback.sd()), kLoopback);
    EXPECT_FALSE(loopback.init(0, SocketTcpServer::kLoopback));  // already listening

    SocketTcpServer none;
    SocketTcp client;
    EXPECT_FALSE(none.acceptConnection(client));
    EXPECT_FALSE(none.acceptConnectionNonBlock(client));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(none.init(70000, SocketTcpServer::kLoopback));
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("bind: ", 0), 0u);

    const std::string everywhere = defaultListenAddressInOwnNamespace();
    if (everywhere == "(no network namespace of our own)")
        GTEST_SKIP() << "cannot check the default address without a network namespace";
    EXPECT_EQ(everywhere, std::to_string(SocketTcpServer::kAnyInterface));
}

TEST(SocketTcpServer, AcceptsPeers)
{
    SocketTcpServer server;
    ASSERT_TRUE(server.init(0, SocketTcpServer::kLoopback));
    const int port = boundPort(server.sd());
    SocketTcp client;
    EXPECT_FALSE(server.acceptConnectionNonBlock(client));  // nobody there

    TcpPeer first, second;
    ASSERT_EQ(first.ask("connect " + std::to_string(port)), "CONNECTED");
    ASSERT_TRUE(waitFor(server.sd(), POLLIN));
    ASSERT_TRUE(server.acceptConnectionNonBlock(client));
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.name(), "127.0.0.1");
    EXPECT_EQ(client.address(), static_cast<unsigned long>(htonl(kLoopback)));  // raw, network order

    ASSERT_EQ(second.ask("connect " + std::to_string(port)), "CONNECTED");
    SocketTcp other;
    ASSERT_TRUE(server.acceptConnection(other));
    EXPECT_EQ(other.address(), static_cast<unsigned long>(htonl(kLoopback)));

    // Each accepted socket talks to its own peer.
    ASSERT_EQ(writeSpec(other, kSeven), 0);
    ASSERT_EQ(writeSpec(client, kNine), 0);
    EXPECT_EQ(first.ask("read 1"), peerPackageLine(kNine));
    EXPECT_EQ(second.ask("read 1"), peerPackageLine(kSeven));
    ASSERT_EQ(first.ask("write " + peerSpec(kSeven)), "WROTE 24");
    expectReceived(receive(client), kSeven);
}

// A copy owns a duplicate descriptor and goes on with the bytes the
// original had received: closing the original leaves it working, and
// destroying the copy closes the connection.
TEST(SocketTcp, CopyOwnsItsDescriptorAndUnreadBytes)
{
    TcpPeer peer;
    SocketTcp original;
    ASSERT_TRUE(connectToPeer(peer, original));
    const std::string both = peerSpecs({kSeven, kNine});
    ASSERT_EQ(peer.ask("writepart 0 40 " + both), "WROTE 40");
    expectReceived(receive(original), kSeven);  // and 16 bytes of the next

    {
        SocketTcp copy(original);
        SocketTcp assigned;
        assigned = original;
        EXPECT_TRUE(copy.isConnected());
        EXPECT_NE(copy.sd(), original.sd());
        EXPECT_NE(assigned.sd(), copy.sd());
        EXPECT_EQ(copy.name(), "127.0.0.1");
        original.closeConnection();
        assigned.closeConnection();

        ASSERT_EQ(peer.ask("writepart 40 - " + both), "WROTE 1008");
        expectReceived(receive(copy), kNine);
    }
    EXPECT_EQ(peer.ask("waitclose"), "CLOSED");
}

// A new connection does not start with bytes of the old one.
TEST(SocketTcp, NewConnectionStartsClean)
{
    TcpPeer oldPeer, newPeer;
    SocketTcp socket;
    ASSERT_TRUE(connectToPeer(oldPeer, socket));
    receiveFirstTenBytes(oldPeer, socket, kNine);

    ASSERT_TRUE(connectToPeer(newPeer, socket));
    EXPECT_EQ(oldPeer.ask("waitclose"), "CLOSED");
    ASSERT_EQ(newPeer.ask("write " + peerSpec(kSeven)), "WROTE 24");
    expectReceived(receive(socket), kSeven);
}

// Closing twice closes once: the second call must not close a descriptor
// that has since been given to someone else.
TEST(Sockets, CloseTwiceClosesOnce)
{
    SocketTcpServer server;
    ASSERT_TRUE(server.init(0, SocketTcpServer::kLoopback));
    TcpPeer peer;
    SocketTcp tcp;
    ASSERT_TRUE(connectToPeer(peer, tcp));

    const int serverFd = server.sd(), tcpFd = tcp.sd();
    server.closeConnection();
    tcp.closeConnection();
    const int reusedA = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int reusedB = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE((reusedA == serverFd || reusedA == tcpFd) && (reusedB == serverFd || reusedB == tcpFd));
    EXPECT_TRUE(server.closeConnection());
    tcp.closeConnection();
    EXPECT_TRUE(descriptorOpen(reusedA));
    EXPECT_TRUE(descriptorOpen(reusedB));
    close(reusedA);
    close(reusedB);
}

// poll has no limit on descriptor numbers: sockets numbered above 1023
// connect, accept, read and write like any other.
TEST(Sockets, WorkAboveDescriptor1023)
{
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 1200) {
        if (limit.rlim_max < 1200)
            GTEST_SKIP() << "the descriptor limit stays below 1200";
        limit.rlim_cur = 1200;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    std::vector<int> filler;
    for (int fd = open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0 && fd < 1100;
         fd = open("/dev/null", O_RDONLY | O_CLOEXEC))
        filler.push_back(fd);

    SocketTcpServer server;
    ASSERT_TRUE(server.init(0, SocketTcpServer::kLoopback));
    SocketTcp client, accepted;
    ASSERT_TRUE(client.createTcpClientSocketNonBlock(kLoopback, boundPort(server.sd()), PeerProcess::kGenerousMs));
    ASSERT_TRUE(waitFor(server.sd(), POLLIN));
    ASSERT_TRUE(server.acceptConnectionNonBlock(accepted));
    EXPECT_GT(server.sd(), 1023);
    EXPECT_GT(client.sd(), 1023);
    EXPECT_GT(accepted.sd(), 1023);

    ASSERT_EQ(writeSpec(client, kNine), 0);
    expectReceived(receive(accepted), kNine);
    ASSERT_EQ(writeSpec(accepted, kSeven), 0);
    expectReceived(receive(client), kSeven);
    char byte;
    EXPECT_EQ(client.read(&byte, 1, 1), 0);

    for (int fd : filler)
        close(fd);
}
