// 10,000 short labels with the baked texture font against the same quads
// drawn from one static buffer by raw GL calls, both in the same run on the
// same context and atlas:
//   - BM_BakedLabelsDraw: the baked batch drawn again (uploaded once);
//   - BM_BakedLabelsRebuild: the batch cleared, 10,000 addText calls, the
//     upload and the draw, as a view whose labels all move each frame;
//   - BM_ImmediateLabels: the same labels drawn one renderFont call each.
// Each reports "per_raw": its time per frame over the static buffer's. A
// frame ends with glFinish, so the rasterising is in both.
//
//   xvfb-run -a bench_text
#include <GL/glew.h>

#include "GlBenchMain.h"
#include "GlTestContext.h"
#include "OpenGL/FontSupport.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/GlyphAtlas.h"
#include "OpenGL/MatrixStack.h"
#include "OpenGL/TextureFont.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ZOLT::Math::Matrix4;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::OpenGL::GlHandler;
using ZOLT::OpenGL::TextureFont;

constexpr int kLabels = 10000;
constexpr int kSize = 256;
constexpr int kPixels = 14;
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct Label {
    std::string text;
    Matrix4<float> place;
};

// The static buffer: the quads the font bakes, in one vertex array.
struct StaticQuads {
    GLuint vertexArray = 0, buffers[3] = {0, 0, 0};
    GLsizei indices = 0;
};

struct Setup {
    std::unique_ptr<testgl::Context> context;
    GlHandler* handler = nullptr;
    std::unique_ptr<TextureFont> font;
    std::vector<Label> labels;
    StaticQuads raw;
    GLuint program = 0;
};

std::unique_ptr<Setup> g_setup;

std::vector<Label> makeLabels()
{
    std::vector<Label> labels;
    for (int i = 0; i < kLabels; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%c%03d", 'A' + i % 26, i % 1000);
        Matrix4<float> m = Matrix4<float>::identity();
        m.m[12] = float((i * 37) % (kSize - 40));
        m.m[13] = float((i * 53) % (kSize - 16)) + 4.0f;
        labels.push_back({text, m});
    }
    return labels;
}

// The quads of every label from the same glyph atlas, laid out as addText
// lays them out (left on the baseline).
StaticQuads makeStaticQuads(const std::vector<unsigned char>& bytes, const std::vector<Label>& labels)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    ZOLT::OpenGL::GlyphAtlas atlas;
    ZOLT::OpenGL::buildGlyphAtlas(library, bytes.data(), long(bytes.size()), kPixels,
                                  ZOLT::OpenGL::AtlasLayout::Packed, 0, atlas);
    FT_Done_FreeType(library);
    std::vector<Vector3<float>> vertices;
    std::vector<Vector2<float>> uvs;
    std::vector<unsigned int> indices;
    for (const Label& label : labels) {
        float pen = 0;
        for (char c : label.text) {
            const ZOLT::OpenGL::GlyphRecord& g = atlas.glyphs[size_t(ZOLT::OpenGL::glyphIndex(c))];
            const float x0 = pen + g.bearingX, x1 = x0 + g.width, y0 = g.top - g.height, y1 = g.top;
            const float corners[4][4] = {
                {x0, y0, g.s0, g.t0}, {x0, y1, g.s0, g.t1}, {x1, y1, g.s1, g.t1}, {x1, y0, g.s1, g.t0}};
            for (const auto& k : corners) {
                indices.push_back(unsigned(vertices.size()));
                vertices.push_back(ZOLT::OpenGL::transformAffine(label.place, k[0], k[1], 0));
                uvs.emplace_back(k[2], k[3]);
            }
            indices.push_back(0xFFFFFFFFu);
            pen += g.advance;
        }
    }
    StaticQuads quads;
    glGenVertexArrays(1, &quads.vertexArray);
    glBindVertexArray(quads.vertexArray);
    glGenBuffers(3, quads.buffers);
    glBindBuffer(GL_ARRAY_BUFFER, quads.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(vertices[0])), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, quads.buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uvs.size() * sizeof(uvs[0])), uvs.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads.buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned int)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    quads.indices = GLsizei(indices.size());
    return quads;
}

Setup* setup()
{
    static bool made = false;
    if (made)
        return g_setup.get();
    made = true;
    g_setup = []() -> std::unique_ptr<Setup> {
        if (!qApp)
            return nullptr;
        auto s = std::make_unique<Setup>();
        s->context = std::make_unique<testgl::Context>(kSize, kSize);
        if (!s->context->valid())
            return nullptr;
        s->handler = GlHandler::instance();
        std::ifstream in(kFontFile, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        s->font = std::make_unique<TextureFont>();
        if (!s->font->loadData("mono", reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), kPixels))
            return nullptr;
        s->labels = makeLabels();
        s->raw = makeStaticQuads(bytes, s->labels);
        s->handler->activateShader(5);
        s->program = s->handler->activeShaderHandle();
        s->handler->deactivateShader();
        Matrix4<float> projection = Matrix4<float>::identity();
        projection.m[0] = projection.m[5] = 2.0f / kSize;
        projection.m[12] = projection.m[13] = -1.0f;
        ZOLT::OpenGL::MatrixSet(projection);
        return s;
    }();
    return g_setup.get();
}

Setup* setupOrSkip(benchmark::State& state)
{
    Setup* s = setup();
    if (!s)
        state.SkipWithError("no GL context or font (run under a display, e.g. xvfb-run -a)");
    return s;
}

// The static buffer drawn by raw calls, locations looked up once.
void drawRaw(const Setup& s, GLint colour, GLint offset, GLint mvp)
{
    glPrimitiveRestartIndex(0xFFFFFFFFu);
    glEnable(GL_BLEND);
    glEnable(GL_PRIMITIVE_RESTART);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.program);
    glUniform4f(colour, 1, 1, 1, 1);
    glUniform3f(offset, 0, 0, 0);
    glUniformMatrix4fv(mvp, 1, GL_FALSE, ZOLT::OpenGL::MatrixGet().data());
    glBindVertexArray(s.raw.vertexArray);
    glBindTexture(GL_TEXTURE_2D, s.font->texture());
    glDrawElements(GL_TRIANGLE_FAN, s.raw.indices, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_PRIMITIVE_RESTART);
}

// Seconds of one frame: cleared, drawn, finished.
template <typename Frame>
double timeFrame(Frame frame)
{
    const auto start = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT);
    frame();
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration times one frame of the static buffer and one of `frame`,
// so both see the same load on the machine; the benchmark's own time is
// the latter.
template <typename Frame>
void run(benchmark::State& state, const Setup& s, Frame frame)
{
    const GLint colour = glGetUniformLocation(s.program, "color");
    const GLint offset = glGetUniformLocation(s.program, "offset");
    const GLint mvp = glGetUniformLocation(s.program, "mvp");
    double raw = 0, measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        raw += timeFrame([&] { drawRaw(s, colour, offset, mvp); });
        state.ResumeTiming();
        measured += timeFrame(frame);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = raw / frames * 1e3;
    state.counters["per_raw"] = measured / raw;
}

void bake(Setup& s)
{
    s.font->clearVertex();
    for (const Label& label : s.labels)
        s.font->addText(label.text, label.place, TextureFont::LeftBaseline);
}

void BM_BakedLabelsDraw(benchmark::State& state)
{
    Setup* s = setupOrSkip(state);
    if (!s)
        return;
    bake(*s);
    s->font->render(); // the one upload
    run(state, *s, [&] { s->font->render(); });
    state.SetLabel("10,000 baked labels drawn again");
}
BENCHMARK(BM_BakedLabelsDraw)->Unit(benchmark::kMillisecond);

void BM_BakedLabelsRebuild(benchmark::State& state)
{
    Setup* s = setupOrSkip(state);
    if (!s)
        return;
    run(state, *s, [&] {
        bake(*s);
        s->font->render();
    });
    state.SetLabel("10,000 labels baked, uploaded and drawn");
}
BENCHMARK(BM_BakedLabelsRebuild)->Unit(benchmark::kMillisecond);

void BM_ImmediateLabels(benchmark::State& state)
{
    Setup* s = setupOrSkip(state);
    if (!s)
        return;
    run(state, *s, [&] {
        for (const Label& label : s->labels)
            s->font->renderFont(label.place.m[12], label.place.m[13], label.text, TextureFont::LeftBaseline);
    });
    state.SetLabel("10,000 labels, one renderFont each");
}
BENCHMARK(BM_ImmediateLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::glBenchMain(argc, argv, [] {
        if (g_setup) {
            g_setup->font.reset();
            g_setup.reset();
        }
    });
}
