// Textures under Xvfb: compiled-in records drawn upright and in their
// colours, the quad's size, reloading, the tint, the load-time settings, the
// strip batch and the free-standing createTexture.
#include "texture_fixture.h"

#include "EmbeddedImage.h"
#include "OpenGL/MatrixStack.h"
#include "OpenGL/Texture.h"

#include <optional>

using testgl::Colour;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::Texture;
using zolttest::GlProgramTest;

namespace {

using TextureTest = GlProgramTest;

// 16 x 12 pixels in 4 x 4 blocks of one colour each (block compression keeps
// a one-coloured block), top row red to yellow, bottom row blue to white.
Rgba blockColour(int column, int rowFromTop)
{
    const int bx = column / 4, by = rowFromTop / 4;
    return Rgba{uint8_t(by == 2 ? 40 + bx * 60 : 250 - by * 100), uint8_t(bx * 80), uint8_t(by * 120), 255};
}

std::vector<uint8_t> blockPixels(int width, int height)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = blockColour(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    return pixels;
}

std::vector<uint8_t> solid(int width, int height, Rgba c)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    return pixels;
}

// Draws the texture with its centre at (cx, cy) in window pixels.
void drawAt(Texture& texture, double cx, double cy)
{
    zolttest::pixelMatrix(64, 64);
    ZOLT::OpenGL::MatrixTranslate(cx, cy, 0);
    texture.render();
}

// The 16 x 12 block image centred at (32, 32): x 24..40, y 26..38; its top
// row at the top.
std::optional<Rgba> blockImageAt(int x, int y)
{
    if (x < 24 || x >= 40 || y < 26 || y >= 38)
        return Rgba{};
    return blockColour(x - 24, 37 - y);
}

} // namespace

// A record in the layout the program's build step writes: drawn upright,
// each block in its colour (within what the compressed internal format
// keeps). Its bytes-per-pixel field says 3, yet the format passed decides.
TEST_F(TextureTest, EmbeddedRecordStandsUprightInItsColours)
{
    const std::vector<unsigned char> record = zolttest::imageRecord(16, 12, 3, blockPixels(16, 12));
    const EmbeddedImage view = EmbeddedImage::read(record.data());
    ASSERT_EQ(view.width, 16u);
    ASSERT_EQ(view.height, 12u);
    ASSERT_EQ(view.pixels, record.data() + 12);

    Texture texture;
    texture.load(static_cast<const void*>(record.data()), GL_RGBA);
    EXPECT_EQ(texture.width(), 16u);
    EXPECT_EQ(texture.height(), 12u);
    drawAt(texture, 32, 32);
    expectPixels(blockImageAt, 10, "record image"); // 5-bit channels step by 8
    texture.clear();
}

// Half sizes are halves: 5 x 3 pixels span -2.5..2.5 x -1.5..1.5, so
// placed at (10.5, 20.5) they cover exactly x 8..12 and y 19..21.
TEST_F(TextureTest, OddSizesSpanHalfPixels)
{
    const Rgba green{0, 255, 0, 255};
    Texture texture;
    texture.load(solid(5, 3, green).data(), 5, 3, GL_RGBA);
    drawAt(texture, 10.5, 20.5);
    expectPixels(
        [&](int x, int y) { return std::optional<Rgba>(x >= 8 && x < 13 && y >= 19 && y < 22 ? green : Rgba{}); },
        4, "5 x 3 quad");
    texture.clear();
}

// Rows of 3-byte pixels whose length is no multiple of 4 are read as they
// lie (unpack alignment 1), not padded to 4 bytes.
TEST_F(TextureTest, RgbRowsOfAnyLength)
{
    const Rgba colours[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const Rgba c = colours[y < 2 ? 0 : 1];
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
    Texture texture;
    texture.load(pixels.data(), 5, 4, GL_RGB);
    drawAt(texture, 32.5, 32);
    expectPixels(
        [&](int x, int y) -> std::optional<Rgba> {
            if (x < 30 || x >= 35 || y < 30 || y >= 34)
                return Rgba{};
            if (y == 31 || y == 32)
                return std::nullopt; // filtered between the two halves
            return y >= 32 ? colours[0] : colours[1];
        },
        6, "RGB rows of 15 bytes");
    texture.clear();
}

// A second load deletes the texture, vertex array and buffers of the first
// and draws the second image; clear deletes everything, and a cleared
// texture draws nothing.
TEST_F(TextureTest, SecondLoadReplacesTheFirst)
{
    const zolttest::LiveObjects before = zolttest::liveObjects();
    Texture texture;
    texture.load(blockPixels(16, 12).data(), 16, 12, GL_RGBA);
    const zolttest::LiveObjects once = zolttest::liveObjects();
    EXPECT_EQ(once.textures, before.textures + 1);
    EXPECT_EQ(once.vertexArrays, before.vertexArrays + 1);
    EXPECT_EQ(once.buffers, before.buffers + 3);

    const Rgba blue{0, 0, 255, 255};
    texture.load(solid(8, 8, blue).data(), 8, 8, GL_RGBA);
    EXPECT_EQ(zolttest::liveObjects(), once);
    drawAt(texture, 32, 32);
    expectPixels(
        [&](int x, int y) { return std::optional<Rgba>(x >= 28 && x < 36 && y >= 28 && y < 36 ? blue : Rgba{}); },
        4, "second image only");

    texture.clear();
    EXPECT_EQ(zolttest::liveObjects(), before);
    glClear(GL_COLOR_BUFFER_BIT);
    drawAt(texture, 32, 32);
    EXPECT_EQ(gl->countPixels(Rgba{}, 0), 64 * 64);
}

// Program 3's tint: every channel of the image times the colour.
TEST_F(TextureTest, TintMultipliesTheImage)
{
    Texture texture;
    texture.load(blockPixels(16, 12).data(), 16, 12, GL_RGBA);
    const Colour tint{1.0f, 0.5f, 0.25f, 1.0f};
    texture.setColor(Vector4<float>(tint.r, tint.g, tint.b, tint.a));
    drawAt(texture, 32, 32);
    expectPixels(
        [&](int x, int y) -> std::optional<Rgba> {
            const std::optional<Rgba> plain = blockImageAt(x, y);
            if (*plain == Rgba{})
                return plain;
            return testgl::toRgba(testgl::fromRgba(*plain) * tint);
        },
        10, "tinted image");
    texture.clear();
}

// Mipmaps and the wrap mode are load settings: set after a load they change
// nothing until the next one.
TEST_F(TextureTest, MipMapsAndWrapTakeEffectAtTheNextLoad)
{
    auto parameters = [](GLenum& minFilter, GLenum& wrapS, GLenum& wrapT, GLint& level1Width) {
        const std::vector<GLuint> textures = zolttest::liveTextures();
        ASSERT_EQ(textures.size(), 1u);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        minFilter = GLenum(value);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        wrapS = GLenum(value);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        wrapT = GLenum(value);
        level1Width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
        glBindTexture(GL_TEXTURE_2D, 0);
    };
    const std::vector<uint8_t> pixels = blockPixels(16, 12);
    Texture texture;
    texture.load(pixels.data(), 16, 12, GL_RGBA);
    GLenum minFilter = 0, wrapS = 0, wrapT = 0;
    GLint level1 = 0;
    parameters(minFilter, wrapS, wrapT, level1);
    EXPECT_EQ(minFilter, GLenum(GL_LINEAR));
    EXPECT_EQ(wrapS, GLenum(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(wrapT, GLenum(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(level1, 0) << "no mipmaps";

    texture.setUseMipMaps(true);
    texture.setWrapMode(GL_REPEAT);
    parameters(minFilter, wrapS, wrapT, level1);
    EXPECT_EQ(minFilter, GLenum(GL_LINEAR));
    EXPECT_EQ(wrapS, GLenum(GL_CLAMP_TO_EDGE));

    texture.load(pixels.data(), 16, 12, GL_RGBA);
    parameters(minFilter, wrapS, wrapT, level1);
    EXPECT_EQ(minFilter, GLenum(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(wrapS, GLenum(GL_REPEAT));
    EXPECT_EQ(wrapT, GLenum(GL_REPEAT));
    EXPECT_EQ(level1, 8) << "the mipmap chain was built from the image";
    texture.clear();
}

// Uncompressed textures keep every texel exactly; the default lets the
// driver compress (the internal format says which it chose).
TEST_F(TextureTest, UncompressedTexturesKeepEveryColour)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {uint8_t(i * 37), uint8_t(i * 101 + 7), uint8_t(255 - i), uint8_t(128 + i % 128)});
    auto internalFormat = []() {
        const std::vector<GLuint> textures = zolttest::liveTextures();
        EXPECT_EQ(textures.size(), 1u);
        GLint format = 0;
        glBindTexture(GL_TEXTURE_2D, textures.at(0));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, 0);
        return format;
    };
    Texture texture;
    texture.setCompressed(false);
    texture.load(pixels.data(), 16, 16, GL_RGBA);
    EXPECT_EQ(internalFormat(), GL_RGBA8);
    const testgl::TextureImage image = gl->readTexture(zolttest::liveTextures().at(0));
    // Texture row 0 is the first row uploaded.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = &pixels[(y * 16 + x) * 4];
            ASSERT_EQ(image.at(x, y), (Rgba{p[0], p[1], p[2], p[3]})) << x << "," << y;
        }
    texture.clear();
}

// A vertex appended after the load continues the quad's strip (one more
// triangle on vertices 2, 3 and 4). Each addTexture ends with a restart, so
// of two appended quads neither reaches into the other.
TEST_F(TextureTest, AppendedVerticesContinueTheStrip)
{
    const Rgba red{255, 0, 0, 255};
    Texture texture;
    texture.load(solid(8, 8, red).data(), 8, 8, GL_RGBA); // -4..4 around the origin
    texture.addVertex(Vector3<float>(20, 4, 0), Vector2<float>(1, 0));
    drawAt(texture, 32, 32);
    EXPECT_EQ(gl->pixel(32, 32), red) << "the loaded quad";
    EXPECT_EQ(gl->pixel(44, 35), red) << "the triangle the appended vertex closes";
    EXPECT_EQ(gl->pixel(44, 29), Rgba{}) << "below that triangle";

    auto quad = [](float x0, float y0, float x1, float y1) {
        return std::vector<Vector4<float>>{{x0, y0, 0, 1}, {x0, y1, 0, 1}, {x1, y0, 0, 1}, {x1, y1, 0, 1}};
    };
    const std::vector<Vector2<float>> uvs = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    texture.clearVertex();
    texture.addTexture(quad(-28, -28, -20, -20), uvs);
    texture.addTexture(quad(20, -28, 28, -20), uvs);
    glClear(GL_COLOR_BUFFER_BIT);
    drawAt(texture, 32, 32);
    expectPixels(
        [&](int x, int y) {
            const bool inside = y >= 4 && y < 12 && ((x >= 4 && x < 12) || (x >= 52 && x < 60));
            return std::optional<Rgba>(inside ? red : Rgba{});
        },
        0, "two separate strips");
    texture.clear();
}

// Positions and coordinates of unequal length are refused with a line, in
// either form: nothing is appended that GL would read past a list's end.
TEST_F(TextureTest, UnequalListsAreRefused)
{
    const Rgba red{255, 0, 0, 255};
    Texture texture;
    texture.load(solid(8, 8, red).data(), 8, 8, GL_RGBA);
    const std::vector<Vector3<float>> quad3 = {{20, -4, 0}, {20, 4, 0}, {28, -4, 0}, {28, 4, 0}};
    const std::vector<Vector4<float>> quad4 = {{-28, -4, 0, 1}, {-28, 4, 0, 1}, {-20, -4, 0, 1}, {-20, 4, 0, 1}};
    const std::vector<Vector2<float>> threeUvs = {{0, 1}, {0, 0}, {1, 1}};
    const std::vector<Vector2<float>> fiveUvs = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 0}};

    testing::internal::CaptureStdout();
    texture.addTexture(quad3, threeUvs);
    texture.addTexture(quad4, fiveUvs);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Texture::addTexture refused: 4 positions, 3 texture coordinates\n"
              "Texture::addTexture refused: 4 positions, 5 texture coordinates\n");
    drawAt(texture, 32, 32);
    expectPixels(
        [&](int x, int y) {
            const bool inside = x >= 28 && x < 36 && y >= 28 && y < 36;
            return std::optional<Rgba>(inside ? red : Rgba{});
        },
        0, "the loaded quad alone");
    texture.clear();
}

// createTexture: a texture of its own (RGBA, linear, repeating) holding the
// record's pixels as they are, while the object keeps its own.
TEST_F(TextureTest, CreateTextureIsIndependent)
{
    const std::vector<uint8_t> pixels = blockPixels(16, 12);
    const std::vector<unsigned char> record = zolttest::imageRecord(16, 12, 4, pixels);
    Texture texture;
    texture.load(solid(8, 8, Rgba{0, 0, 255, 255}).data(), 8, 8, GL_RGBA);
    const zolttest::LiveObjects loaded = zolttest::liveObjects();

    const unsigned int made = texture.createTexture(record.data());
    ASSERT_NE(made, 0u);
    zolttest::LiveObjects expected = loaded;
    ++expected.textures;
    EXPECT_EQ(zolttest::liveObjects(), expected);
    EXPECT_EQ(texture.width(), 8u);
    glBindTexture(GL_TEXTURE_2D, made);
    GLint value = 0;
    const struct {
        GLenum name;
        GLint want;
    } wanted[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR}, {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                  {GL_TEXTURE_WRAP_S, GL_REPEAT}, {GL_TEXTURE_WRAP_T, GL_REPEAT}};
    for (const auto& w : wanted) {
        glGetTexParameteriv(GL_TEXTURE_2D, w.name, &value);
        EXPECT_EQ(value, w.want) << w.name;
    }
    std::vector<uint8_t> stored(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
    EXPECT_EQ(stored, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);

    drawAt(texture, 32, 32);
    EXPECT_EQ(gl->pixel(32, 32), (Rgba{0, 0, 255, 255})) << "the object still draws its own image";
    EXPECT_EQ(texture.createTexture(nullptr), 0u);
    glDeleteTextures(1, &made);
    texture.clear();
}

// Null pixels or records change nothing and make no GL object.
TEST_F(TextureTest, NullInputChangesNothing)
{
    const zolttest::LiveObjects before = zolttest::liveObjects();
    Texture texture;
    texture.load(static_cast<const unsigned char*>(nullptr), 8, 8, GL_RGBA);
    texture.load(static_cast<const void*>(nullptr), GL_RGBA);
    EXPECT_EQ(texture.width(), 0u);
    drawAt(texture, 32, 32);
    EXPECT_EQ(zolttest::liveObjects(), before);
    EXPECT_EQ(gl->countPixels(Rgba{}, 0), 64 * 64);
}
