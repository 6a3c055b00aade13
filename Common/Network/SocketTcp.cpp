/*
 * Implements package traffic over one TCP connection. connectTo, or the server's accept, hands a
 * fresh descriptor to startConnection, which also resets the PackageReader and drops the rest of a
 * half-sent block. readPackage first serves packages already buffered and otherwise does one
 * non-blocking recv into the reader. writePackage flushes the SendQueue first and sends directly
 * only when nothing is waiting, so bytes leave in write order. Refused input and failed reads
 * close the descriptor and clear m_connected.
 */
#include "Network/SocketTcp.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ZOLT {
namespace Network {

namespace {

constexpr int kSocketBufferBytes = 1048576;
constexpr unsigned int kSendTimeoutMs = 10;

bool wouldBlock(int error)
{
    // EINTR is treated like a full socket: callers report nothing done and try again later.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

SocketTcp::SocketTcp() = default;

SocketTcp::SocketTcp(const SocketTcp& other)
    : m_sd(other.m_sd)
    , m_connected(other.m_connected && m_sd.valid())
    , m_name(other.m_name)
    , m_reader(other.m_reader)
{
}

SocketTcp& SocketTcp::operator=(const SocketTcp& other)
{
    if (this != &other) {
        m_sd = other.m_sd;
        m_connected = other.m_connected && m_sd.valid();
        m_name = other.m_name;
        m_reader = other.m_reader;
        // This object's own queued blocks were meant for its old connection; the copy starts with
        // none, as the copy constructor does.
        m_queue.clear();
    }
    return *this;
}

SocketTcp::~SocketTcp() = default;

void SocketTcp::setDescriptor(int sd)
{
    startConnection(sd);
}

void SocketTcp::startConnection(int sd)
{
    // Closes any previous descriptor. The reader's unread bytes and a started front block belong
    // to the old stream, while unstarted queued blocks stay to be sent on the new one.
    m_sd.reset(sd);
    m_connected = m_sd.valid();
    m_reader.clear();
    m_queue.dropStartedFront();
}

void SocketTcp::setConnectionOptions()
{
    const int fd = m_sd.get();
    setIntOption(fd, SOL_SOCKET, SO_RCVBUF, kSocketBufferBytes);
    setIntOption(fd, SOL_SOCKET, SO_SNDBUF, kSocketBufferBytes);
    if (!setTimeOption(fd, SO_SNDTIMEO, kSendTimeoutMs))
        std::perror("SocketTcp::createTcpClientSocketNonBlock setsockopt SO_SNDTIMEO");
}

bool SocketTcp::createTcpClientSocket(unsigned long address, int port)
{
    if (address == 0)
        return false;
    return connectTo(address, port, false, 0);
}

bool SocketTcp::createTcpClientSocketNonBlock(unsigned long address, int port, unsigned int timeoutMs)
{
    return connectTo(address, port, true, timeoutMs);
}

bool SocketTcp::connectTo(unsigned long address, int port, bool bounded, unsigned int timeoutMs)
{
    // Any previous connection is closed before a new one is tried, even if this attempt then
    // fails.
    closeConnection();
    if (!validPort(port))
        return false;

    // Every early return below closes this descriptor through its destructor; only release() at
    // the end passes it on.
    Descriptor sd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!sd.valid()) {
        std::perror("socket");
        return false;
    }
    setIntOption(sd.get(), IPPROTO_TCP, TCP_NODELAY, 1);

    const sockaddr_in to = ipv4Address(address, port);

    // The bounded variant connects non-blocking so the wait below can time out, and it switches
    // back to blocking once connected.
    if (bounded && !setNonBlocking(sd.get(), true))
        return false;
    if (::connect(sd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        // A blocking connect that a signal interrupts goes on in the
        // background, like a non-blocking one: both end in the wait below.
        if (errno != EINPROGRESS && errno != EINTR)
            return false;
        // Unbounded, the wait is 0xFFFFFFFF ms, which waitForEvents caps at 0x7FFFFFFF ms per
        // poll. Writability alone is not success: SO_ERROR below holds the outcome of the connect.
        const int ready = waitForEvents(sd.get(), POLLOUT, bounded ? timeoutMs : 0xFFFFFFFFu);
        if (ready <= 0)
            return false;
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(sd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            std::perror("getsockopt");
            return false;
        }
        if (error != 0)
            return false;
    }
    if (bounded && !setNonBlocking(sd.get(), false))
        return false;

    startConnection(sd.release());
    // Options are set after startConnection so they apply to the descriptor now held in m_sd.
    setConnectionOptions();
    m_name = dottedAddress(address);
    return true;
}

void SocketTcp::closeConnection()
{
    m_sd.reset();
    m_connected = false;
}

int SocketTcp::read(void* buffer, unsigned int size, unsigned int timeoutMs)
{
    if (!m_sd.valid())
        return -1;
    if (size == 0)
        return 0;
    // poll may also report hang-up or error; the recv then returns 0 or fails, and both close the
    // connection.
    const int ready = waitForEvents(m_sd.get(), POLLIN, timeoutMs);
    if (ready == 0)
        return 0;
    if (ready > 0) {
        const ssize_t n = ::recv(m_sd.get(), buffer, size, MSG_DONTWAIT);
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && wouldBlock(errno))
            return 0;
    }
    closeConnection();
    return -1;
}

int SocketTcp::selectWrite(int sd, unsigned int timeoutMs)
{
    const int ready = waitForEvents(sd, POLLOUT, timeoutMs);
    return ready < 0 ? -1 : (ready > 0 ? 1 : 0);
}

int SocketTcp::sendSocket(int sd, const void* data, unsigned long size, int flags)
{
    // A socket that is not writable right now and a poll error both count as nothing sent.
    if (selectWrite(sd, 0) <= 0)
        return 0;
    return static_cast<int>(::send(sd, data, size, flags));
}

bool SocketTcp::putDataToQueue(const void* data, unsigned int size)
{
    return m_queue.push(data, size);
}

void SocketTcp::sendPendingMessages()
{
    // sendSocket looks at writability before every block, the first one
    // included.
    if (!m_sd.valid())
        return;
    while (!m_queue.empty()) {
        const unsigned int size = m_queue.frontSize();
        const int sent = sendSocket(m_sd.get(), m_queue.frontData(), size, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        m_queue.consume(static_cast<unsigned int>(sent));
        // A partial send means the socket buffer is full; the rest of the block stays at the front
        // for the next call.
        if (static_cast<unsigned int>(sent) < size)
            return;
    }
}

void SocketTcp::clearQueue()
{
    m_queue.clear();
}

int SocketTcp::readPackage(void* data, unsigned int capacity, MsgHeader& header)
{
    if (!m_connected)
        return kPackageClosed;

    // Packages already buffered are delivered first without touching the socket, so a recv that
    // brought several packages is drained over several calls.
    PackageReader::Status status = m_reader.next(data, capacity, header);
    if (status == PackageReader::Status::Incomplete) {
        // A header on its way always fits: longer packages are refused as
        // soon as their header is in.
        unsigned int room = 0;
        unsigned char* space = m_reader.space(room);
        // At most one recv per call, so the call never waits for the peer.
        const ssize_t n = ::recv(m_sd.get(), space, room, MSG_DONTWAIT);
        if (n < 0 && wouldBlock(errno))
            return kPackageNone;
        if (n <= 0) {
            if (n == 0)
                std::fprintf(stderr, "read: connection closed by the peer\n");
            else
                std::perror("read");
            closeConnection();
            return kPackageClosed;
        }
        m_reader.commit(static_cast<unsigned int>(n));
        // A second look, since this recv may have completed a package.
        status = m_reader.next(data, capacity, header);
    }

    const MsgHeader& refused = m_reader.refused();
    switch (status) {
    case PackageReader::Status::Delivered:
        return static_cast<int>(header.code);
    case PackageReader::Status::Incomplete:
        return kPackageNone;
    case PackageReader::Status::WrongVersion:
        std::printf("Wrong VKTR version data received --> 0x%x, should be 0x%x\n",
                    static_cast<unsigned int>(static_cast<int>(static_cast<int16_t>(refused.version))),
                    static_cast<unsigned int>(kPackageVersion));
        break;
    case PackageReader::Status::TooLarge:
        std::printf("SocketTcp::readPackage package of %u bytes refused, the most is %u\n", refused.length,
                    kMaxPackagePayload);
        break;
    case PackageReader::Status::TooLargeForCaller:
        std::printf("SocketTcp::readPackage package of %u bytes refused, the buffer holds %u\n", refused.length,
                    capacity);
        break;
    }
    // All three refusals end here: the reader has dropped its bytes, so the stream cannot be
    // framed again and is closed.
    std::fflush(stdout);
    closeConnection();
    return kPackageClosed;
}

int SocketTcp::readPackage(void* data, MsgHeader& header)
{
    // With kMaxPackagePayload as the capacity, only TooLarge can refuse a package on its length.
    return readPackage(data, kMaxPackagePayload, header);
}

int SocketTcp::writePackage(const void* data, const MsgHeader& header, unsigned int)
{
    if (!m_connected)
        return kPackageClosed;
    // Checked before anything is queued, so an oversize package never enters the queue.
    if (header.length > kMaxPackagePayload) {
        std::printf("SocketTcp::writePackage package of %u bytes refused, the most is %u\n", header.length,
                    kMaxPackagePayload);
        return kPackageNone;
    }

    // Flushing first keeps the order: the direct send below happens only when nothing older is
    // still waiting.
    sendPendingMessages();
    const unsigned int total = kPackageHeaderSize + header.length;
    if (!m_queue.empty() || selectWrite(m_sd.get(), 0) <= 0)
        return m_queue.push(&header, kPackageHeaderSize, data, header.length) ? 0 : kPackageNone;

    iovec parts[2] = {{const_cast<MsgHeader*>(&header), kPackageHeaderSize},
                      {const_cast<void*>(data), header.length}};
    msghdr message{};
    message.msg_iov = parts;
    // A header-only package sends just the first part.
    message.msg_iovlen = header.length > 0 ? 2 : 1;
    const ssize_t sent = ::sendmsg(m_sd.get(), &message, MSG_NOSIGNAL);
    if (sent < 0) {
        // Nothing was taken, so the whole package is queued as one unstarted block.
        if (wouldBlock(errno))
            return m_queue.push(&header, kPackageHeaderSize, data, header.length) ? 0 : kPackageNone;
        std::printf("SocketTcp::writePackage ret %d\n", static_cast<int>(sent));
        std::fflush(stdout);
        return kPackageSendFailed;
    }
    // Otherwise sent is a partial count. E.g. with a 100-byte payload and 40 bytes sent, the
    // queued rest is the last kPackageHeaderSize + 60 bytes. It is pushed with a skip, so it
    // counts as started and is never dropped on overflow.
    if (static_cast<unsigned int>(sent) == total)
        return 0;
    // The peer has the start of this package: without the rest it loses
    // its framing for good.
    if (m_queue.push(&header, kPackageHeaderSize, data, header.length, static_cast<unsigned int>(sent)))
        return 0;
    // If even the remainder cannot be queued, the peer holds half a package, so the connection is
    // closed rather than left misframed.
    closeConnection();
    return kPackageSendFailed;
}

} // namespace Network
} // namespace ZOLT
