#pragma once
// What the display runtime's GL benchmarks share: one offscreen context of
// kSize pixels with the view's drawing state, the best time of a few rounds
// of a step as the baseline, and the measured step as a ratio to it.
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

// Best time of a few rounds of a step, in seconds.
template <typename Step>
double secondsPer(Step step, int times)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < times; ++i)
            step();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / times);
    }
    return best;
}

// Times the step in the benchmark's loop and reports it as `counter`, the
// ratio to the baseline.
template <typename Step>
void run(benchmark::State& state, Step step, double baseline, const char* counter)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        step();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["baseline_us"] = baseline * 1e6;
    state.counters[counter] = total / static_cast<double>(state.iterations()) / baseline;
}

// A QGuiApplication when there is a display, then the benchmarks; the
// context goes before the application.
inline int benchMain(int argc, char** argv)
{
    std::unique_ptr<QGuiApplication> app;
    if (std::getenv("DISPLAY"))
        app = std::make_unique<QGuiApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedContext().reset();
    return 0;
}

} // namespace panorabench
