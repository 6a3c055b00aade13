// A file the user keeps is written whole or not at all: the new bytes go to
// a file beside the target, which replaces it only once they are all on
// disk. Failures are tried as a machine fails: a file-size limit (a full
// disk), a missing folder, a FIFO or a directory at the target, a writer
// that throws. What surrounds the file stays: a link at its name, a name of
// any length the file system takes, and a folder that a write without a
// path never touches. A link another user planted in a shared folder, or
// one among a cache's entries, leads no write elsewhere.
#include "FileSystem/ReplaceFile.h"

#include "SpecialFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <set>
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

// The mode of what stands at the name itself, a link not followed; 0 for nothing.
mode_t entryModeOf(const std::filesystem::path& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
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

// The names a folder holds beyond `known`: what a writer has made there.
std::vector<std::string> namesBeyond(const std::filesystem::path& folder, const std::set<std::string>& known)
{
    std::vector<std::string> names = testfs::namesIn(folder);
    const auto isKnown = [&](const std::string& name) { return known.count(name) > 0; };
    names.erase(std::remove_if(names.begin(), names.end(), isKnown), names.end());
    return names;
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

// A link at the target's name (a settings file kept elsewhere and linked
// in, as dotfile managers do) stays a link: the file it names gets the new
// bytes, through a new file made in that file's own folder, and keeps its
// permissions. A link that names nothing yet gets that file; relative links
// count from their own folder; a chain is followed to its end.
TEST(ReplaceFile, ALinkAtTheTargetStaysAndTheFileItNamesIsReplaced)
{
    const struct Case {
        const char* what;
        // name in data/ -> what it holds ('@' stands for the test's folder)
        std::vector<std::pair<std::string, std::string>> links;
        std::string kept;                                         // the file in kept/ the chain ends at
        bool keptExists;
    } cases[] = {
        {"relative link", {{"QARN.ini", "../kept/settings.ini"}}, "settings.ini", true},
        {"absolute link", {{"QARN.ini", "@kept/settings.ini"}}, "settings.ini", true},
        {"chain of links", {{"QARN.ini", "second"}, {"second", "@kept/settings.ini"}}, "settings.ini", true},
        {"dangling link", {{"QARN.ini", "../kept/new.ini"}}, "new.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfs::TempDir dir;
        const std::filesystem::path data = dir.path() / "data";
        const std::filesystem::path kept = dir.path() / "kept";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(kept);
        const std::filesystem::path behind = kept / c.kept;
        if (c.keptExists) {
            std::ofstream(behind) << "FontSize 14";
            ASSERT_EQ(::chmod(behind.c_str(), 0640), 0);
        }
        std::set<std::string> linkNames;
        for (const auto& [name, points] : c.links) {
            const std::string target = points[0] == '@' ? (dir.path() / points.substr(1)).string() : points;
            ASSERT_EQ(::symlink(target.c_str(), (data / name).c_str()), 0) << name;
            linkNames.insert(name);
        }
        const std::set<std::string> keptNames = c.keptExists ? std::set<std::string>{c.kept} : std::set<std::string>{};

        std::vector<std::string> newInKept, newInData;
        const FileReplace result = replaceRegularFile((data / "QARN.ini").string(), [&](std::FILE* file) {
            newInKept = namesBeyond(kept, keptNames);
            newInData = namesBeyond(data, linkNames);
            return std::fputs("FontSize 16", file) >= 0;
        });
        ASSERT_EQ(result, FileReplace::Replaced);
        EXPECT_EQ(newInKept.size(), 1u) << "the new file is made beside the file the link names";
        EXPECT_TRUE(newInData.empty());
        for (const auto& [name, points] : c.links)
            EXPECT_TRUE(S_ISLNK(entryModeOf(data / name))) << name << " is still a link";
        EXPECT_EQ(readBytes(behind), "FontSize 16");
        if (c.keptExists) {
            EXPECT_EQ(modeOf(behind) & 07777, 0640u);
        }
        EXPECT_EQ(testfs::namesIn(kept), std::vector<std::string>{c.kept});
        EXPECT_EQ(testfs::namesIn(data), std::vector<std::string>(linkNames.begin(), linkNames.end()));
    }
}

// A link that leads to what may not be written is refused as that thing
// is, and a chain that comes back on itself ends with ELOOP; nothing is
// made, and the links stay.
TEST(ReplaceFile, ALinkToWhatMayNotBeWrittenIsRefused)
{
    testfs::TempDir dir;
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder");
    const struct Case {
        const char* name;
        const char* points;
        int error;
    } cases[] = {
        {"to-pipe", "pipe", EINVAL},
        {"to-folder", "folder", EISDIR},
        {"to-device", "/dev/null", EINVAL},
        {"loop-a", "loop-b", ELOOP},
        {"loop-b", "loop-a", ELOOP},
    };
    for (const Case& c : cases)
        ASSERT_EQ(::symlink(c.points, (dir.path() / c.name).c_str()), 0) << c.name;
    const std::vector<std::string> before = testfs::namesIn(dir.path());
    for (const Case& c : cases) {
        FileReplace result = FileReplace::Replaced;
        int error = 0;
        bool wrote = false;
        const bool returned = testfs::returnsWithoutWriter(fifo, [&] {
            result = replaceRegularFile((dir.path() / c.name).string(), [&](std::FILE*) { return wrote = true; });
            error = errno;
        });
        EXPECT_TRUE(returned) << c.name;
        EXPECT_EQ(result, FileReplace::NotCreated) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_FALSE(wrote) << c.name;
    }
    EXPECT_EQ(testfs::namesIn(dir.path()), before);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
}

// Every name the file system takes can be written, up to its 255 bytes,
// also in a script of three bytes a character: the new file's name is as
// short as ever, whatever the target's name.
TEST(ReplaceFile, EveryNameTheFileSystemTakesIsWritten)
{
    std::string cjk;
    for (int i = 0; i < 85; ++i)
        cjk += "\xe6\xbc\xa2";  // U+6F22, three bytes in UTF-8
    const std::string names[] = {"a.csv", std::string(245, 'b'), std::string(250, 'c'), std::string(255, 'd'), cjk};
    std::set<size_t> newNameLengths;
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        testfs::TempDir dir;
        const std::filesystem::path target = dir.path() / name;
        std::vector<std::string> made;
        const FileReplace result = replaceRegularFile(target.string(), [&](std::FILE* file) {
            made = testfs::namesIn(dir.path());
            return std::fputs("whole", file) >= 0;
        });
        ASSERT_EQ(result, FileReplace::Replaced) << std::strerror(errno);
        EXPECT_EQ(readBytes(target), "whole");
        EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{name});
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].find(name), std::string::npos) << "the new file's name holds nothing of the target's";
        newNameLengths.insert(made[0].size());
    }
    EXPECT_EQ(newNameLengths.size(), 1u) << "one length for every new file";
}

// An empty path names no file: nothing is made, not even for a moment in
// the working folder (a settings store without a file would otherwise
// write its keys there), and the writer is never asked for its bytes.
TEST(ReplaceFile, AnEmptyPathMakesNothing)
{
    testfs::TempDir dir;
    testfs::WorkingFolder working(dir.path());
    testfs::FolderWatch watch(dir.path().string());
    ASSERT_TRUE(watch.active());
    bool asked = false;
    errno = 0;
    const FileReplace result = replaceRegularFile("", [&](std::FILE*) { return asked = true; });
    const int error = errno;
    EXPECT_EQ(result, FileReplace::NotCreated);
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(watch.made().empty()) << watch.made().front();
    EXPECT_EQ(replaceRegularFile("", "x", 1), FileReplace::NotCreated);
    EXPECT_TRUE(watch.made().empty());
}

// In a shared folder (sticky and writable by everyone, as the system's
// temporary folder) another user may plant a link at a name the writer is
// about to write, aimed at a file of the writer's. Such a link is followed
// only where the kernel would follow it for an open: when the writer or the
// folder's owner owns it. Every link of a chain is judged in its own
// folder, a dangling one too; a refused write makes nothing anywhere.
// Handing a link to another user takes root.
TEST(ReplaceFile, AnotherUsersLinkIsFollowedOnlyWhereAnOpenWouldFollowIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a link to another user (lchown) takes root";
    constexpr uid_t kOther = 65534;
    const struct Case {
        const char* what;
        mode_t sharedMode;
        bool sharedIsOthers;  // the shared folder belongs to the other user
        bool viaOwnLink;      // the writer's own link in its own folder leads to the planted one
        bool dangling;        // the planted link names a file not made yet
        bool followed;
    } cases[] = {
        {"planted in a sticky folder open to all", 01777, false, false, false, false},
        {"planted, dangling", 01777, false, false, true, false},
        {"planted, reached through the writer's own link", 01777, false, true, false, false},
        {"the sticky folder's owner's link", 01777, true, false, false, true},
        {"in a folder open to all, not sticky", 0777, false, false, false, true},
        {"in a sticky folder not open to all", 01755, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfs::TempDir dir;
        const std::filesystem::path home = dir.path() / "home";
        const std::filesystem::path shared = dir.path() / "shared";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(shared);
        ASSERT_EQ(::chmod(shared.c_str(), c.sharedMode), 0);
        if (c.sharedIsOthers) {
            ASSERT_EQ(::chown(shared.c_str(), kOther, kOther), 0);
        }
        const std::filesystem::path notes = home / (c.dangling ? "new.txt" : "notes.txt");
        if (!c.dangling) {
            std::ofstream(notes) << "mine";
        }
        const std::filesystem::path planted = shared / "report.csv";
        ASSERT_EQ(::symlink(notes.c_str(), planted.c_str()), 0);
        ASSERT_EQ(::lchown(planted.c_str(), kOther, kOther), 0);
        std::filesystem::path target = planted;
        if (c.viaOwnLink) {
            target = home / "report.csv";
            ASSERT_EQ(::symlink(planted.c_str(), target.c_str()), 0);
        }
        const std::vector<std::string> homeBefore = testfs::namesIn(home);
        const std::vector<std::string> sharedBefore = testfs::namesIn(shared);

        bool asked = false;
        errno = 0;
        const FileReplace result = replaceRegularFile(target.string(), [&](std::FILE* file) {
            asked = true;
            return std::fputs("export", file) >= 0;
        });
        const int error = errno;
        EXPECT_TRUE(S_ISLNK(entryModeOf(planted))) << "the planted link stays as it was";
        if (c.followed) {
            EXPECT_EQ(result, FileReplace::Replaced);
            EXPECT_EQ(readBytes(notes), "export");
            continue;
        }
        EXPECT_EQ(result, FileReplace::NotCreated);
        EXPECT_EQ(error, EACCES);
        EXPECT_FALSE(asked) << "nothing is made, nothing written";
        EXPECT_EQ(testfs::namesIn(home), homeBefore);
        EXPECT_EQ(testfs::namesIn(shared), sharedBefore);
        if (!c.dangling) {
            EXPECT_EQ(readBytes(notes), "mine");
        }
    }
}

// The writer's own link in a shared folder is followed as anywhere else,
// whoever the writer is.
TEST(ReplaceFile, TheWritersOwnLinkInASharedFolderIsFollowed)
{
    testfs::TempDir dir;
    const std::filesystem::path shared = dir.path() / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::filesystem::path notes = dir.write("notes.txt", "mine");
    const std::filesystem::path link = shared / "report.csv";
    ASSERT_EQ(::symlink(notes.c_str(), link.c_str()), 0);

    ASSERT_EQ(replaceRegularFile(link.string(), "export", 6), FileReplace::Replaced) << std::strerror(errno);
    EXPECT_EQ(readBytes(notes), "export");
    EXPECT_TRUE(S_ISLNK(entryModeOf(link)));
    EXPECT_EQ(testfs::namesIn(shared), std::vector<std::string>{"report.csv"});
}

// A cache owns its folder and follows no link there: a link among its
// entries, to a file, a FIFO, a device or a folder outside it or to
// nothing, is replaced as it stands by the new entry, and what it named
// stays as it was (the FIFO never opened).
TEST(ReplaceFile, ACacheReplacesALinkAmongItsEntriesAndLeavesWhatItNamed)
{
    testfs::TempDir dir;
    const std::filesystem::path outside = dir.path() / "outside";
    const std::filesystem::path tiles = dir.path() / "cache" / "1" / "2";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(tiles);
    const std::filesystem::path notes = outside / "notes.txt";
    std::ofstream(notes) << "mine";
    const std::string fifo = (outside / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(outside / "folder");
    // A device of the test's own where it may make one (root), so that a
    // writer that followed the link could not replace the system's.
    std::string device = (outside / "null").string();
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_NE(::geteuid(), 0u) << "root makes its own device: " << std::strerror(errno);
        device = "/dev/null";
    }
    const std::vector<std::string> outsideBefore = testfs::namesIn(outside);
    const struct Case {
        const char* tile;
        std::string points;
    } cases[] = {
        {"3.png", notes.string()}, {"4.png", fifo}, {"5.png", device},
        {"6.png", (outside / "folder").string()}, {"7.png", (outside / "new.png").string()},
    };
    for (const Case& c : cases) {
        const std::filesystem::path tile = tiles / c.tile;
        ASSERT_EQ(::symlink(c.points.c_str(), tile.c_str()), 0) << c.tile;
        FileReplace result = FileReplace::NotWritten;
        const bool returned = testfs::returnsWithoutWriter(fifo, [&] {
            result = replaceRegularFile(tile.string(), "tile", 4, ReplaceTarget::AnyButFolder);
        });
        EXPECT_TRUE(returned) << c.tile;
        EXPECT_EQ(result, FileReplace::Replaced) << c.tile;
        ASSERT_TRUE(S_ISREG(entryModeOf(tile))) << c.tile << " is a tile of the cache's own";
        EXPECT_EQ(readBytes(tile), "tile") << c.tile;
    }
    EXPECT_EQ(testfs::namesIn(tiles), (std::vector<std::string>{"3.png", "4.png", "5.png", "6.png", "7.png"}));
    EXPECT_EQ(testfs::namesIn(outside), outsideBefore);
    EXPECT_EQ(readBytes(notes), "mine");
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_TRUE(S_ISCHR(modeOf(device)));
    EXPECT_TRUE(std::filesystem::is_directory(outside / "folder"));
}

// A writer that leaves by an exception (row formatting out of memory, say)
// gets it back once its stream is closed and the new file removed: the old
// file stays, or no file at all where there was none.
TEST(ReplaceFile, AWriterThatThrowsLeavesTheOldFileAndNothingBesideIt)
{
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const struct Case {
        const char* what;
        bool oldFile;
        std::function<void()> raise;
    } cases[] = {
        {"out of memory over an old file", true, [] { throw std::bad_alloc(); }},
        {"anything else where no file was", false, [] { throw 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfs::TempDir dir;
        const std::filesystem::path target = dir.path() / "export.csv";
        if (c.oldFile) {
            std::ofstream(target) << "old";
        }
        const std::vector<std::string> before = testfs::namesIn(dir.path());
        const auto descriptors = openDescriptors();
        bool thrown = false;
        try {
            replaceRegularFile(target.string(), [&](std::FILE* file) {
                std::fputs(std::string(100000, 'r').c_str(), file);
                c.raise();
                return true;
            });
        } catch (...) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << "the exception reaches the caller";
        EXPECT_EQ(openDescriptors(), descriptors) << "the new file's stream is closed";
        EXPECT_EQ(testfs::namesIn(dir.path()), before);
        if (c.oldFile) {
            EXPECT_EQ(readBytes(target), "old");
        }
    }
}
