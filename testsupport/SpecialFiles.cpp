/*
 * Sets up awkward file situations on Linux: it unblocks FIFO work, makes a /proc cmdline file from
 * a sleeping child, lowers the file-size limit, and logs names created in a folder through
 * inotify. Each class acquires its resource in its constructor, reports success through valid() or
 * active(), and releases it in its destructor.
 */
#include "SpecialFiles.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

extern char** environ;

namespace testfs {

bool returnsWithoutWriter(const std::string& fifo, const std::function<void()>& work, double seconds)
{
    std::future<void> done = std::async(std::launch::async, work);
    const auto limit = std::chrono::duration<double>(seconds);
    if (done.wait_for(limit) == std::future_status::ready)
        return true;
    // A writer that comes and goes lets a blocked open return and a blocked
    // read see the end of the file; a reader that comes, drains the FIFO and
    // goes does the same for a writer, whose later writes then fail (EPIPE
    // rather than SIGPIPE, which would end the test program).
    std::signal(SIGPIPE, SIG_IGN);
    // Each pass opens and closes a writer, then a reader. The nonblocking writer open fails while
    // no reader is present, so the reader open follows either way. Draining stops at end of file,
    // on an empty FIFO, or after 256 reads of 4 KiB.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (in < 0)
            continue;
        char sink[4096];
        for (int reads = 0; reads < 256; ++reads)
            if (::read(in, sink, sizeof sink) <= 0)
                break;
        ::close(in);
    }
    return false;
}

ProcFile::ProcFile(const std::string& text)
    : m_text(text)
{
    std::string count = "600";
    // /bin/sleep runs with `text` as argv[0] and 600 seconds as its argument, so its cmdline is
    // those two strings, each ended by a NUL.
    char* argv[] = {m_text.data(), count.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, environ) != 0)
        return;
    m_pid = pid;
    // The spawn may return before the child has run the command.
    for (int wait = 0; wait < 1000; ++wait) {
        std::ifstream file(path(), std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()) == content())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

ProcFile::~ProcFile()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

std::string ProcFile::path() const
{
    return "/proc/" + std::to_string(m_pid) + "/cmdline";
}

std::string ProcFile::content() const
{
    return m_text + std::string(1, '\0') + "600" + std::string(1, '\0');
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // Only the soft limit is lowered; a value above the hard limit makes setrlimit fail and leaves
    // active() false.
    std::signal(SIGXFSZ, SIG_IGN);
    if (::getrlimit(RLIMIT_FSIZE, &m_original) != 0)
        return;
    rlimit small = m_original;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    m_active = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        ::setrlimit(RLIMIT_FSIZE, &m_original);
}

FolderWatch::FolderWatch(const std::string& folder)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0 && ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<std::string> FolderWatch::made()
{
    alignas(inotify_event) char buffer[4096];
    ssize_t length = 0;
    // The descriptor is nonblocking, so reading stops once no events are pending; names accumulate
    // in m_made across calls.
    while (m_fd >= 0 && (length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                m_made.emplace_back(event->name);
            // Each record is the header plus len bytes of NUL-padded name; events without a name
            // have len 0 and add nothing.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return m_made;
}

} // namespace testfs
