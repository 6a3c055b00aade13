/*
 * Tests Directory against a real temporary tree: flat and recursive listings (repeated calls,
 * trailing slashes, missing paths, links and link cycles), exists, recursive creation and
 * extractPathFomFile. Each test gets a fresh folder from the fixture, and listings are sorted
 * before comparison wherever their order is not what is checked.
 */
#include "FileSystem/Directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using ZOLT::FileSystem::Directory;

namespace {

// Takes the vector by value so that the caller's listing keeps Directory's own order, which the
// depth-first test inspects after sorting a copy.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// stat follows links, so a link to a folder counts as one; a missing path gives false.
bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A fresh temporary directory holding a.txt and sub/b.txt.
class DirectoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zolt_dir_XXXXXX";
        // A failed assertion here leaves root empty, so TearDown removes nothing.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        root = pattern;
        touch(root + "/a.txt");
        ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
        touch(root + "/sub/b.txt");
    }

    void TearDown() override
    {
        if (!root.empty())
            std::system(("rm -rf '" + root + "'").c_str());
    }

    // The one byte "x" is read back by CreatingWhereAPlainFileStandsFails to show the file was
    // kept.
    static void touch(const std::string& path)
    {
        std::ofstream(path) << "x";
    }

    std::string root;
};

} // namespace

TEST_F(DirectoryTest, ListsFlatAndRecursive)
{
    Directory dir(root);
    // Flat listings include the subfolder; recursive ones hold only files, so sub gives way to its
    // contents.
    EXPECT_EQ(sorted(dir.entryList(false)), (std::vector<std::string>{root + "/a.txt", root + "/sub"}));
    EXPECT_EQ(sorted(dir.entryList(true)), (std::vector<std::string>{root + "/a.txt", root + "/sub/b.txt"}));
}

TEST_F(DirectoryTest, RecursiveListingWalksSubdirectoriesDepthFirst)
{
    ASSERT_EQ(mkdir((root + "/sub/deeper").c_str(), 0755), 0);
    touch(root + "/sub/deeper/c.txt");
    ASSERT_EQ(mkdir((root + "/empty").c_str(), 0755), 0);

    Directory dir(root);
    const std::vector<std::string> entries = dir.entryList(true);
    EXPECT_EQ(sorted(entries), (std::vector<std::string>{root + "/a.txt", root + "/sub/b.txt",
                                                         root + "/sub/deeper/c.txt"}));
    // Everything below sub comes together, at the point where sub was met.
    const auto firstSub = std::find_if(entries.begin(), entries.end(),
                                       [&](const std::string& e) { return e.rfind(root + "/sub/", 0) == 0; });
    ASSERT_NE(firstSub, entries.end());
    // Two entries lie below sub, so the two starting at the first one found must both be below
    // sub: nothing from outside sub comes between them.
    EXPECT_TRUE(std::all_of(firstSub, firstSub + 2,
                            [&](const std::string& e) { return e.rfind(root + "/sub/", 0) == 0; }));
}

TEST_F(DirectoryTest, ListingTwiceDoesNotAccumulate)
{
    Directory dir(root);
    const std::vector<std::string> first = dir.entryList(true);
    EXPECT_EQ(dir.entryList(true), first);
    EXPECT_EQ(dir.entryList(false).size(), 2u);
}

TEST_F(DirectoryTest, EntryListStartsAfreshAfterReadDirectory)
{
    Directory dir(root);
    dir.readDirectory(root + "/sub", false);
    dir.readDirectory(root + "/sub", false);
    // entryList starts afresh whatever was read before.
    EXPECT_EQ(dir.entryList(false).size(), 2u);
}

TEST_F(DirectoryTest, TrailingSlashDoublesTheSeparator)
{
    Directory dir(root + "/");
    // The separator is appended without trimming, so "root/" plus "a.txt" gives "root//a.txt".
    EXPECT_EQ(sorted(dir.entryList(false)), (std::vector<std::string>{root + "//a.txt", root + "//sub"}));
}

TEST_F(DirectoryTest, MissingOrPlainFileYieldsNoEntries)
{
    EXPECT_TRUE(Directory(root + "/missing").entryList(true).empty());
    EXPECT_TRUE(Directory(root + "/a.txt").entryList(false).empty());
}

TEST_F(DirectoryTest, LinkCycleDoesNotRecurseForever)
{
    const std::vector<std::string> files{root + "/a.txt", root + "/sub/b.txt"};
    Directory dir(root);

    // Each link made in this test leads back to root, so following it would repeat the tree; the
    // expected lists show that recursive listings leave such links out.
    ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
    ASSERT_EQ(sorted(dir.entryList(true)), files);

    // Several ways back to the top, relative and absolute.
    ASSERT_EQ(symlink(".", (root + "/self").c_str()), 0);
    ASSERT_EQ(symlink(root.c_str(), (root + "/sub/home").c_str()), 0);
    EXPECT_EQ(sorted(dir.entryList(true)), files);
    // A flat listing shows the links as entries.
    EXPECT_EQ(sorted(dir.entryList(false)),
              (std::vector<std::string>{root + "/a.txt", root + "/self", root + "/sub"}));
}

TEST_F(DirectoryTest, LinksToOtherDirectoriesAreFollowed)
{
    ASSERT_EQ(symlink("sub", (root + "/alias").c_str()), 0);
    ASSERT_EQ(symlink("b.txt", (root + "/sub/b.link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (root + "/dangling").c_str()), 0);

    Directory dir(root);
    // The alias is followed and its files appear under the alias's name; the dangling link leads
    // to no folder and is listed as an entry itself.
    EXPECT_EQ(sorted(dir.entryList(true)),
              (std::vector<std::string>{root + "/a.txt", root + "/alias/b.link", root + "/alias/b.txt",
                                        root + "/dangling", root + "/sub/b.link", root + "/sub/b.txt"}));
}

TEST_F(DirectoryTest, ExistsOnlyForDirectories)
{
    EXPECT_TRUE(Directory::exists(root));
    EXPECT_TRUE(Directory::exists(root + "/sub"));
    EXPECT_FALSE(Directory::exists(root + "/a.txt"));
    EXPECT_FALSE(Directory::exists(root + "/missing"));
    EXPECT_FALSE(Directory::exists(""));
    EXPECT_TRUE(Directory(root + "/sub").exists());
    EXPECT_FALSE(Directory(root + "/a.txt").exists());
}

TEST_F(DirectoryTest, CreatesMissingParents)
{
    const std::string path = root + "/x/y/z";
    EXPECT_TRUE(Directory::createDirectoryRecursive(path));
    EXPECT_TRUE(isDirectory(root + "/x"));
    EXPECT_TRUE(isDirectory(root + "/x/y"));
    EXPECT_TRUE(isDirectory(path));

    EXPECT_TRUE(Directory::createDirectoryRecursive(path)); // already there
    // A trailing slash leaves an empty last part, which must not make the call fail.
    EXPECT_TRUE(Directory::createDirectoryRecursive(root + "/n/"));
    EXPECT_TRUE(isDirectory(root + "/n"));
}

TEST_F(DirectoryTest, BackslashSeparatesToo)
{
    // The backslash counts as a separator while walking the levels, so root/x is made first; the
    // last level then takes the whole name, which Linux reads as one folder x\y.
    const std::string path = root + "/x\\y";
    EXPECT_TRUE(Directory::createDirectoryRecursive(path));
    EXPECT_TRUE(isDirectory(root + "/x"));
    EXPECT_TRUE(isDirectory(path)); // on Linux the backslash stays part of the name
}

TEST_F(DirectoryTest, CreatingWhereAPlainFileStandsFails)
{
    EXPECT_FALSE(Directory::createDirectoryRecursive(root + "/a.txt"));
    EXPECT_FALSE(Directory::createDirectoryRecursive(root + "/a.txt/inner"));
    EXPECT_FALSE(Directory::exists(root + "/a.txt"));
    // Reading back "x" shows the file was neither replaced nor truncated.
    std::ifstream kept(root + "/a.txt");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "x");
}

TEST_F(DirectoryTest, CreatingAnEmptyPathFails)
{
    EXPECT_FALSE(Directory::createDirectoryRecursive(""));
}

TEST_F(DirectoryTest, ExtractPathFromFile)
{
    // A path that is no existing directory is cut before its last '/': with no slash, or only the
    // leading one, the result is empty.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {root, root},                             // an existing directory is its own path
        {root + "/sub", root + "/sub"},
        {root + "/a.txt", root},
        {"/data/tiles/map.png", "/data/tiles"},
        {"map.png", ""},
        {"/map.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Directory::extractPathFomFile(c.path), c.expected);
    }
}
