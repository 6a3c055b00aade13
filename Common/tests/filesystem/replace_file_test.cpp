// A file the user keeps is written whole or not at all: the new bytes go to
// a file beside the target, which replaces it only once they are all on
// disk. Failures are tried as a machine fails: a file-size limit (a full
// disk), a missing folder, a FIFO or a directory at the target.
#include "FileSystem/ReplaceFile.h"

#include "SpecialFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using ZOLT::FileSystem::FileReplace;
using ZOLT::FileSystem::ReplaceTarget;
using ZOLT::FileSystem::replaceRegularFile;

namespace {

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A Unix socket's name in the file system, left behind by a socket closed
// at once.
bool makeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

} // namespace

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    testfs::TempDir dir;
    const std::string target = (dir.path() / "out.bin").string();
    const std::string first = "first";
    ASSERT_EQ(replaceRegularFile(target, first.data(), first.size()), FileReplace::Replaced);
    EXPECT_EQ(readBytes(target), first);

    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string second(100000, 'b');
    ASSERT_EQ(replaceRegularFile(target, second.data(), second.size()), FileReplace::Replaced);
    EXPECT_EQ(readBytes(target), second);
    EXPECT_EQ(modeOf(target) & 07777, 0640u);
    EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{"out.bin"}) << "nothing left beside it";

    ASSERT_EQ(replaceRegularFile(target, nullptr, 0), FileReplace::Replaced);
    EXPECT_EQ(readBytes(target), "") << "an empty file is a file too";
}

// Whether the bytes fit in the stream's buffer (the loss shows only at the
// flush) or not (it shows at a write), and whether the writer itself gives
// up: the old file stays, nothing is left beside it, errno says why.
TEST(ReplaceFile, AFailedWriteKeepsTheOldFile)
{
    const struct Case {
        const char* what;
        size_t size;
        bool writerFails;
        int error;
    } cases[] = {
        {"one buffer over the limit", 1500, false, EFBIG},
        {"many buffers over the limit", 200000, false, EFBIG},
        {"the writer gives up", 10, true, EIO},
    };
    for (const Case& c : cases) {
        testfs::TempDir dir;
        const std::filesystem::path target = dir.write("keep.csv", std::string(300, 'o'));
        const std::string bytes(c.size, 'n');
        FileReplace result;
        errno = 0;
        int error = 0;
        {
            testfs::FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.active());
            result = replaceRegularFile(target.string(), [&](std::FILE* file) {
                return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && !c.writerFails;
            });
            error = errno;
        }
        EXPECT_EQ(result, FileReplace::NotWritten) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(readBytes(target), std::string(300, 'o')) << c.what;
        EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{"keep.csv"}) << c.what;
    }
}

TEST(ReplaceFile, RefusesATargetThatIsNoRegularFileWithoutOpeningIt)
{
    testfs::TempDir dir;
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path folder = dir.path() / "folder";
    std::filesystem::create_directory(folder);
    const struct Case {
        std::string path;
        FileReplace result;
        int error;
    } cases[] = {
        {fifo, FileReplace::NotCreated, EINVAL},
        {folder.string(), FileReplace::NotCreated, EISDIR},
        {"/dev/null", FileReplace::NotCreated, EINVAL},
        {(dir.path() / "missing" / "out").string(), FileReplace::NotCreated, ENOENT},
    };
    for (const Case& c : cases) {
        FileReplace result = FileReplace::Replaced;
        int error = 0;
        const bool returned = testfs::returnsWithoutWriter(fifo, [&] {
            result = replaceRegularFile(c.path, "x", 1);
            error = errno;
        });
        EXPECT_TRUE(returned) << c.path;
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo))) << "the FIFO is still there";
    EXPECT_EQ(testfs::namesIn(dir.path()), (std::vector<std::string>{"folder", "pipe"}));
}

// A cache's folder holds nothing of the user's: what stands at an entry's
// name and is no regular file is replaced there, and still never opened.
// A folder is kept, as before.
TEST(ReplaceFile, ACacheReplacesAnEntryThatIsNoRegularFileNorFolder)
{
    testfs::TempDir dir;
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket = (dir.path() / "socket").string();
    ASSERT_TRUE(makeSocket(socket));
    const std::filesystem::path folder = dir.path() / "folder";
    std::filesystem::create_directory(folder);
    const std::string fresh = (dir.path() / "fresh").string();
    ASSERT_EQ(replaceRegularFile(fresh, "new", 3), FileReplace::Replaced);
    const struct Case {
        std::string path;
        FileReplace result;
        int error;
    } cases[] = {
        {fifo, FileReplace::Replaced, 0},
        {socket, FileReplace::Replaced, 0},
        {folder.string(), FileReplace::NotCreated, EISDIR},
    };
    for (const Case& c : cases) {
        FileReplace result = FileReplace::NotWritten;
        int error = 0;
        const bool returned = testfs::returnsWithoutWriter(fifo, [&] {
            errno = 0;
            result = replaceRegularFile(c.path, "tile", 4, ReplaceTarget::AnyButFolder);
            error = result == FileReplace::Replaced ? 0 : errno;
        });
        EXPECT_TRUE(returned) << c.path;
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    for (const std::string& replaced : {fifo, socket}) {
        ASSERT_TRUE(S_ISREG(modeOf(replaced))) << replaced;  // else reading it could block
        EXPECT_EQ(readBytes(replaced), "tile") << replaced;
    }
    EXPECT_EQ(modeOf(fifo) & 07777, modeOf(fresh) & 07777) << "a new file's permissions, not the FIFO's";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(testfs::namesIn(dir.path()), (std::vector<std::string>{"folder", "fresh", "pipe", "socket"}));
}

// A file made read-only stays as it is, as an open for writing would leave
// it, though its folder would let the rename through. Root may write any
// file, so the writer runs as an unprivileged user in a child process.
TEST(ReplaceFile, AFileThatMayNotBeWrittenStays)
{
    testfs::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::filesystem::path target = dir.write("locked.ini", "mine");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const FileReplace result = replaceRegularFile(target.string(), "new", 3);
        ::_exit(result == FileReplace::NotCreated && errno == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced or not refused with EACCES; 3: no unprivileged user";
    EXPECT_EQ(readBytes(target), "mine");
    EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{"locked.ini"});
}
