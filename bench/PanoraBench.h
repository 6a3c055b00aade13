#pragma once
// What the display runtime's GL benchmarks share: one offscreen context of
// kSize pixels with the view's drawing state, and the program's main.
#include "BenchSupport.h"
#include "GlBenchMain.h"
#include "GlTestContext.h"
#include "view/glLayer.h"

#include <QGuiApplication>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace panorabench {

using Clock = std::chrono::steady_clock;

constexpr int kSize = 512;

inline std::unique_ptr<testgl::Context>& sharedContext()
{
    static std::unique_ptr<testgl::Context> context;
    return context;
}

// The context, made on first use; NULL (the benchmark skipped) without a display.
inline testgl::Context* context(benchmark::State& state)
{
    std::unique_ptr<testgl::Context>& shared = sharedContext();
    if (!shared && qApp) {
        shared = std::make_unique<testgl::Context>(kSize, kSize);
        if (shared->valid()) {
            shared->usePixelProjection();
            pkSetColorFactor(1, 1, 1, 1);
            pkSetLineScale(1);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    if (!shared || !shared->valid()) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run -a)");
        return nullptr;
    }
    return shared.get();
}

// Timing and ratios as every benchmark takes them.
using benchsupport::bestSeconds;
using benchsupport::runAgainst;

// The benchmarks, then the context before the application.
inline int benchMain(int argc, char** argv)
{
    return benchsupport::glBenchMain(argc, argv, [] { sharedContext().reset(); });
}

} // namespace panorabench
