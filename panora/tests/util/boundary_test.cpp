// Running out of memory inside the runtime's C++ (the readers' and writers'
// buffers, the XML parser's text) ends at the C interface: the function
// fails with its error result and one line, and the exception never
// reaches the C caller. This program's operator new fails on request for
// large blocks, as a full machine would.
#include "ModelTestSupport.h"

#include "TestTempDir.h"
#include "elements/image.h"
#include "elements/texture.h"
#include "files/viewFile.h"
#include "files/viewFileXml.h"
#include "util/log.h"
#include "view/pxView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// Blocks of this many bytes or more fail while armed.
constexpr size_t kFailFrom = 1 << 20;
bool armed = false;

void* allocate(size_t size)
{
    if (armed && size >= kFailFrom)
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

// Large blocks fail for as long as it lives.
struct Armed {
    Armed() { armed = true; }
    ~Armed() { armed = false; }
};

} // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

// A view file header (revision 3.4) and its config block, padded to 2 MiB.
std::string largeViewFile()
{
    std::string bytes("VIEW FILE 3.4\n");
    bytes.resize(30, '\0');
    bytes += std::string("\0\0\0\3\0\0\0\4", 8);
    bytes.resize(size_t(2) << 20, '\0');
    return bytes;
}

struct Call {
    const char* name;
    std::function<int()> call;
    int failed;
    std::string line;
};

} // namespace

TEST(CInterfaceBoundary, RunningOutOfMemoryFailsTheCallWithOneLine)
{
    testfs::TempDir dir;
    const std::string view = dir.write("large.v", largeViewFile()).string();
    const std::string xml = dir.write("large.xml", "<Plexa2D>" + std::string(size_t(2) << 20, ' ') + "</Plexa2D>").string();
    const std::string saved = (dir.path() / "saved.v").string();
    ELEMENT_STRUCT* elements = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    VIEW_HEADER_STRUCT header{};

    // An image of 1024 x 1024 pixels: 4 MiB in the file being written.
    ELEMENT_STRUCT* image = elementCreate(ELEMENT_IMAGE);
    ASSERT_NE(image, nullptr);
    auto* record = static_cast<IMAGE_STRUCT*>(image->typeRecord);
    record->pixelWidth = record->pixelHeight = 1024;
    const std::vector<uint8_t> pixels(size_t(4) << 20, 0x5a);
    record->texture = txCreate(1024, 1024, pixels.data());
    ASSERT_GT(record->texture, 0);

    FILE* stream = std::fopen(view.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fseek(stream, 38, SEEK_SET), 0);

    const Call calls[] = {
        {"loadFile", [&] { return loadFile(view.c_str(), &elements, &sources, &header); }, PX_FILE_ERR_MEMORY,
         "loadFile: out of memory\n"},
        {"loadConfigFile", [&] { return loadConfigFile(view.c_str(), &header); }, PX_FILE_ERR_MEMORY,
         "loadConfigFile: out of memory\n"},
        {"loadFile_303", [&] { return loadFile_303(stream, &elements, &sources, &header, 304); }, PX_FILE_ERR_MEMORY,
         "loadFile_303: out of memory\n"},
        {"dataLoad_113", [&] { return dataLoad_113(stream, &sources, 113); }, PX_FILE_ERR_MEMORY,
         "dataLoad_113: out of memory\n"},
        {"pxViewLoad", [&] { return pxViewLoad(view.c_str()) ? 0 : -1; }, -1, "loadFile: out of memory\n"},
        {"loadFileXml", [&] { return loadFileXml(xml.c_str(), &elements, &sources, &header); }, -1,
         "loadFileXml: out of memory\n"},
        {"saveFile", [&] { return saveFile(saved.c_str(), image, nullptr, &header); }, -1,
         "saveFile: out of memory\n"},
    };
    setLogLevel(0);
    pxViewLoad(dir.path().c_str()); // the font library set up beforehand
    setLogLevel(1);
    for (const Call& c : calls) {
        modeltest::takeLog();
        int result = 0;
        {
            Armed arm;
            EXPECT_NO_THROW(result = c.call()) << c.name;
        }
        EXPECT_EQ(result, c.failed) << c.name;
        EXPECT_EQ(modeltest::takeLog(), c.line) << c.name;
        EXPECT_EQ(elements, nullptr) << c.name;
        EXPECT_EQ(sources, nullptr) << c.name;
    }
    EXPECT_EQ(std::ftell(stream), 38) << "the stream stays where it was";
    std::fclose(stream);
    ELEMENT_STRUCT* head = image;
    elementDelete(image, &head);
    txResetForTests();
}
