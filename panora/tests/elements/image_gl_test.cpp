// Images and the texture cache in GL: the picture's pixels against a CPU
// bilinear filter with clamped edges, the fill colour as tint and alpha,
// the upload format, the fill pattern, and the GL texture's life across
// copies, a missing context, a second context and the GL size limit.
#include "DrawFixture.h"
#include "GlReference.h"
#include "ModelTestSupport.h"
#include "elements/image.h"
#include "elements/texture.h"
#include "util/apiLinux.h"
#include "util/log.h"
#include "util/stipple.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using drawtest::DrawTest;
using drawtest::rgbNear;
using drawtest::str;
using modeltest::freeElement;

namespace {

// Bottom row red, green; top row blue, white.
const std::vector<uint8_t> kFourColours = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

IMAGE_STRUCT* imageOf(ELEMENT_STRUCT* element)
{
    return static_cast<IMAGE_STRUCT*>(element->typeRecord);
}

// An image element over [x0, x1] x [y0, y1] showing a w x h picture.
ELEMENT_STRUCT* makeImage(const std::vector<uint8_t>& rgba, int w, int h, float x0, float y0, float x1, float y1)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_IMAGE);
    IMAGE_STRUCT* image = imageOf(element);
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
    std::memcpy(image->cornerX, xs, sizeof xs);
    std::memcpy(image->cornerY, ys, sizeof ys);
    image->pixelWidth = w;
    image->pixelHeight = h;
    loadTextureFromData(rgba.data(), image);
    element->setPickSticky(element);
    return element;
}

// What linear filtering with clamped edges gives at the centre of window
// pixel (x, y) for a w x h picture stretched over size x size pixels.
testgl::Colour bilinear(const std::vector<uint8_t>& rgba, int w, int h, int size, int x, int y)
{
    const auto texel = [&](int i, int j) {
        i = std::clamp(i, 0, w - 1);
        j = std::clamp(j, 0, h - 1);
        const uint8_t* p = &rgba[(size_t(j) * size_t(w) + size_t(i)) * 4];
        return testgl::fromRgba({p[0], p[1], p[2], p[3]});
    };
    const float u = (x + 0.5f) / size * w - 0.5f, v = (y + 0.5f) / size * h - 0.5f;
    const int i = int(std::floor(u)), j = int(std::floor(v));
    const float a = u - i, b = v - j;
    const testgl::Colour c00 = texel(i, j), c10 = texel(i + 1, j), c01 = texel(i, j + 1), c11 = texel(i + 1, j + 1);
    const auto mix = [&](float p00, float p10, float p01, float p11) {
        return (1 - a) * (1 - b) * p00 + a * (1 - b) * p10 + (1 - a) * b * p01 + a * b * p11;
    };
    return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
            mix(c00.a, c10.a, c01.a, c11.a)};
}

class ImageDraw : public DrawTest {
protected:
    ImageDraw() : DrawTest(64, 64) {}

    // Pixels farther than `tolerance` from what `expected` gives for (x, y).
    template <class Expected>
    int mismatches(Expected expected, int tolerance)
    {
        const std::vector<uint8_t> pixels = gl.readPixels();
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const uint8_t* p = &pixels[(size_t(y) * 64 + size_t(x)) * 4];
                const testgl::Rgba want = testgl::toRgba(expected(x, y));
                if (!rgbNear({p[0], p[1], p[2], p[3]}, want.r, want.g, want.b, tolerance)) {
                    if (wrong++ < 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") " << str({p[0], p[1], p[2], p[3]}) << " not "
                                      << str(want);
                }
            }
        }
        return wrong;
    }

    GLint internalFormat(int id)
    {
        GLint format = 0;
        glBindTexture(GL_TEXTURE_2D, txRecord(id)->glTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        return format;
    }
};

} // namespace

// A 2 x 2 picture on a 64 x 64 quad: its four colours with the first row
// at the bottom, blended in between as linear filtering does.
TEST_F(ImageDraw, PictureShowsWithItsFirstRowAtTheBottom)
{
    ELEMENT_STRUCT* element = makeImage(kFourColours, 2, 2, 0, 0, 64, 64);
    ASSERT_EQ(imageOf(element)->texture, 1);
    draw(element);
    EXPECT_TRUE(rgbNear(gl.pixel(8, 8), 255, 0, 0, 0)) << str(gl.pixel(8, 8));
    EXPECT_TRUE(rgbNear(gl.pixel(56, 8), 0, 255, 0, 0)) << str(gl.pixel(56, 8));
    EXPECT_TRUE(rgbNear(gl.pixel(8, 56), 0, 0, 255, 0)) << str(gl.pixel(8, 56));
    EXPECT_TRUE(rgbNear(gl.pixel(56, 56), 255, 255, 255, 0)) << str(gl.pixel(56, 56));
    EXPECT_EQ(mismatches([](int x, int y) { return bilinear(kFourColours, 2, 2, 64, x, y); }, 2), 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "texturing is switched off again";
    freeElement(element);
}

// The fill colour multiplies the pixels: (1, 0, 0, 1) keeps the red
// channel only; alpha 0.5 lays the picture half over the background.
TEST_F(ImageDraw, FillColourTintsAndBlends)
{
    ELEMENT_STRUCT* element = makeImage(kFourColours, 2, 2, 0, 0, 64, 64);
    EDIT_VALUE_STRUCT v{};
    v.color[0] = 1, v.color[1] = 0, v.color[2] = 0;
    element->edit(element, element->handles, EDIT_FILL, 0, &v);
    draw(element);
    EXPECT_EQ(mismatches(
                  [](int x, int y) {
                      testgl::Colour c = bilinear(kFourColours, 2, 2, 64, x, y);
                      return testgl::Colour{c.r, 0, 0, 1};
                  },
                  2),
              0);

    // Half alpha through an action's fill colour, over a known background.
    const float half[4] = {1, 1, 1, 0.5f};
    std::memcpy(element->attr.fill, half, sizeof half);
    element->attr.fillSet = 1;
    const testgl::Colour background{0.2f, 0.4f, 0.6f, 1.0f};
    clear(background.r, background.g, background.b);
    draw(element);
    EXPECT_EQ(mismatches(
                  [&](int x, int y) {
                      testgl::Colour c = bilinear(kFourColours, 2, 2, 64, x, y);
                      c.a *= 0.5f;
                      return testgl::blendSourceAlpha(c, background);
                  },
                  2),
              0);
    freeElement(element);
}

// Opaque pictures upload as RGB, any alpha below 255 makes them RGBA; the
// texture holds the picture as given.
TEST_F(ImageDraw, UploadFormatFollowsAlpha)
{
    std::vector<uint8_t> rgba = kFourColours;
    const int opaque = txCreate(2, 2, rgba.data());
    rgba[7] = 254;
    const int translucent = txCreate(2, 2, rgba.data());
    ASSERT_GT(opaque, 0);
    ASSERT_GT(translucent, 0);
    EXPECT_EQ(internalFormat(opaque), GL_RGB);
    EXPECT_EQ(internalFormat(translucent), GL_RGBA);
    const testgl::TextureImage read = gl.readTexture(txRecord(translucent)->glTexture);
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.rgba, rgba);
    const TEXTURE_STRUCT* record = txRecord(opaque);
    EXPECT_EQ(record->texWidth, 2);
    EXPECT_EQ(record->texHeight, 2);
    const float s[4] = {0, 0, 1, 1}, t[4] = {0, 1, 1, 0};
    EXPECT_EQ(std::memcmp(record->texCoordS, s, sizeof s), 0);
    EXPECT_EQ(std::memcmp(record->texCoordT, t, sizeof t), 0);

    // Odd widths: rows of RGBA bytes are never padded.
    std::vector<uint8_t> odd(3 * 5 * 4);
    for (size_t i = 0; i < odd.size(); ++i)
        odd[i] = uint8_t(i * 13 % 251);
    const int oddId = txCreate(3, 5, odd.data());
    EXPECT_EQ(gl.readTexture(txRecord(oddId)->glTexture).rgba, odd);
    for (int id : {opaque, translucent, oddId})
        txDelete(id);
    expectNoGlError();
}

// A 1 x 1 picture covers the whole quad; a fill pattern masks the picture
// where GL's polygon stipple drops fragments.
TEST_F(ImageDraw, SinglePixelAndFillPattern)
{
    const std::vector<uint8_t> orange = {255, 128, 0, 255};
    ELEMENT_STRUCT* element = makeImage(orange, 1, 1, 0, 0, 64, 64);
    draw(element);
    EXPECT_EQ(gl.countPixels({255, 128, 0, 255}, 0), 64 * 64);

    EDIT_VALUE_STRUCT v{};
    v.value = 21;
    element->edit(element, element->handles, EDIT_PATTERN, 0, &v);
    clear(0, 0, 0);
    draw(element);
    EXPECT_EQ(mismatches(
                  [](int x, int y) {
                      return testgl::fixedPolygonStippleKeeps(getPattern(21), x, y) ? testgl::Colour{1, 128 / 255.0f, 0, 1}
                                                                                    : testgl::Colour{0, 0, 0, 1};
                  },
                  0),
              0);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
    freeElement(element);
}

// An image whose picture failed draws its selection outline only.
TEST_F(ImageDraw, FailedPictureDrawsOnlyTheOutline)
{
    ELEMENT_STRUCT* element = makeImage(kFourColours, 0, 2, 4.5f, 4.5f, 60.5f, 60.5f);
    EXPECT_EQ(imageOf(element)->texture, -1);
    element->selected = 1;
    draw(element);
    EXPECT_TRUE(rgbNear(gl.pixel(32, 32), 0, 0, 0, 0));
    EXPECT_GT(gl.countPixels({255, 0, 0, 255}, 0), 50);
    EXPECT_EQ(gl.countPixels({255, 0, 0, 255}, 0, 5, 5, 60, 60), 0) << "on the corners' loop only";
    freeElement(element);
}

// A copy keeps the picture drawable after the original id goes; the GL
// texture goes with the last id.
TEST_F(ImageDraw, CopiesShareTheTextureUntilTheLastId)
{
    const int id = txCreate(2, 2, kFourColours.data());
    const int copy = txCopy(id);
    const GLuint name = txRecord(id)->glTexture;
    ASSERT_NE(name, 0u);
    EXPECT_EQ(txRecord(copy)->glTexture, name) << "one GL texture for both";
    EXPECT_EQ(txDelete(id), 0);
    EXPECT_TRUE(glIsTexture(name));
    const float x[4] = {0, 0, 64, 64}, y[4] = {0, 64, 64, 0};
    pkColor4f(1, 1, 1, 1);
    EXPECT_EQ(txDraw(copy, x, y), 0);
    EXPECT_TRUE(rgbNear(gl.pixel(56, 8), 0, 255, 0, 0)) << "the copy still draws";
    EXPECT_EQ(txDelete(copy), 0);
    EXPECT_FALSE(glIsTexture(name)) << "deleted with the last id";
    clear(0, 0, 0);
    EXPECT_EQ(txDraw(copy, x, y), -1);
    EXPECT_TRUE(gl.inkBounds({0, 0, 0, 255}).empty());
    expectNoGlError();
}

// Made while no context is current, the texture comes at the first draw.
TEST_F(ImageDraw, TextureMadeAtTheFirstDrawWithoutAContextBefore)
{
    setLogLevel(PX_LOG_WARNING);
    gl.doneCurrent();
    ASSERT_EQ(getGlContext(), nullptr);
    modeltest::takeLog();
    ELEMENT_STRUCT* element = makeImage(kFourColours, 2, 2, 0, 0, 64, 64);
    EXPECT_EQ(modeltest::takeLog(), "Warning txCreateTexture: no valid openGL context !\n");
    EXPECT_EQ(txRecord(imageOf(element)->texture)->glTexture, 0u);
    gl.makeCurrent();
    clear(0, 0, 0);
    draw(element);
    EXPECT_NE(txRecord(imageOf(element)->texture)->glTexture, 0u);
    EXPECT_EQ(mismatches([](int x, int y) { return bilinear(kFourColours, 2, 2, 64, x, y); }, 2), 0);
    EXPECT_EQ(modeltest::takeLog(), "");
    freeElement(element);
}

// A second context that shares nothing with the first: the picture is
// uploaded there again and draws the same.
TEST_F(ImageDraw, RemadeInAContextThatDoesNotKnowIt)
{
    ELEMENT_STRUCT* element = makeImage(kFourColours, 2, 2, 0, 0, 64, 64);
    const int id = imageOf(element)->texture;
    void* first = getGlContext();
    EXPECT_EQ(txRecord(id)->glContext, first);

    testgl::Context second(64, 64);
    ASSERT_TRUE(second.valid());
    drawtest::DrawTest::clear(0, 0, 0);
    glPushMatrix();
    glTranslatef(element->x, element->y, 0);
    drawImage(imageOf(element), &element->attr, 0);
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(rgbNear(second.pixel(8, 56), 0, 0, 255, 0)) << str(second.pixel(8, 56));
    EXPECT_TRUE(rgbNear(second.pixel(56, 8), 0, 255, 0, 0)) << str(second.pixel(56, 8));
    EXPECT_EQ(txRecord(id)->glContext, second.nativeContext()) << "the second context owns the new name";
    const GLuint name = txRecord(id)->glTexture;
    freeElement(element);
    EXPECT_FALSE(glIsTexture(name)) << "deleted in the context that made it";
}

// Deleting with another context current must not delete that context's
// own texture of the same name: the name is left and the fact logged.
TEST_F(ImageDraw, DeleteLeavesAnotherContextsTextureOfTheSameName)
{
    setLogLevel(PX_LOG_WARNING);
    const int id = txCreate(2, 2, kFourColours.data());
    const GLuint name = txRecord(id)->glTexture;
    ASSERT_NE(name, 0u);

    testgl::Context second(64, 64);
    ASSERT_TRUE(second.valid());
    std::vector<GLuint> own;
    while (own.empty() || own.back() < name) {
        GLuint n = 0;
        glGenTextures(1, &n);
        glBindTexture(GL_TEXTURE_2D, n);
        const uint8_t grey[4] = {9, 9, 9, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
        own.push_back(n);
        ASSERT_LT(own.size(), 1000u);
    }
    ASSERT_EQ(own.back(), name) << "the second context has a texture of that name";
    modeltest::takeLog();
    EXPECT_EQ(txDelete(id), 0);
    EXPECT_TRUE(glIsTexture(name)) << "the second context's texture survives";
    EXPECT_NE(modeltest::takeLog().find("belongs to another GL context"), std::string::npos);
    glDeleteTextures(GLsizei(own.size()), own.data());

    gl.makeCurrent();
    EXPECT_TRUE(glIsTexture(name)) << "kept in its own context";
    glDeleteTextures(1, &name);
    expectNoGlError();
}

// Above the GL maximum the picture stays in the cache (writers still save
// it) without a texture, and says so once, not at every draw.
TEST_F(ImageDraw, PictureAboveTheGlMaximumLogsOnce)
{
    setLogLevel(PX_LOG_WARNING);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    const std::vector<uint8_t> wide(size_t(maxSize + 1) * 4, 200);
    modeltest::takeLog();
    ELEMENT_STRUCT* element = makeImage(wide, maxSize + 1, 1, 0, 0, 64, 64);
    const int id = imageOf(element)->texture;
    ASSERT_GT(id, 0);
    EXPECT_NE(txData(id), nullptr);
    for (int frame = 0; frame < 3; ++frame)
        draw(element);
    EXPECT_EQ(modeltest::takeLog(), "image too large max = " + std::to_string(maxSize) + "\n");
    EXPECT_EQ(txRecord(id)->glTexture, 0u);
    EXPECT_TRUE(gl.inkBounds({0, 0, 0, 255}).empty());
    freeElement(element);
}
