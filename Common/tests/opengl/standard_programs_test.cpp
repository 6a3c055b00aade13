#include "gl_program_fixture.h"

#include "OpenGL/MatrixStack.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>

using testgl::Colour;
using testgl::Rgba;
using zolttest::GlProgramTest;
using zolttest::quadUV;
using zolttest::quadVertices;
using zolttest::stdoutOf;

namespace {

std::vector<GLuint> attachedShaders(GLuint program)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    std::vector<GLuint> shaders(size_t(std::max(count, 0)));
    if (count > 0)
        glGetAttachedShaders(program, count, nullptr, shaders.data());
    return shaders;
}

template <typename GetIv, typename GetActive>
std::map<std::string, GLint> activeNames(GLuint program, GLenum countName, GLenum lengthName, GetIv, GetActive active)
{
    GLint count = 0, longest = 0;
    glGetProgramiv(program, countName, &count);
    glGetProgramiv(program, lengthName, &longest);
    std::map<std::string, GLint> names;
    for (GLint i = 0; i < count; ++i) {
        std::vector<char> name(size_t(longest) + 1, '\0');
        GLint size = 0;
        GLenum type = 0;
        active(program, GLuint(i), GLsizei(name.size()), nullptr, &size, &type, name.data());
        names[name.data()] = 0;
    }
    return names;
}

std::map<std::string, GLint> activeAttributes(GLuint program)
{
    auto names = activeNames(program, GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, 0, glGetActiveAttrib);
    for (auto& entry : names)
        entry.second = glGetAttribLocation(program, entry.first.c_str());
    return names;
}

std::set<std::string> activeUniforms(GLuint program)
{
    std::set<std::string> names;
    for (const auto& entry :
         activeNames(program, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, 0, glGetActiveUniform))
        names.insert(entry.first);
    return names;
}

std::vector<uint8_t> rgbaBytes(const std::vector<Rgba>& texels)
{
    std::vector<uint8_t> bytes;
    for (const Rgba& t : texels)
        bytes.insert(bytes.end(), {t.r, t.g, t.b, t.a});
    return bytes;
}

// Texel (x, y) of an n x n texture stretched over the whole 64-pixel target.
int texelOf(int pixel, int n) { return pixel * n / 64; }

} // namespace

// Every stage compiled and every program linked without a word in any log;
// programs 8 to 10 carry a geometry stage, and no two programs share a shader
// object (a shared source is compiled again for each).
TEST_F(GlProgramTest, EveryStageCompilesAndLinksWithEmptyLogs)
{
    std::set<GLuint> seen;
    for (unsigned int id = 1; id <= 11; ++id) {
        handler->activateShader(id);
        const GLuint program = handler->activeShaderHandle();
        GLint linked = 0, logLength = -1;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        EXPECT_EQ(linked, GL_TRUE) << id;
        EXPECT_LE(logLength, 1) << id;
        std::multiset<GLint> types;
        for (GLuint shader : attachedShaders(program)) {
            GLint compiled = 0, type = 0;
            logLength = -1;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
            glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            EXPECT_EQ(compiled, GL_TRUE) << id;
            EXPECT_LE(logLength, 1) << id;
            types.insert(type);
            EXPECT_TRUE(seen.insert(shader).second) << "shader object shared, program " << id;
        }
        std::multiset<GLint> expected{GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        if (id >= 8 && id <= 10)
            expected.insert(GL_GEOMETRY_SHADER);
        EXPECT_EQ(types, expected) << id;
    }
}

// The active attributes of each program sit at the locations of the table
// (vertex 0, vertexUV 2, color 4, position 5); normals (3) is bound for
// program 4 but read by no stage. Program 8's segment stage does not use the
// distance along the line, so its position attribute is not active.
TEST_F(GlProgramTest, AttributeLocationsFollowTheTable)
{
    using Attributes = std::map<std::string, GLint>;
    const std::map<unsigned int, Attributes> expected = {
        {1, {{"vertex", 0}, {"color", 4}}},
        {2, {{"vertex", 0}}},
        {3, {{"vertex", 0}, {"vertexUV", 2}}},
        {4, {{"vertex", 0}, {"vertexUV", 2}}},
        {5, {{"vertex", 0}, {"vertexUV", 2}}},
        {6, {{"vertex", 0}, {"vertexUV", 2}}},
        {7, {{"vertex", 0}}},
        {8, {{"vertex", 0}}},
        {9, {{"vertex", 0}, {"position", 5}}},
        {10, {{"vertex", 0}, {"color", 4}, {"position", 5}}},
        {11, {{"vertex", 0}}},
    };
    for (const auto& [id, attributes] : expected) {
        handler->activateShader(id);
        EXPECT_EQ(activeAttributes(handler->activeShaderHandle()), attributes) << "program " << id;
    }
}

// Each program declares the uniforms of the table; "lfactor" is declared by
// the adjacency stage but used by nothing, so the linker drops it.
TEST_F(GlProgramTest, UniformsAreTheDeclaredOnes)
{
    using Names = std::set<std::string>;
    const std::map<unsigned int, Names> expected = {
        {1, {"mvp"}},
        {11, {"mvp", "color", "stippleUse", "stipplePattern[0]"}},
        {2, {"mvp", "color"}},
        {3, {"mvp", "color", "myTextureSampler"}},
        {4,
         {"mvp", "color", "lightDirection", "shadingOn", "terrainShadingFactor", "terrainContrast",
          "terrainBrightness", "tlvTerrain", "Texture0", "Texture1", "Texture2"}},
        {7, {"mvp", "color", "offset"}},
        {5, {"mvp", "color", "offset", "myTextureSampler"}},
        {6, {"mvp", "color", "offset", "outlineColor", "outlineWidth", "Texture0"}},
        {8, {"mvp", "color", "lineWidth", "viewPort", "antialias", "lineStipple"}},
        {9, {"mvp", "color", "lineWidth", "viewPort", "antialias", "lineStipple"}},
        {10, {"mvp", "lineWidth", "viewPort", "antialias", "lineStipple"}},
    };
    for (const auto& [id, names] : expected) {
        handler->activateShader(id);
        EXPECT_EQ(activeUniforms(handler->activeShaderHandle()), names) << "program " << id;
    }
}

// Program 1: colours interpolate across the triangles. Corner colours taken
// from one affine field make every pixel's colour that field at its centre.
TEST_F(GlProgramTest, PerVertexColoursInterpolate)
{
    auto field = [](float x, float y) {
        return Colour{0.1f + x * 0.012f, 0.9f - y * 0.013f, 0.2f + (x + y) * 0.005f, 1.0f - x * 0.004f};
    };
    const std::vector<float> corners = quadVertices(0, 0, kSize, kSize);
    std::vector<float> colours;
    for (size_t i = 0; i < corners.size(); i += 3) {
        const Colour c = field(corners[i], corners[i + 1]);
        colours.insert(colours.end(), {c.r, c.g, c.b, c.a});
    }
    useProgram(1);
    zolttest::drawArrays(GL_TRIANGLES, {{0, 3, corners}, {4, 4, colours}});
    expectPixels([&](int x, int y) { return std::optional<Rgba>(toRgba(field(x + 0.5f, y + 0.5f))); }, 1,
                 "interpolated colour");
}

// Program 2: the uniform colour, alpha included, and only where the geometry is.
TEST_F(GlProgramTest, UniformColourFillsTheGeometryOnly)
{
    useProgram(2);
    handler->setFloatVar("color", 0.2f, 0.4f, 0.6f, 0.8f);
    zolttest::drawArrays(GL_TRIANGLES, {{0, 3, quadVertices(8, 16, 40, 48)}});
    const Rgba colour = toRgba(Colour{0.2f, 0.4f, 0.6f, 0.8f});
    expectPixels(
        [&](int x, int y) { return std::optional<Rgba>(x >= 8 && x < 40 && y >= 16 && y < 48 ? colour : Rgba{}); },
        0, "uniform colour");
}

// Program 11: the 32 x 32 stipple fixed to the window, on only for
// stippleUse 1; row 0 holding 1 keeps x mod 32 == 0 in every band's row 0.
TEST_F(GlProgramTest, PolygonStippleFollowsTheWindowPattern)
{
    int pattern[32];
    pattern[0] = 1;
    for (int row = 1; row < 32; ++row)
        pattern[row] = int(0x9E3779B9u * unsigned(row)) ^ int(0x80000000u >> row);
    const Rgba colour{255, 128, 0, 255};
    for (int stippleUse : {1, 0, 2}) {
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(11);
        handler->setFloatVar("color", 1.0f, 128 / 255.0f, 0.0f, 1.0f);
        handler->setIntVar("stippleUse", stippleUse);
        handler->setStippleVar("stipplePattern", pattern);
        zolttest::drawArrays(GL_TRIANGLES, {{0, 3, quadVertices(0, 0, kSize, kSize)}});
        const std::string what = "stippleUse " + std::to_string(stippleUse);
        expectPixels(
            [&](int x, int y) {
                return std::optional<Rgba>(testgl::polygonStippleKeeps(pattern, stippleUse, x, y) ? colour : Rgba{});
            },
            0, what.c_str());
        if (stippleUse == 1) {
            EXPECT_EQ(gl->countPixels(colour, 0, 0, 0, kSize, 1), 2) << "row 0 keeps x = 0 and 32";
            EXPECT_EQ(gl->pixel(32, 32), colour);
            EXPECT_EQ(gl->pixel(33, 32), Rgba{});
        }
    }
}

// Program 3: the texel, all four channels, times the tint.
TEST_F(GlProgramTest, TextureTimesTint)
{
    std::vector<Rgba> texels;
    for (int i = 0; i < 16; ++i)
        texels.push_back(Rgba{uint8_t(i * 17), uint8_t(255 - i * 13), uint8_t((i * 71) % 256), uint8_t(40 + i * 12)});
    const GLuint texture = zolttest::texture2D(4, 4, rgbaBytes(texels));
    const Colour tint{0.5f, 1.0f, 0.75f, 0.9f};
    useProgram(3);
    handler->setFloatVar("color", tint.r, tint.g, tint.b, tint.a);
    handler->setIntVar("myTextureSampler", 0);
    zolttest::drawArrays(GL_TRIANGLES, {{0, 3, quadVertices(0, 0, kSize, kSize)}, {2, 2, quadUV()}});
    expectPixels(
        [&](int x, int y) {
            const Rgba texel = texels[size_t(texelOf(y, 4) * 4 + texelOf(x, 4))];
            return std::optional<Rgba>(toRgba(fromRgba(texel) * tint));
        },
        1, "texture x tint");
    glDeleteTextures(1, &texture);
}

// Program 5: the colour with its alpha times the texture's alpha; the
// texture's colour channels do not show. With a glyph atlas (one red byte a
// texel swizzled into alpha) the coverage comes from the red byte.
TEST_F(GlProgramTest, TextureFontTakesOnlyAlphaFromTheTexture)
{
    const Colour colour{0.2f, 0.6f, 1.0f, 0.8f};
    std::vector<Rgba> texels;
    std::vector<uint8_t> coverage;
    for (int i = 0; i < 16; ++i) {
        texels.push_back(Rgba{uint8_t(255 - i * 16), uint8_t(i * 16), 77, uint8_t(i * 17)});
        coverage.push_back(uint8_t(255 - i * 17));
    }
    struct Case {
        const char* what;
        bool alphaFromRed;
    } cases[] = {{"RGBA texture", false}, {"glyph atlas", true}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        const GLuint texture =
            zolttest::texture2D(4, 4, c.alphaFromRed ? coverage : rgbaBytes(texels), c.alphaFromRed);
        useProgram(5);
        handler->setFloatVar("color", colour.r, colour.g, colour.b, colour.a);
        handler->setFloatVar("offset", 0, 0, 0);
        zolttest::drawArrays(GL_TRIANGLES, {{0, 3, quadVertices(0, 0, kSize, kSize)}, {2, 2, quadUV()}});
        expectPixels(
            [&](int x, int y) {
                const size_t i = size_t(texelOf(y, 4) * 4 + texelOf(x, 4));
                const float alpha = (c.alphaFromRed ? coverage[i] : texels[i].a) / 255.0f;
                return std::optional<Rgba>(toRgba(testgl::textureFont(colour, alpha)));
            },
            1, c.what);
        glDeleteTextures(1, &texture);
    }
}

// Program 6: a distance field rising by 4/255 a pixel from left to right
// (0.5, the glyph edge, near x = 32). Without an outline (or one of 0.001 or
// less) the glyph is all "color"; with one the band below the edge takes the
// outline colour and the glyph grows by the width.
TEST_F(GlProgramTest, DistanceFieldGlyphWithAndWithoutOutline)
{
    std::vector<uint8_t> field(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            field[size_t(y * kSize + x)] = uint8_t(4 * x);
    const GLuint texture = zolttest::texture2D(kSize, kSize, field, true);
    const Colour colour{0.0f, 0.0f, 1.0f, 1.0f};
    const Colour outline{1.0f, 0.0f, 0.0f, 0.9f};
    const float w = 4.0f / 255.0f; // fwidth of the field
    for (float outlineWidth : {0.0f, 0.0005f, 0.001f, 0.1f, 0.25f}) {
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(6);
        handler->setFloatVar("color", colour.r, colour.g, colour.b, colour.a);
        handler->setFloatVar("outlineColor", outline.r, outline.g, outline.b, outline.a);
        handler->setFloatVar("outlineWidth", outlineWidth);
        handler->setFloatVar("offset", 0, 0, 0);
        zolttest::drawArrays(GL_TRIANGLES, {{0, 3, quadVertices(0, 0, kSize, kSize)}, {2, 2, quadUV()}});
        const std::string what = "outline width " + std::to_string(outlineWidth);
        expectPixels(
            [&](int x, int) {
                return std::optional<Rgba>(
                    toRgba(testgl::distanceFieldGlyph(colour, outline, outlineWidth, 4.0f * x / 255.0f, w)));
            },
            2, what.c_str());
        const int outlinePixels = gl->countPixels(Rgba{255, 0, 0, 230}, 2);
        if (outlineWidth <= 0.001f)
            EXPECT_EQ(outlinePixels, 0) << what;
        else
            EXPECT_GE(outlinePixels, int(outlineWidth * 255 / 4 - 2) * kSize) << what;
    }
    glDeleteTextures(1, &texture);
}

// Programs 5, 6 and 7 move their geometry by "offset" without touching the
// matrix.
TEST_F(GlProgramTest, OffsetMovesGlyphsWithoutTheMatrix)
{
    const GLuint texture = zolttest::texture2D(4, 4, std::vector<uint8_t>(16, 255), true);
    const Rgba green{0, 255, 0, 255};
    for (unsigned int id : {5u, 6u, 7u}) {
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(id);
        const ZOLT::Math::Matrix4<float> matrix = ZOLT::OpenGL::MatrixGet();
        handler->setFloatVar("color", 0.0f, 1.0f, 0.0f, 1.0f);
        handler->setFloatVar("outlineWidth", 0.0f);
        handler->setFloatVar("offset", 20.0f, 10.0f, 0.0f);
        std::vector<zolttest::VertexAttribute> attributes{{0, 3, quadVertices(0, 0, 8, 8)}};
        if (id != 7)
            attributes.push_back({2, 2, quadUV()});
        zolttest::drawArrays(GL_TRIANGLES, attributes);
        const std::string what = "program " + std::to_string(id);
        expectPixels(
            [&](int x, int y) {
                return std::optional<Rgba>(x >= 20 && x < 28 && y >= 10 && y < 18 ? green : Rgba{});
            },
            0, what.c_str());
        EXPECT_TRUE(ZOLT::OpenGL::MatrixGet() == matrix) << what;
    }
    glDeleteTextures(1, &texture);
}

// Program 4 against the CPU steps: normal and height from Texture1, the ramp
// colour from Texture2 at that height, the shading, the mix of map and
// terrain, then contrast and brightness. The first row is the plain map
// image times "color".
TEST_F(GlProgramTest, TerrainShadingMatchesTheCpuSteps)
{
    std::vector<Rgba> map, surface;
    const float normals[4][3] = {{0, 0, 1}, {0.5f, 0.5f, 0.7f}, {-0.6f, 0.2f, 0.77f}, {0.9f, -0.3f, 0.3f}};
    const uint8_t heights[4] = {32, 96, 159, 223}; // the centres of the four ramp texels
    for (int i = 0; i < 16; ++i) {
        map.push_back(Rgba{uint8_t(30 + i * 14), uint8_t(200 - i * 9), uint8_t((i * 53) % 256), uint8_t(255 - i * 5)});
        const float* n = normals[(i + i / 4) % 4];
        auto encode = [](float v) { return uint8_t(std::lround((v * 0.5f + 0.5f) * 255.0f)); };
        surface.push_back(Rgba{encode(n[0]), encode(n[1]), encode(n[2]), heights[(i * 3) % 4]});
    }
    const std::vector<Rgba> ramp = {{0, 90, 20, 255}, {120, 160, 40, 255}, {150, 110, 60, 255}, {250, 250, 250, 255}};

    GLuint textures[3];
    glActiveTexture(GL_TEXTURE0);
    textures[0] = zolttest::texture2D(4, 4, rgbaBytes(map));
    glActiveTexture(GL_TEXTURE1);
    textures[1] = zolttest::texture2D(4, 4, rgbaBytes(surface));
    glActiveTexture(GL_TEXTURE2);
    textures[2] = zolttest::texture1D(4, rgbaBytes(ramp));
    glActiveTexture(GL_TEXTURE0);

    struct Case {
        const char* what;
        testgl::TerrainUniforms u;
    } cases[] = {
        {"map only, unshaded", {{0, 0, -1}, 0, 0.7f, 1, 1, 1, {0.8f, 0.9f, 1.0f, 0.7f}}},
        {"terrain only, shaded", {{-1, -1, -2}, 1, 0.6f, 1, 1, 0, {1, 1, 1, 1}}},
        {"mixed with contrast", {{0.3f, -0.5f, -1}, 1, 1.0f, 1.3f, 0.9f, 0.4f, {1, 0.8f, 0.6f, 1}}},
        {"map shaded, flat contrast", {{0, 1, -1}, 5, 0.5f, 0.5f, 1.2f, 1, {1, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(4);
        const testgl::TerrainUniforms& u = c.u;
        handler->setFloatVar("color", u.colour.r, u.colour.g, u.colour.b, u.colour.a);
        handler->setFloatVar("lightDirection", u.lightDirection[0], u.lightDirection[1], u.lightDirection[2]);
        handler->setIntVar("shadingOn", u.shadingOn);
        handler->setFloatVar("terrainShadingFactor", u.shadingFactor);
        handler->setFloatVar("terrainContrast", u.contrast);
        handler->setFloatVar("terrainBrightness", u.brightness);
        handler->setFloatVar("tlvTerrain", u.tlvTerrain);
        handler->setIntVar("Texture0", 0);
        handler->setIntVar("Texture1", 1);
        handler->setIntVar("Texture2", 2);
        zolttest::drawArrays(GL_TRIANGLES, {{0, 3, quadVertices(0, 0, kSize, kSize)}, {2, 2, quadUV()}});
        expectPixels(
            [&](int x, int y) {
                const size_t i = size_t(texelOf(y, 4) * 4 + texelOf(x, 4));
                const Colour normal = fromRgba(surface[i]);
                const Colour rampTexel = fromRgba(ramp[size_t(std::min(int(normal.a * 4), 3))]);
                return std::optional<Rgba>(toRgba(testgl::terrain(u, fromRgba(map[i]), normal, rampTexel)));
            },
            2, c.what);
    }
    glDeleteTextures(3, textures);
}
