// The terrain texture under Xvfb: a patch against the CPU steps of the
// terrain program with shading on and off, the uniforms and unit bindings
// it leaves, sizes, reloading and clear.
#include "texture_fixture.h"

#include "OpenGL/MatrixStack.h"
#include "OpenGL/TextureTerrain.h"

#include <cmath>
#include <optional>

using testgl::Colour;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::TextureTerrain;
using zolttest::GlProgramTest;

namespace {

constexpr int kPatch = 64; // texels = pixels, so every pixel samples one texel centre

struct Patch {
    std::vector<uint8_t> map;        // RGBA bytes, top row first
    std::vector<uint16_t> surface;   // RGBA 16-bit: normal and height
    std::vector<uint8_t> ramp;       // RGBA bytes, 4 texels
};

uint16_t wide(uint8_t v) { return uint16_t(v * 257); } // exactly v again in 8 bits

Patch makePatch()
{
    Patch p;
    const float normals[5][3] = {
        {0, 0, 1}, {0.5f, 0.5f, 0.7f}, {-0.6f, 0.2f, 0.77f}, {0.9f, -0.3f, 0.3f}, {0, -1, 0.2f}};
    const uint8_t heights[4] = {32, 96, 159, 223}; // the centres of the four ramp texels
    for (int y = 0; y < kPatch; ++y) {
        for (int x = 0; x < kPatch; ++x) {
            p.map.insert(p.map.end(), {uint8_t(x * 4), uint8_t(255 - y * 3), uint8_t((x * y) % 256), uint8_t(255 - x)});
            const float* n = normals[(x / 5 + y / 7) % 5];
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int k = 0; k < 3; ++k)
                p.surface.push_back(wide(uint8_t(std::lround((n[k] / length * 0.5f + 0.5f) * 255.0f))));
            p.surface.push_back(wide(heights[(x / 3 + y / 9) % 4]));
        }
    }
    p.ramp = {0, 90, 20, 255, 120, 160, 40, 255, 150, 110, 60, 255, 250, 250, 250, 255};
    return p;
}

Rgba texelOf(const std::vector<uint8_t>& bytes, size_t i)
{
    return Rgba{bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
}

Colour surfaceTexel(const std::vector<uint16_t>& surface, size_t i)
{
    return Colour{surface[i * 4] / 65535.0f, surface[i * 4 + 1] / 65535.0f, surface[i * 4 + 2] / 65535.0f,
                  surface[i * 4 + 3] / 65535.0f};
}

// The patch as one strip over the whole target, the first texture row at the top.
void addPatchStrip(TextureTerrain& terrain)
{
    terrain.addVertex(Vector3<float>(0, 0, 0), Vector2<float>(0, 1));
    terrain.addVertex(Vector3<float>(0, kPatch, 0), Vector2<float>(0, 0));
    terrain.addVertex(Vector4<float>(kPatch, 0, 0, 1), Vector2<float>(1, 1));
    terrain.addVertex(Vector4<float>(kPatch, kPatch, 0, 1), Vector2<float>(1, 0));
}

class TerrainTest : public GlProgramTest {
protected:
    GLint boundOn(GLenum unit, GLenum target)
    {
        glActiveTexture(unit);
        GLint name = 0;
        glGetIntegerv(target == GL_TEXTURE_1D ? GL_TEXTURE_BINDING_1D : GL_TEXTURE_BINDING_2D, &name);
        glActiveTexture(GL_TEXTURE0);
        return name;
    }
    GLuint program4()
    {
        handler->activateShader(4);
        const GLuint program = handler->activeShaderHandle();
        handler->deactivateShader();
        return program;
    }
};

} // namespace

// Every pixel of the patch is what the terrain program's steps give for its
// texels: plain map, shaded terrain colours and a mix with contrast.
TEST_F(TerrainTest, PatchMatchesTheCpuSteps)
{
    const Patch patch = makePatch();
    const GLuint ramp = zolttest::texture1D(4, patch.ramp);
    struct Case {
        const char* what;
        testgl::TerrainUniforms u;
    } cases[] = {
        {"map only, unshaded", {{0, 0, -1}, 0, 0.7f, 1, 1, 1, {0.8f, 0.9f, 1.0f, 0.7f}}},
        {"terrain only, shaded", {{-1, -1, -2}, 1, 0.6f, 1, 1, 0, {1, 1, 1, 1}}},
        {"mixed with contrast", {{0.3f, -0.5f, -1}, 1, 1.0f, 1.3f, 0.9f, 0.4f, {1, 0.8f, 0.6f, 1}}},
        {"terrain only, unshaded", {{0.3f, 0.5f, -1}, 0, 0.5f, 1, 1, 0, {1, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        TextureTerrain terrain;
        terrain.load(patch.map.data(), kPatch, kPatch, GL_RGBA);
        terrain.loadNormals(patch.surface.data(), kPatch, kPatch, GL_RGBA);
        terrain.setColorMap(ramp);
        const testgl::TerrainUniforms& u = c.u;
        terrain.setShading(u.shadingOn != 0);
        terrain.setLightDirection(Vector3<float>(u.lightDirection[0], u.lightDirection[1], u.lightDirection[2]));
        terrain.setShadingFactor(u.shadingFactor);
        terrain.setShadingContrast(u.contrast);
        terrain.setShadingBrightness(u.brightness);
        terrain.setTerrainTlv(u.tlvTerrain);
        terrain.setColor(Vector4<float>(u.colour.r, u.colour.g, u.colour.b, u.colour.a));
        addPatchStrip(terrain);

        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_BLEND);
        zolttest::pixelMatrix(kSize, kSize);
        terrain.render();
        glDisable(GL_BLEND);
        expectPixels(
            [&](int x, int y) -> std::optional<Rgba> {
                const size_t i = size_t((kPatch - 1 - y) * kPatch + x);
                const Colour surface = surfaceTexel(patch.surface, i);
                const Colour rampTexel = testgl::fromRgba(texelOf(patch.ramp, size_t(std::min(int(surface.a * 4), 3))));
                const Colour mapTexel = testgl::fromRgba(texelOf(patch.map, i));
                const Colour out = testgl::terrain(u, mapTexel, surface, rampTexel);
                // Blended over black: colour times its alpha, alpha squared.
                return testgl::toRgba(Colour{out.r * out.a, out.g * out.a, out.b * out.a, out.a * out.a});
            },
            2, c.what);
        terrain.clear();
    }
    glDeleteTextures(1, &ramp);
}

// The uniforms and units: shading on without a normal map sends shadingOn 0
// yet the light direction; the samplers name units 0, 1 and 2. After the
// draw, unit 0 is active and unbound while units 1 and 2 keep the normal
// map and the ramp; a missing normal map or ramp leaves what was bound on
// its unit alone.
TEST_F(TerrainTest, UniformsAndUnitBindings)
{
    const Patch patch = makePatch();
    const GLuint ramp = zolttest::texture1D(4, patch.ramp);
    const GLuint foreign2d = zolttest::texture2D(2, 2, std::vector<uint8_t>(16, 9));
    const GLuint foreign1d = zolttest::texture1D(2, std::vector<uint8_t>(8, 7));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, foreign2d);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_1D, foreign1d);
    glActiveTexture(GL_TEXTURE0);

    TextureTerrain terrain;
    terrain.load(patch.map.data(), kPatch, kPatch, GL_RGBA);
    terrain.setShading(true);
    terrain.setLightDirection(Vector3<float>(0.25f, -0.5f, -1.0f));
    addPatchStrip(terrain);
    zolttest::pixelMatrix(kSize, kSize);
    terrain.render();

    const GLuint program = program4();
    GLint shadingOn = -1, units[3] = {-1, -1, -1};
    GLfloat light[3] = {0, 0, 0};
    glGetUniformiv(program, glGetUniformLocation(program, "shadingOn"), &shadingOn);
    glGetUniformfv(program, glGetUniformLocation(program, "lightDirection"), light);
    const char* samplers[] = {"Texture0", "Texture1", "Texture2"};
    for (int i = 0; i < 3; ++i)
        glGetUniformiv(program, glGetUniformLocation(program, samplers[i]), &units[i]);
    EXPECT_EQ(shadingOn, 0);
    EXPECT_EQ(light[0], 0.25f);
    EXPECT_EQ(light[1], -0.5f);
    EXPECT_EQ(light[2], -1.0f);
    EXPECT_EQ(units[0], 0);
    EXPECT_EQ(units[1], 1);
    EXPECT_EQ(units[2], 2);
    EXPECT_EQ(boundOn(GL_TEXTURE1, GL_TEXTURE_2D), GLint(foreign2d)) << "no normal map: unit 1 untouched";
    EXPECT_EQ(boundOn(GL_TEXTURE2, GL_TEXTURE_1D), GLint(foreign1d)) << "no ramp: unit 2 untouched";

    terrain.loadNormals(patch.surface.data(), kPatch, kPatch, GL_RGBA);
    terrain.setColorMap(ramp);
    terrain.render();
    glGetUniformiv(program, glGetUniformLocation(program, "shadingOn"), &shadingOn);
    EXPECT_EQ(shadingOn, 1);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(boundOn(GL_TEXTURE0, GL_TEXTURE_2D), 0);
    EXPECT_NE(boundOn(GL_TEXTURE1, GL_TEXTURE_2D), GLint(foreign2d)) << "the normal map stays on unit 1";
    EXPECT_NE(boundOn(GL_TEXTURE1, GL_TEXTURE_2D), 0);
    EXPECT_EQ(boundOn(GL_TEXTURE2, GL_TEXTURE_1D), GLint(ramp));
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        glActiveTexture(unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
    }
    glActiveTexture(GL_TEXTURE2);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
    glActiveTexture(GL_TEXTURE0);

    terrain.clear();
    GLuint foreign[] = {ramp, foreign2d, foreign1d};
    glDeleteTextures(3, foreign);
}

// The size is that of the texture loaded last; loading an image again
// replaces the texture it held; clear deletes both textures and the vertex
// objects but not the caller's ramp, and the object draws again after a
// new load. Without vertices the draw is empty.
TEST_F(TerrainTest, SizesReloadAndClear)
{
    const Patch patch = makePatch();
    const GLuint ramp = zolttest::texture1D(4, patch.ramp);
    const zolttest::LiveObjects before = zolttest::liveObjects();
    TextureTerrain terrain;
    const std::vector<uint8_t> large(256 * 256 * 4, 200);
    const std::vector<uint16_t> normals(512 * 512 * 4, 40000);
    terrain.load(large.data(), 256, 256, GL_RGBA);
    terrain.loadNormals(normals.data(), 512, 512, GL_RGBA);
    EXPECT_EQ(terrain.width(), 512u);
    EXPECT_EQ(terrain.height(), 512u);
    terrain.load(patch.map.data(), kPatch, kPatch, GL_RGBA);
    EXPECT_EQ(terrain.width(), unsigned(kPatch));
    EXPECT_EQ(zolttest::liveObjects().textures, before.textures + 2);

    terrain.setColorMap(ramp);
    zolttest::pixelMatrix(kSize, kSize);
    terrain.render(); // no vertices: an empty draw
    EXPECT_EQ(gl->countPixels(Rgba{}, 0), kSize * kSize);
    EXPECT_EQ(zolttest::liveObjects().vertexArrays, before.vertexArrays + 1);

    terrain.clear();
    EXPECT_EQ(zolttest::liveObjects(), before);
    EXPECT_TRUE(glIsTexture(ramp));

    terrain.load(patch.map.data(), kPatch, kPatch, GL_RGBA);
    terrain.setTerrainTlv(1.0);
    addPatchStrip(terrain);
    glDisable(GL_BLEND);
    terrain.render();
    EXPECT_LT(gl->countPixels(Rgba{}, 0), 64) << "drawn again after clear";
    terrain.clear();
    glDeleteTextures(1, &ramp);
}

TEST(TerrainColourRamp, DefaultHeightColours)
{
    const TextureTerrain terrain;
    const TextureTerrain::ColorMapEntry expected[] = {
        {0.0, 0.152f, 0.737f, 0.866f},   {0.001, 0.152f, 0.737f, 0.866f}, {0.002, 0.0f, 0.5176f, 0.2078f},
        {0.125, 0.2f, 0.8f, 0.0f},        {0.25, 0.9569f, 0.9412f, 0.4431f}, {0.5, 0.9569f, 0.7412f, 0.2706f},
        {0.75, 0.6f, 0.3922f, 0.1686f},   {1.0, 1.0f, 1.0f, 1.0f}};
    ASSERT_EQ(terrain.colorMap().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(terrain.colorMap()[i].value, expected[i].value) << i;
        EXPECT_EQ(terrain.colorMap()[i].r, expected[i].r) << i;
        EXPECT_EQ(terrain.colorMap()[i].g, expected[i].g) << i;
        EXPECT_EQ(terrain.colorMap()[i].b, expected[i].b) << i;
    }
}
