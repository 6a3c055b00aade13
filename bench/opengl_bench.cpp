// What the GL layer's program handling costs over the raw GL calls it wraps,
// both measured in the same run on the same context:
//   - redundant activations: the handler skips them, raw glUseProgram does not;
//   - a primitive's per-draw sequence (activate, uniforms by name, matrix,
//     deactivate) against the same raw calls with the same name lookups, and
//     against raw calls with locations looked up once.
// Each benchmark reports "per_raw" (its time over the raw sequence's).
//
//   xvfb-run -a bench_opengl
#include <GL/glew.h>

#include "GlBenchMain.h"
#include "GlTestContext.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using ZOLT::OpenGL::GlHandler;

constexpr int kRepeats = 64;

struct Setup {
    std::unique_ptr<testgl::Context> context;
    GlHandler* handler = nullptr;
    GLuint colour = 0;  // program 2
    GLuint stipple = 0; // program 11
};

// Made on first use; released by main() while the application still exists.
std::unique_ptr<Setup> g_setup;

Setup* setup()
{
    static bool made = false;
    if (made)
        return g_setup.get();
    made = true;
    g_setup = []() -> std::unique_ptr<Setup> {
        if (!qApp)
            return nullptr;
        auto made = std::make_unique<Setup>();
        made->context = std::make_unique<testgl::Context>(64, 64);
        if (!made->context->valid())
            return nullptr;
        made->handler = GlHandler::instance(); // prints the two version lines
        made->handler->activateShader(2);
        made->colour = made->handler->activeShaderHandle();
        made->handler->activateShader(11);
        made->stipple = made->handler->activeShaderHandle();
        made->handler->deactivateShader();
        return made->colour ? std::move(made) : nullptr;
    }();
    return g_setup.get();
}

Setup* setupOrSkip(benchmark::State& state)
{
    Setup* s = setup();
    if (!s)
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run -a)");
    return s;
}

// Best time of a few rounds of `body`, in seconds per call.
template <typename Body>
double secondsPerCall(Body body)
{
    constexpr int kCalls = 2000;
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < kCalls; ++i)
            body();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / kCalls);
    }
    glFinish();
    return best;
}

template <typename Body>
void run(benchmark::State& state, Body body, double raw)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    glFinish();
    state.counters["raw_ns"] = raw * 1e9;
    state.counters["per_raw"] = total / static_cast<double>(state.iterations()) / raw;
}

void rawRedundant(GLuint program)
{
    for (int i = 0; i < kRepeats; ++i)
        glUseProgram(program);
}

void BM_RedundantActivate(benchmark::State& state)
{
    Setup* s = setupOrSkip(state);
    if (!s)
        return;
    const double raw = secondsPerCall([&] { rawRedundant(s->colour); });
    s->handler->activateShader(2);
    run(
        state,
        [&] {
            for (int i = 0; i < kRepeats; ++i)
                s->handler->activateShader(2);
        },
        raw);
    s->handler->deactivateShader();
    state.SetLabel("64 activations of the active program");
}
BENCHMARK(BM_RedundantActivate);

const float kMatrix[16] = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};

// The raw calls of one polygon draw and one line draw, uniforms looked up by
// name each time as the layer does.
void rawByName(const Setup& s)
{
    glUseProgram(s.colour);
    glUniform4f(glGetUniformLocation(s.colour, "color"), 1, 0.5f, 0.25f, 1);
    glUniformMatrix4fv(glGetUniformLocation(s.colour, "mvp"), 1, GL_FALSE, kMatrix);
    glUseProgram(0);
    glUseProgram(s.stipple);
    glUniform4f(glGetUniformLocation(s.stipple, "color"), 1, 0.5f, 0.25f, 1);
    glUniform1i(glGetUniformLocation(s.stipple, "stippleUse"), 0);
    glUniformMatrix4fv(glGetUniformLocation(s.stipple, "mvp"), 1, GL_FALSE, kMatrix);
    glUseProgram(0);
}

void BM_DrawSequence(benchmark::State& state)
{
    Setup* s = setupOrSkip(state);
    if (!s)
        return;
    const double raw = secondsPerCall([&] { rawByName(*s); });
    GlHandler* h = s->handler;
    run(
        state,
        [&] {
            h->activateShader(2);
            h->setFloatVar("color", 1, 0.5f, 0.25f, 1);
            ZOLT::OpenGL::MatrixActivate();
            h->deactivateShader();
            h->activateShader(11);
            h->setFloatVar("color", 1, 0.5f, 0.25f, 1);
            h->setIntVar("stippleUse", 0);
            ZOLT::OpenGL::MatrixActivate();
            h->deactivateShader();
        },
        raw);
    state.SetLabel("two draws' program work, layer vs raw by name");
}
BENCHMARK(BM_DrawSequence);

// The same raw sequence with every location looked up once beforehand: the
// floor that no by-name layer reaches.
void BM_DrawSequenceCachedLocations(benchmark::State& state)
{
    Setup* s = setupOrSkip(state);
    if (!s)
        return;
    const double raw = secondsPerCall([&] { rawByName(*s); });
    const GLint colour2 = glGetUniformLocation(s->colour, "color");
    const GLint mvp2 = glGetUniformLocation(s->colour, "mvp");
    const GLint colour11 = glGetUniformLocation(s->stipple, "color");
    const GLint use11 = glGetUniformLocation(s->stipple, "stippleUse");
    const GLint mvp11 = glGetUniformLocation(s->stipple, "mvp");
    run(
        state,
        [&] {
            glUseProgram(s->colour);
            glUniform4f(colour2, 1, 0.5f, 0.25f, 1);
            glUniformMatrix4fv(mvp2, 1, GL_FALSE, kMatrix);
            glUseProgram(0);
            glUseProgram(s->stipple);
            glUniform4f(colour11, 1, 0.5f, 0.25f, 1);
            glUniform1i(use11, 0);
            glUniformMatrix4fv(mvp11, 1, GL_FALSE, kMatrix);
            glUseProgram(0);
        },
        raw);
    state.SetLabel("raw, locations cached");
}
BENCHMARK(BM_DrawSequenceCachedLocations);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::glBenchMain(argc, argv, [] {
        g_setup.reset();
    });
}
