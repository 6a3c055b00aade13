// The zip reader on archives of real writers (Info-ZIP's zip to a file and
// to a pipe, Python's zipfile to a file and to a stream): the entry list is
// the writer's own, and every deflated entry reads back as unzip -p gives it.
#include "FileSystem/ZipFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ZOLT::FileSystem::ZipFile;
using namespace zolttest;

namespace {

struct ListedEntry
{
    std::string name;
    int method = 0;
    unsigned long long size = 0;
};

// Python's reading of the central directory, which our walk never reads.
std::vector<ListedEntry> listWithPython(const std::string& archive)
{
    int status = 0;
    std::istringstream lines(runPython("filesystem/zip_peers.py", "list " + quoted(archive), status));
    EXPECT_EQ(status, 0);
    std::vector<ListedEntry> entries;
    ListedEntry e;
    while (lines >> e.method >> e.size && lines.get() == '\t' && std::getline(lines, e.name))
        entries.push_back(e);
    return entries;
}

std::string unzipped(const std::string& archive, const std::string& name)
{
    int status = 0;
    const std::string bytes = run("unzip -p " + quoted(archive) + " " + quoted(name), status);
    EXPECT_EQ(status, 0) << archive << " " << name;
    return bytes;
}

} // namespace

TEST(ZipFilePeers, ReadsEveryArchiveAsUnzipDoes)
{
    ScratchDir dir;
    int status = 0;
    const std::string made = runPython("filesystem/zip_peers.py", "make " + quoted(dir.path()), status);
    ASSERT_EQ(status, 0) << made;

    for (const char* archive : {"infozip.zip", "infozip_stream.zip", "python.zip", "python_stream.zip", "srtm.zip"}) {
        SCOPED_TRACE(archive);
        const std::string path = dir.file(archive);
        const std::vector<ListedEntry> listed = listWithPython(path);
        ASSERT_FALSE(listed.empty());

        ZipFile zip(path);
        EXPECT_TRUE(zip.exists());
        EXPECT_EQ(zip.nrFiles(), 0u);
        std::vector<std::string> names;
        for (const ListedEntry& e : listed)
            names.push_back(e.name);
        EXPECT_EQ(zip.getFiles(), names);
        EXPECT_EQ(zip.nrFiles(), listed.size());

        int deflated = 0;
        for (const ListedEntry& e : listed) {
            SCOPED_TRACE(e.name);
            unsigned int size = 12345;
            std::unique_ptr<unsigned char[]> content(zip.readFile(e.name, size));
            if (e.method != 8) {
                // Stored entries (Info-ZIP stores what deflate cannot shrink).
                EXPECT_EQ(content, nullptr);
                EXPECT_EQ(size, 0u);
                continue;
            }
            ++deflated;
            ASSERT_NE(content, nullptr);
            ASSERT_EQ(size, e.size);
            EXPECT_EQ(content[size], 0);
            EXPECT_TRUE(std::string(reinterpret_cast<const char*>(content.get()), size) == unzipped(path, e.name));
        }
        EXPECT_GT(deflated, 0);
    }
}

TEST(ZipFilePeers, TerrainTileIsTheFirstEntryOfItsArchive)
{
    ScratchDir dir;
    int status = 0;
    runPython("filesystem/zip_peers.py", "make " + quoted(dir.path()), status);
    ASSERT_EQ(status, 0);

    ZipFile zip(dir.file("srtm.zip"));
    unsigned int size = 0;
    std::unique_ptr<unsigned char[]> tile(zip.readFirstFile(size));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(zip.nrFiles(), 1u);
    ASSERT_EQ(size, 1201u * 1201u * 2u);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(tile.get()), size) == readBytes(dir.file("src/N47E011.hgt")));
}
