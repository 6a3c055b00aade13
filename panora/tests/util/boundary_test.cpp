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

// A view file of revision 3.4 or 1.13 holding one image whose pixels, read
// from a stream, take more than 1 MiB: its header, an empty config block,
// the element frame and the image block with its pixels.
std::string imageViewFile(int minor)
{
    std::string bytes("VIEW FILE " + std::string(minor == 4 ? "3.4" : "1.13") + "\n");
    bytes.resize(30, '\0');
    const auto i32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((v >> shift) & 0xff);
    };
    const bool today = minor == 4;
    i32(today ? 3 : 1);
    i32(uint32_t(minor));
    bytes.append(today ? 44 : 28, '\0'); // config block
    i32(ELEMENT_IMAGE);
    if (today) {
        i32(2);
        bytes += std::string("E\0", 2);
        i32(2);
        bytes += std::string("I\0", 2);
    } else {
        bytes.append(64, 'E'); // char[64] name
    }
    bytes.append(32 + 16 + 4 + 128 + 4, '\0'); // corners, fill colour, reserved words and text
    const uint32_t side = today ? 512 : 600;
    i32(side);
    i32(side);
    if (today)
        bytes.append(16, '\0'); // pattern and reserved words
    bytes.append(size_t(side) * side * (today ? 4 : 3), '\x5a');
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

    // The stream readers read a record's fields as they come: the pixels
    // of an image are their one large block.
    FILE* stream = std::fopen(dir.write("image.v", imageViewFile(4)).c_str(), "rb");
    FILE* oldStream = std::fopen(dir.write("image-113.v", imageViewFile(13)).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(oldStream, nullptr);
    ASSERT_EQ(std::fseek(stream, 38, SEEK_SET), 0);
    ASSERT_EQ(std::fseek(oldStream, 38, SEEK_SET), 0);

    const Call calls[] = {
        {"loadFile", [&] { return loadFile(view.c_str(), &elements, &sources, &header); }, PX_FILE_ERR_MEMORY,
         "loadFile: out of memory\n"},
        {"loadConfigFile", [&] { return loadConfigFile(view.c_str(), &header); }, PX_FILE_ERR_MEMORY,
         "loadConfigFile: out of memory\n"},
        {"loadFile_303", [&] { return loadFile_303(stream, &elements, &sources, &header, 304); }, PX_FILE_ERR_MEMORY,
         "loadFile_303: out of memory\n"},
        {"loadFile_113", [&] { return loadFile_113(oldStream, &elements, &sources, &header, 113); },
         PX_FILE_ERR_MEMORY, "loadFile_113: out of memory\n"},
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
    EXPECT_EQ(std::ftell(oldStream), 38) << "the stream stays where it was";
    std::fclose(stream);
    std::fclose(oldStream);
    ELEMENT_STRUCT* head = image;
    elementDelete(image, &head);
    txResetForTests();
}
