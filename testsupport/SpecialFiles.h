#pragma once
// Files that are not what a reader expects: a FIFO that nobody writes to
// and a /proc file that reports a size of 0; a disk that fills up; and what
// a writer made in a folder, even when it removed it again.
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>

#include <functional>
#include <string>
#include <vector>

namespace testfs {

// Runs `work`, a read or a write of the FIFO, on a thread of its own and
// waits up to `seconds` for it: true when it returned in time. Otherwise the
// FIFO is opened for writing, and for reading (and drained), and closed
// again until the work returns, which ends a blocked open, read or write, so
// that a reader that waits for a writer, or a writer that waits for a
// reader, fails its test instead of hanging it.
bool returnsWithoutWriter(const std::string& fifo, const std::function<void()>& work, double seconds = 10.0);

// A process whose /proc/<pid>/cmdline holds `text`, a NUL, "600" and a NUL:
// a regular file that reports a size of 0. The text may not hold a NUL and
// must stay below 128 KiB, the kernel's limit for one argument.
class ProcFile
{
public:
    explicit ProcFile(const std::string& text);
    ~ProcFile();
    ProcFile(const ProcFile&) = delete;
    ProcFile& operator=(const ProcFile&) = delete;

    bool valid() const { return m_pid > 0; }
    std::string path() const;
    // What the file holds.
    std::string content() const;

private:
    std::string m_text;
    pid_t m_pid = -1;
};

// While it lives, no file of the process grows past `bytes`: a write beyond
// fails with EFBIG (SIGXFSZ is ignored from then on), as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_original{};
    bool m_active = false;
};

// While it lives, records the names made in a folder (created, or moved
// in): a file a writer made and removed again still shows here.
class FolderWatch
{
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool active() const { return m_fd >= 0; }
    // The names made so far, in order.
    std::vector<std::string> made();

private:
    int m_fd = -1;
    std::vector<std::string> m_made;
};

} // namespace testfs
