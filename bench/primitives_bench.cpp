// What the GL layer's line batches cost per frame on a 1920 x 1080 target,
// against the same vertices drawn from one static buffer by raw GL calls
// (same program, same state) measured in the same run:
//   - a strip of one million vertices and ten thousand strips of a hundred;
//   - the graph's thirty curves of 1920 points; the map's 43,200-point path.
// "unchanged" draws from the batches' buffers; "rebuilt" refills the lists
// and uploads every frame (the cost of a change). Every frame ends with
// glFinish, so the figures include the rasteriser's work. Counters: fps
// (mean), static_ms (best static frame), per_static (best frame over it) and
// upload_per_static (best refill and upload, without the draw, over it).
//
//   xvfb-run -a bench_primitives
#include <GL/glew.h>

#include "GlBenchMain.h"
#include "GlReference.h"
#include "GlTestContext.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/LineStrips.h"
#include "OpenGL/MatrixStack.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::OpenGL::GlHandler;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr unsigned int kRestart = 0x12FFFFFF;

std::unique_ptr<testgl::Context> g_context;

bool ready()
{
    static bool made = false;
    if (!made) {
        made = true;
        if (qApp) {
            g_context = std::make_unique<testgl::Context>(kWidth, kHeight);
            if (!g_context->valid()) {
                g_context.reset();
            } else {
                GlHandler::instance()->setViewPort({float(kWidth), float(kHeight)});
                ZOLT::Math::Matrix4<float> projection;
                const std::array<float, 16> m = testgl::pixelProjection(kWidth, kHeight);
                std::copy(m.begin(), m.end(), projection.m);
                ZOLT::OpenGL::MatrixSet(projection);
            }
        }
    }
    return g_context != nullptr;
}

// `strips` curves of `points` points each across the target, one above the other.
std::vector<std::vector<Vector3<float>>> curves(int strips, int points)
{
    std::vector<std::vector<Vector3<float>>> result(strips);
    for (int s = 0; s < strips; ++s) {
        const float base = kHeight * (s + 0.5f) / strips;
        const float amplitude = std::min(200.0f, kHeight * 0.4f / strips + 2.0f);
        result[s].reserve(points);
        for (int i = 0; i < points; ++i) {
            const float x = kWidth * float(i) / float(points - 1);
            result[s].emplace_back(x, base + amplitude * std::sin(i * 0.05f + s), 0.0f);
        }
    }
    return result;
}

// The raw reference: all vertices in one static buffer with a restart-indexed
// element list, uploaded once, drawn by program 2 in the batches' state.
class StaticStrips {
public:
    StaticStrips(const std::vector<std::vector<Vector3<float>>>& strips, bool antialias)
        : m_antialias(antialias)
    {
        std::vector<Vector3<float>> vertices;
        std::vector<unsigned int> indices;
        for (const std::vector<Vector3<float>>& strip : strips) {
            for (const Vector3<float>& p : strip) {
                indices.push_back(unsigned(vertices.size()));
                vertices.push_back(p);
            }
            indices.push_back(kRestart);
        }
        m_count = GLsizei(indices.size());
        glGenVertexArrays(1, &m_vertexArray);
        glBindVertexArray(m_vertexArray);
        glGenBuffers(2, m_buffers);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(vertices[0])), vertices.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned int)), indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        GlHandler* gl = GlHandler::instance();
        gl->activateShader(2);
        m_program = gl->activeShaderHandle();
        gl->deactivateShader();
        m_colour = glGetUniformLocation(m_program, "color");
        m_mvp = glGetUniformLocation(m_program, "mvp");
    }

    ~StaticStrips()
    {
        glDeleteBuffers(2, m_buffers);
        glDeleteVertexArrays(1, &m_vertexArray);
    }

    void draw() const
    {
        glUseProgram(m_program);
        glUniform4f(m_colour, 0.2f, 0.8f, 1.0f, 1.0f);
        glUniformMatrix4fv(m_mvp, 1, GL_FALSE, ZOLT::OpenGL::MatrixGet().m);
        glBindVertexArray(m_vertexArray);
        if (m_antialias) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_BLEND);
            glEnable(GL_LINE_SMOOTH);
        }
        glPrimitiveRestartIndex(kRestart);
        glEnable(GL_PRIMITIVE_RESTART);
        glDrawElements(GL_LINE_STRIP, m_count, GL_UNSIGNED_INT, nullptr);
        glDisable(GL_PRIMITIVE_RESTART);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        glUseProgram(0);
    }

private:
    bool m_antialias;
    GLuint m_vertexArray = 0;
    GLuint m_buffers[2] = {};
    GLsizei m_count = 0;
    GLuint m_program = 0;
    GLint m_colour = -1;
    GLint m_mvp = -1;
};

// One frame of `frame`, finished by glFinish, in seconds.
template <typename Frame>
double timeFrame(Frame frame)
{
    const auto start = Clock::now();
    frame();
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration times one static-buffer frame, then the batches' upload
// (`upload`, a no-op when unchanged) and their draw, so all meet the same
// load on a shared machine; ratios are taken between best frames.
template <typename Upload, typename Draw>
void run(benchmark::State& state, Upload upload, Draw draw, const StaticStrips& reference)
{
    double total = 0;
    double best = 1e300;
    double bestUpload = 1e300;
    double bestStatic = 1e300;
    for (auto _ : state) {
        bestStatic = std::min(bestStatic, timeFrame([&] { reference.draw(); }));
        const double uploading = timeFrame(upload);
        const double seconds = uploading + timeFrame(draw);
        state.SetIterationTime(seconds);
        total += seconds;
        best = std::min(best, seconds);
        bestUpload = std::min(bestUpload, uploading);
    }
    state.counters["fps"] = double(state.iterations()) / total;
    state.counters["static_ms"] = bestStatic * 1e3;
    state.counters["per_static"] = best / bestStatic;
    state.counters["upload_per_static"] = bestUpload / bestStatic;
}

enum Mode { Unchanged, Rebuilt };

// A batch of each kind holding `strips`, drawn unchanged or refilled every
// frame, against the static buffer.
template <typename Batch>
void benchStrips(benchmark::State& state, int strips, int points, bool antialias, Mode mode, bool flightPath)
{
    if (!ready()) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run -a)");
        return;
    }
    const std::vector<std::vector<Vector3<float>>> data = curves(strips, points);
    const StaticStrips reference(data, antialias);
    reference.draw(); // first use of the program and state

    // The graph keeps one batch per curve; the others hold every strip in one.
    const size_t batchCount = (strips == 30) ? data.size() : 1;
    std::vector<std::unique_ptr<Batch>> batches(batchCount);
    auto fill = [&] {
        for (size_t b = 0; b < batchCount; ++b) {
            Batch& batch = *batches[b];
            batch.clearVertex();
            if (flightPath) {
                batch.setUseMultiColor(true);
                for (const Vector3<float>& p : data[b])
                    batch.addVertex(ZOLT::Math::Vector4<float>(p.x(), p.y(), p.z(), 1));
            } else if (batchCount == data.size()) {
                batch.addLineStrip(data[b]);
            } else {
                for (const std::vector<Vector3<float>>& strip : data)
                    batch.addLineStrip(strip);
            }
        }
    };
    for (std::unique_ptr<Batch>& batch : batches) {
        batch = std::make_unique<Batch>();
        batch->setAntiAlias(antialias);
        batch->setColor({0.2f, 0.8f, 1.0f, 1.0f});
    }
    fill();
    auto draw = [&] {
        for (std::unique_ptr<Batch>& batch : batches)
            batch->render(-1);
    };
    draw(); // the first render makes the GL objects
    // What a changed batch does before its draw: the lists refilled, then
    // the upload (with the expansion and distances of LineStrips).
    auto upload = [&] {
        if (mode == Unchanged)
            return;
        fill();
        for (std::unique_ptr<Batch>& batch : batches)
            batch->setData();
    };
    run(state, upload, draw, reference);
}

void BM_MillionVertexStrip(benchmark::State& state, Mode mode)
{
    benchStrips<ZOLT::OpenGL::LineStrips>(state, 1, 1000000, false, mode, false);
}
void BM_MillionVertexStripSimple(benchmark::State& state, Mode mode)
{
    benchStrips<ZOLT::OpenGL::LineStripsSimple>(state, 1, 1000000, false, mode, false);
}
void BM_TenThousandShortStrips(benchmark::State& state, Mode mode)
{
    benchStrips<ZOLT::OpenGL::LineStrips>(state, 10000, 100, false, mode, false);
}
void BM_TenThousandShortStripsSimple(benchmark::State& state, Mode mode)
{
    benchStrips<ZOLT::OpenGL::LineStripsSimple>(state, 10000, 100, false, mode, false);
}
void BM_GraphThirtyCurves(benchmark::State& state, Mode mode)
{
    benchStrips<ZOLT::OpenGL::LineStripsSimple>(state, 30, 1920, false, mode, false);
}
void BM_GraphThirtyCurvesSmoothed(benchmark::State& state, Mode mode)
{
    benchStrips<ZOLT::OpenGL::LineStripsSimple>(state, 30, 1920, true, mode, false);
}
void BM_FlightPath(benchmark::State& state, Mode mode)
{
    benchStrips<ZOLT::OpenGL::LineStrips>(state, 1, 43200, true, mode, true);
}

// A fixed number of paired frames: a million vertices take a good part of a second.
#define QARN_FRAME_BENCH(name, frames)                                                                         \
    BENCHMARK_CAPTURE(name, unchanged, Unchanged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(frames); \
    BENCHMARK_CAPTURE(name, rebuilt, Rebuilt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(frames)

QARN_FRAME_BENCH(BM_MillionVertexStrip, 6);
QARN_FRAME_BENCH(BM_MillionVertexStripSimple, 6);
QARN_FRAME_BENCH(BM_TenThousandShortStrips, 6);
QARN_FRAME_BENCH(BM_TenThousandShortStripsSimple, 6);
QARN_FRAME_BENCH(BM_GraphThirtyCurves, 40);
QARN_FRAME_BENCH(BM_GraphThirtyCurvesSmoothed, 40);
QARN_FRAME_BENCH(BM_FlightPath, 40);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::glBenchMain(argc, argv, [] {
        g_context.reset();
    });
}
