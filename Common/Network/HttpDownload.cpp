// Network::getFileHttp: one GET over plain HTTP, the body streamed into a
// temporary file that replaces the target only when the reply is complete.
#include "Network/Network.h"

#include "FileSystem/Directory.h"
#include "Network/HttpResponse.h"
#include "Network/HttpUrl.h"
#include "Network/SocketTcp.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

namespace ZOLT {
namespace Network {

namespace {

// Bytes asked of each recv; the buffer is allocated once per download.
constexpr std::size_t kReadBytes = 65536;

// Fixes one end point on the steady clock, so connecting, sending and receiving share a single
// timeout budget that wall-clock changes do not move.
class Deadline
{
public:
    explicit Deadline(unsigned int ms)
        : m_end(Clock::now() + std::chrono::milliseconds(ms))
    {
    }

    // Milliseconds left, rounded up; 0 once the deadline has passed.
    unsigned int remainingMs() const
    {
        const auto left = m_end - Clock::now();
        if (left <= Clock::duration::zero())
            return 0;
        // Rounds up, so 0.3 ms left becomes 1 rather than 0 and a final wait still happens.
        return static_cast<unsigned int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_end;
};

// The download's file: opened under a name of its own beside the target at
// the first body bytes, renamed over the target by commit(), removed when
// the download fails. Names differ per process and call, so downloads on
// several threads never share one.
class PartFile
{
public:
    explicit PartFile(const std::string& target)
        : m_target(target)
    {
    }

    // Unless commit() cleared m_temp, the partial file is removed, so a failed download leaves no
    // part file behind.
    ~PartFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_temp.empty())
            ::unlink(m_temp.c_str());
    }

    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool write(const char* data, std::size_t size)
    {
        // Opened lazily, so a reply that never delivers body bytes creates no file.
        if (m_fd < 0 && !open())
            return false;
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size);
            // An interrupted write is retried, and a partial write advances data and shrinks size.
            if (n < 0 && errno == EINTR)
                continue;
            // A zero return counts as failure so that the loop cannot spin.
            if (n <= 0) {
                std::printf("could not write <%s>\n", m_target.c_str());
                std::perror("write");
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool commit()
    {
        // With no descriptor, nothing was written or the file was already committed.
        if (m_fd < 0)
            return false;
        const int closed = ::close(m_fd);
        // Reset before the rename so the destructor does not close it again; m_temp stays set on
        // failure so the destructor unlinks the file.
        m_fd = -1;
        if (closed != 0 || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
            std::printf("could not write <%s>\n", m_target.c_str());
            std::perror("rename");
            return false;
        }
        m_temp.clear();
        return true;
    }

private:
    bool open()
    {
        const std::string::size_type slash = m_target.rfind('/');
        // slash > 0 skips a target directly under "/", whose parent needs no creating.
        if (slash != std::string::npos && slash > 0)
            FileSystem::Directory::createDirectoryRecursive(m_target.substr(0, slash));

        static std::atomic<unsigned long> serial{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            // For example "out.bin.part1234-7". O_EXCL refuses an existing name, and EEXIST tries
            // the next serial, up to 100 times; any other error stops at once.
            const std::string temp = m_target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
            m_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_temp = temp;
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        std::printf("could not open <%s>\n", m_target.c_str());
        // Flushing stdout first puts the printf line ahead of perror's stderr message.
        std::fflush(stdout);
        std::perror("fopen");
        return false;
    }

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
};

bool sendRequest(int sd, const std::string& request, const Deadline& deadline)
{
    std::size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE. MSG_DONTWAIT makes a
        // full buffer return EAGAIN, so the wait goes through waitForEvents under the deadline.
        const ssize_t n = ::send(sd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const unsigned int left = deadline.remainingMs();
            if (left == 0 || waitForEvents(sd, POLLOUT, left) <= 0)
                return false;
            continue;
        }
        // A zero return or any other error ends the send.
        return false;
    }
    return true;
}

// Reads the reply into response until it is complete, refused, cut off or
// out of time.
void receiveReply(int sd, HttpResponse& response, const Deadline& deadline)
{
    std::vector<char> buffer(kReadBytes);
    while (!response.complete() && !response.failed()) {
        const unsigned int left = deadline.remainingMs();
        if (left == 0)
            return;
        const int ready = waitForEvents(sd, POLLIN, left);
        if (ready < 0)
            return;
        // Loops back so the deadline is checked again; the loop ends once remainingMs reaches 0.
        if (ready == 0)
            continue;
        const ssize_t n = ::recv(sd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        // n == 0 means the peer closed the connection; finish() tells the response, and complete()
        // then decides whether the reply counts as whole.
        if (n > 0)
            response.feed(buffer.data(), static_cast<std::size_t>(n));
        else if (n == 0)
            response.finish();
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return;
    }
}

} // namespace

bool Network::getFileHttp(const std::string& url, const std::string& path, unsigned int timeoutMs,
                          const std::string& userAgent)
{
    // Started first, so URL parsing, lookup, connect, send and receive all draw on the same
    // timeoutMs.
    const Deadline deadline(timeoutMs);
    HttpUrl where;
    if (!parseHttpUrl(url, where)) {
        std::printf("getFileHttp: not a plain http URL\n");
        return false;
    }
    const unsigned long address = lookUpHost(where.host);
    // An address of 0 is taken as a failed lookup.
    if (address == 0)
        return false;

    SocketTcp socket;
    if (!socket.createTcpClientSocketNonBlock(address, where.port, deadline.remainingMs()))
        return false;
    const std::string request = "GET " + where.target + " HTTP/1.1\r\n" + "Host: " + where.hostHeader + "\r\n" +
                                "User-Agent: " + userAgent + "\r\n" + "Accept: */*\r\n\r\n";
    if (!sendRequest(socket.sd(), request, deadline))
        return false;

    PartFile file(path);
    // Body bytes reach the part file through this callback, which returns the file's write result.
    HttpResponse response([&file](const char* data, std::size_t size) { return file.write(data, size); },
                          kMaxDownloadBytes);
    receiveReply(socket.sd(), response, deadline);
    // Closed before commit. If complete() or bodyBytes() fails, the short circuit skips commit()
    // and the PartFile destructor unlinks the partial file.
    socket.closeConnection();
    // An empty body is no file worth keeping.
    return response.complete() && response.bodyBytes() > 0 && file.commit();
}

} // namespace Network
} // namespace ZOLT
