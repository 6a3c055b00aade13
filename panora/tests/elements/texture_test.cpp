// The texture cache without a GL context: ids, sharing and release, the
// refusals, the deferred GL texture; and the image element's picture
// loaders. Every case runs in a process of its own, so the first id of a
// case is the process's first.
#include "elements/image.h"
#include "elements/texture.h"

#include "ModelTestSupport.h"
#include "util/alloc.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A w x h picture whose every byte differs from its neighbours'.
std::vector<uint8_t> picture(int w, int h, uint8_t alpha = 255)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? alpha : uint8_t(i * 7 + 1);
    return rgba;
}

bool samePixels(int id, const std::vector<uint8_t>& rgba)
{
    const uint8_t* data = txData(id);
    return data && std::equal(rgba.begin(), rgba.end(), data);
}

// A stream holding exactly `bytes`.
struct Stream {
    explicit Stream(const std::vector<uint8_t>& bytes) : file(std::tmpfile())
    {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
    }
    ~Stream() { std::fclose(file); }
    FILE* file;
};

// Every case starts from an empty cache, as in a new process.
class TextureCache : public testing::Test {
protected:
    void SetUp() override { txResetForTests(); }
};
class ImageLoad : public TextureCache {};

} // namespace

TEST_F(TextureCache, IdsStartAtOneAndAreNeverReused)
{
    const std::vector<uint8_t> a = picture(2, 3), b = picture(5, 1);
    EXPECT_EQ(txData(1), nullptr) << "nothing before the first picture";
    EXPECT_EQ(txDelete(1), -1) << "the table is not made yet";
    EXPECT_EQ(txCopy(1), -1);
    ASSERT_EQ(txCreate(2, 3, a.data()), 1);
    ASSERT_EQ(txCreate(5, 1, b.data()), 2);
    EXPECT_TRUE(samePixels(1, a)) << "the cache hands back the picture it was given";
    EXPECT_TRUE(samePixels(2, b));
    EXPECT_NE(txData(1), a.data()) << "as its own copy";

    EXPECT_EQ(txDelete(1), 0);
    EXPECT_EQ(txData(1), nullptr);
    EXPECT_EQ(txDelete(1), -1) << "an id is released once";
    EXPECT_EQ(txCreate(2, 3, a.data()), 3) << "the released 1 is not handed out again";
    EXPECT_EQ(txCopy(2), 4);
    for (int id : {-1, 0, 99}) {
        EXPECT_EQ(txData(id), nullptr) << id;
        EXPECT_EQ(txDelete(id), -1) << id;
        EXPECT_EQ(txCopy(id), -1) << id;
    }
    const float corners[4] = {0, 0, 1, 1};
    EXPECT_EQ(txDraw(-1, corners, corners), -1);
    EXPECT_EQ(txDraw(2, nullptr, corners), -1);
    EXPECT_EQ(txDraw(2, corners, corners), 0) << "no context: nothing drawn, no failure";
    for (int id : {2, 3, 4})
        txDelete(id);
}

// Copies share the record: the picture lives while any id names it.
TEST_F(TextureCache, CopiesShareOnePictureUntilTheLastIdGoes)
{
    const std::vector<uint8_t> rgba = picture(3, 2);
    ASSERT_EQ(txCreate(3, 2, rgba.data()), 1);
    ASSERT_EQ(txCreate(3, 2, rgba.data()), 2);
    const int third = txCreate(3, 2, rgba.data());
    ASSERT_EQ(third, 3);
    const int copy = txCopy(third);
    ASSERT_EQ(copy, 4);
    const TEXTURE_STRUCT* record = txRecord(third);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(txRecord(copy), record);
    EXPECT_EQ(record->refCount, 2);
    EXPECT_EQ(txData(copy), txData(third));

    EXPECT_EQ(txDelete(third), 0);
    EXPECT_EQ(txRecord(third), nullptr);
    ASSERT_EQ(txRecord(copy), record) << "the copy still names the picture";
    EXPECT_EQ(record->refCount, 1);
    EXPECT_TRUE(samePixels(copy, rgba));
    EXPECT_EQ(txDelete(copy), 0) << "the last id frees the picture (the leak check sees it)";
    EXPECT_EQ(txData(copy), nullptr);
    EXPECT_EQ(txCopy(copy), -1);
    txDelete(1);
    txDelete(2);
}

// Sizes whose byte count a 32-bit product would wrap: refused before any
// allocation, as are NULL pixels and empty sizes. No id is used up.
TEST_F(TextureCache, RefusesWhatItCannotHold)
{
    const std::vector<uint8_t> rgba = picture(1, 1);
    struct Case {
        int w, h;
        const uint8_t* pixels;
    };
    const Case cases[] = {
        {1, 1, nullptr},     {0, 1, rgba.data()},          {1, 0, rgba.data()},
        {-4, -4, rgba.data()}, {46341, 46341, rgba.data()}, // 8,589,953,124 bytes: 32 bits wrap
        {65536, 65536, rgba.data()},                        // exactly 2^34: wraps to 0 in 32 bits
        {16384, 32768, rgba.data()},                        // 2^31 bytes, one above the limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(txCreate(c.w, c.h, c.pixels), -1) << c.w << " x " << c.h;
    size_t bytes = 0;
    EXPECT_TRUE(txPictureBytes(16384, 32767, &bytes));
    EXPECT_EQ(bytes, size_t(16384) * 32767 * 4) << "the largest picture still named by a signed 32-bit count";
    EXPECT_FALSE(txPictureBytes(INT32_MAX, INT32_MAX, &bytes));
    EXPECT_EQ(txCreate(1, 1, rgba.data()), 1) << "refusals use no id";
    txDelete(1);
}

// Each allocation of a create failing in turn: -1, nothing kept, no id used.
TEST_F(TextureCache, FailedAllocationsKeepNothing)
{
    const std::vector<uint8_t> rgba = picture(4, 4);
    ASSERT_EQ(txCreate(4, 4, rgba.data()), 1) << "the table exists from here";
    int failures = 0;
    for (int failing = 0; failing < 5; ++failing) {
        pxiFailAllocationAfter(failing);
        const int id = txCreate(4, 4, rgba.data());
        pxiFailAllocationAfter(-1);
        if (id > 0) {
            EXPECT_EQ(id, 2) << "the failed attempts used no id";
            EXPECT_TRUE(samePixels(id, rgba));
            txDelete(id);
            break;
        }
        EXPECT_EQ(id, -1);
        ++failures;
    }
    EXPECT_EQ(failures, 2) << "the record and the pixel copy";
    txDelete(1);
}

// Without a context the texture waits for the first draw, with a warning.
TEST_F(TextureCache, DefersTheTextureWithoutAContext)
{
    setLogLevel(PX_LOG_WARNING);
    modeltest::takeLog();
    const std::vector<uint8_t> rgba = picture(2, 2);
    const int id = txCreate(2, 2, rgba.data());
    ASSERT_EQ(id, 1);
    EXPECT_EQ(modeltest::takeLog(), "Warning txCreateTexture: no valid openGL context !\n");
    const TEXTURE_STRUCT* record = txRecord(id);
    EXPECT_EQ(record->glTexture, 0u);
    EXPECT_EQ(record->texWidth, 0) << "set when the texture is made";
    EXPECT_EQ(txDelete(id), 0);
    EXPECT_EQ(modeltest::takeLog(), "") << "no GL texture to delete";
}

// The stream loaders: RGBA as read, RGB widened with alpha 255; a short
// stream or a refused size leaves texture -1. A size from a damaged file
// cannot make the loader allocate beyond what the stream holds (the
// sanitizer would report an allocation of the declared 8 GiB).
TEST_F(ImageLoad, StreamsGiveTheCacheItsPictures)
{
    IMAGE_STRUCT* image = createImage();
    image->pixelWidth = 2;
    image->pixelHeight = 2;

    const std::vector<uint8_t> rgba = picture(2, 2, 17);
    {
        Stream s(rgba);
        EXPECT_EQ(loadTexture(s.file, image), 0);
        EXPECT_EQ(image->texture, 1);
        EXPECT_TRUE(samePixels(image->texture, rgba));
        txDelete(image->texture);
    }
    {
        const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        Stream s(rgb);
        EXPECT_EQ(loadTextureOld(s.file, image), 0);
        EXPECT_EQ(image->texture, 2);
        EXPECT_TRUE(samePixels(image->texture, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
        txDelete(image->texture);
    }
    EXPECT_EQ(loadTextureFromData(rgba.data(), image), 0);
    EXPECT_EQ(image->texture, 3);
    EXPECT_TRUE(samePixels(3, rgba));
    txDelete(3);

    struct Case {
        int w, h;
        size_t streamBytes;
        bool rgb;
    };
    const Case failures[] = {
        {2, 2, 15, false},         // one byte short
        {2, 2, 11, true},
        {2, 2, 0, false},
        {46341, 46341, 64, false}, // a size above the cache's limit
        {30000, 30000, 64, true},  // allowed, but the stream ends long before
        {0, 5, 64, false},
    };
    for (const Case& c : failures) {
        image->pixelWidth = c.w;
        image->pixelHeight = c.h;
        image->texture = 42;
        Stream s(std::vector<uint8_t>(c.streamBytes, 9));
        EXPECT_EQ(c.rgb ? loadTextureOld(s.file, image) : loadTexture(s.file, image), -1) << c.w << " x " << c.h;
        EXPECT_EQ(image->texture, -1);
    }
    image->pixelWidth = image->pixelHeight = 1;
    EXPECT_EQ(loadTexture(nullptr, image), -1);
    EXPECT_EQ(loadTextureFromData(nullptr, image), -1);
    EXPECT_EQ(image->texture, -1);
    image->texture = 42;
    EXPECT_EQ(loadTextureFromRgb(nullptr, image), -1);
    EXPECT_EQ(image->texture, -1);
    EXPECT_EQ(loadTexture(nullptr, nullptr), -1);
    EXPECT_EQ(txCreate(1, 1, rgba.data()), 4) << "no failure used an id";
    txDelete(4);
    std::free(image);
}

// Deleting an image element releases its id.
TEST_F(ImageLoad, DeletingTheElementReleasesItsTexture)
{
    const std::vector<uint8_t> rgba = picture(1, 1);
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_IMAGE);
    auto* image = static_cast<IMAGE_STRUCT*>(element->typeRecord);
    image->pixelWidth = image->pixelHeight = 1;
    ASSERT_EQ(loadTextureFromData(rgba.data(), image), 0);
    const int shared = txCopy(image->texture);
    ELEMENT_STRUCT* head = element;
    elementDelete(element, &head);
    EXPECT_EQ(txData(1), nullptr);
    EXPECT_EQ(txRecord(shared)->refCount, 1) << "the copy's reference is left";
    txDelete(shared);

    // An element whose picture failed (-1) or that never had one (0) deletes cleanly.
    for (int id : {-1, 0}) {
        element = elementCreate(ELEMENT_IMAGE);
        static_cast<IMAGE_STRUCT*>(element->typeRecord)->texture = id;
        head = element;
        elementDelete(element, &head);
    }
}
