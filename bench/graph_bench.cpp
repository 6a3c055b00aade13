// The graph's cost against its 30 ms refresh: frame reduction of thirty
// parameters over a whole 3-hour power cycle, and one full redraw of a
// 1920-pixel-wide graph (the CPU side alone, and with GL under a display:
// the fixed-function widget and the one on the SDK's batches side by side).
//
// Thirty parameters sampled at 1, 2, 5 and 10 Hz in turn (about 1.6 million
// samples), the rates a card holds; QARN_BENCH_GRAPH_HZ=<n> samples every
// parameter at n Hz instead.
//
//   bench_graph                        CPU benchmarks; GL ones skip without a display
//   xvfb-run -a bench_graph            all of them
//
// Each benchmark reports "of_refresh": its time per iteration as a fraction
// of the 30 ms refresh period; the redraws report both widgets' share and
// the SDK widget's time over the fixed-function one's ("es_per_fixed").
#include "GlBenchMain.h"
#include "GraphModel.h"
#include "WidgetGraph.h"
#include "WidgetGraphES.h"

#include <QApplication>
#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kParameters = 30;
constexpr double kCycleStart = 600.0;     // power-on to the first record
constexpr double kCycleSeconds = 3 * 3600.0;
constexpr double kRefresh = 0.030;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

double rateOf(unsigned slot)
{
    if (const char* v = std::getenv("QARN_BENCH_GRAPH_HZ")) {
        const double hz = std::atof(v);
        if (hz > 0)
            return hz;
    }
    static const double rates[] = {1, 2, 5, 10};
    return rates[slot % 4];
}

// A value that moves like an engine quantity: a slow trend, a periodic part
// and some jitter.
double valueAt(unsigned slot, double t)
{
    const double jitter = std::sin(t * 12.9898 + slot * 78.233) * 0.02;
    return 100.0 * (slot + 1) * (1.0 + 0.3 * std::sin(t / (60.0 + 7 * slot)) + jitter) + 0.001 * t;
}

// Puts every sample of the cycle as the graph page does: one time, one value.
template <typename Target>
std::size_t fillCycle(Target& target)
{
    std::size_t samples = 0;
    for (unsigned slot = 0; slot < kParameters; ++slot) {
        target.setActive(slot, true);
        const double step = 1.0 / rateOf(slot);
        const std::size_t n = static_cast<std::size_t>(kCycleSeconds / step);
        for (std::size_t i = 0; i <= n; ++i) {
            const double t = kCycleStart + i * step;
            target.setTime(t);
            target.putValue(slot, valueAt(slot, t), false);
        }
        samples += n + 1;
    }
    return samples;
}

// The window the page opens on a record: the whole cycle with 10 % margins.
void wholeCycle(QARN::GraphModel& m)
{
    const double margin = 0.1 * kCycleSeconds;
    m.xMin = kCycleStart - margin;
    m.xMax = kCycleStart + kCycleSeconds + margin;
}

QARN::GraphModel& filledModel()
{
    static QARN::GraphModel model = [] {
        QARN::GraphModel m;
        m.setMaxParameters(kParameters);
        m.graphMode = QARN::GraphManual;
        m.displayMode = QARN::DisplaySplit;
        m.plotX = 80;
        m.plotY = 20;
        m.plotWidth = kWidth - 80;
        m.plotHeight = kHeight - 20;
        wholeCycle(m);
        fillCycle(m);
        return m;
    }();
    return model;
}

void reportRefreshShare(benchmark::State& state, double seconds)
{
    state.counters["of_refresh"] = seconds / static_cast<double>(state.iterations()) / kRefresh;
}

using Clock = std::chrono::steady_clock;

void BM_FillCycle(benchmark::State& state)
{
    std::size_t samples = 0;
    for (auto _ : state) {
        QARN::GraphModel m;
        m.setMaxParameters(kParameters);
        m.graphMode = QARN::GraphManual;
        m.plotWidth = kWidth - 80;
        wholeCycle(m);
        samples = fillCycle(m);
        benchmark::DoNotOptimize(m.slot(0));
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.SetItemsProcessed(static_cast<std::int64_t>(samples) * state.iterations());
}
BENCHMARK(BM_FillCycle)->Unit(benchmark::kMillisecond)->Iterations(2);

// Rebuilding the frame buffer over the whole cycle touches every sample.
void BM_FrameReductionWholeCycle(benchmark::State& state)
{
    QARN::GraphModel& m = filledModel();
    wholeCycle(m);
    double seconds = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        m.recalcFrameBuffer();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    for (unsigned s = 0; s < kParameters; ++s)
        frames += m.slot(s)->frames.size();
    std::size_t samples = 0;
    for (unsigned s = 0; s < kParameters; ++s)
        samples += m.slot(s)->entries.size();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["samples"] = static_cast<double>(samples);
    reportRefreshShare(state, seconds);
}
BENCHMARK(BM_FrameReductionWholeCycle)->Unit(benchmark::kMillisecond);

// After a zoom to 60 s the rebuild starts at the per-second index and stops
// past the window: it costs what is in view.
void BM_FrameReductionMinuteWindow(benchmark::State& state)
{
    QARN::GraphModel& m = filledModel();
    m.xMin = kCycleStart + kCycleSeconds / 2;
    m.xMax = m.xMin + 60;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        m.recalcFrameBuffer();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    reportRefreshShare(state, seconds);
    wholeCycle(m);
    m.recalcFrameBuffer();
}
BENCHMARK(BM_FrameReductionMinuteWindow)->Unit(benchmark::kMicrosecond);

// The CPU side of one paint: ranges and carry-forward, bands, the curves
// of all thirty slots (at most four points per pixel column), the automatic
// range and the legend's averages.
void BM_RedrawCpuWholeCycle(benchmark::State& state)
{
    QARN::GraphModel& m = filledModel();
    wholeCycle(m);
    m.recalcFrameBuffer();
    std::vector<QARN::GraphVertex> strip;
    std::vector<QARN::GraphVertex> dots;
    double seconds = 0;
    std::size_t vertices = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        m.calcFrame();
        m.layout();
        bool any = false;
        double lo = 0, hi = 0;
        vertices = 0;
        for (unsigned s = 0; s < kParameters; ++s) {
            if (!m.buildCurve(s, 0.0, strip, &dots))
                continue;
            lo = any ? std::min(lo, m.slot(s)->shownMin) : m.slot(s)->shownMin;
            hi = any ? std::max(hi, m.slot(s)->shownMax) : m.slot(s)->shownMax;
            any = true;
            vertices += strip.size();
        }
        m.finishAutoRange(any, lo, hi);
        m.updateAverages();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    reportRefreshShare(state, seconds);
}
BENCHMARK(BM_RedrawCpuWholeCycle)->Unit(benchmark::kMillisecond);

// --- with GL ---------------------------------------------------------------------

// Either widget, painted on demand into its own frame buffer.
template <typename Widget>
class BenchGraph : public Widget {
public:
    // One paint, finished on the GPU side, in seconds.
    double paintOnce()
    {
        this->makeCurrent();
        const auto t0 = Clock::now();
        this->paintGL();
        glFinish();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        this->doneCurrent();
        return seconds;
    }

    // Moves the window by one pixel column without a rebuild, as a pan
    // frame does: every curve point moves, so the next paint has new
    // vertices throughout.
    void shiftOneColumn(int direction)
    {
        const double step = direction * this->m_model.frameSpan();
        this->m_model.xMin += step;
        this->m_model.xMax += step;
    }
};

template <typename Widget>
std::unique_ptr<BenchGraph<Widget>> makeGraph()
{
    if (!qApp)
        return nullptr;
    auto g = std::make_unique<BenchGraph<Widget>>();
    g->setMaxParameters(kParameters);
    g->setGraphMode(QARN::GraphManual);
    g->setDisplayMode(QARN::DisplaySplit);
    g->resize(kWidth, kHeight);
    g->show();
    QApplication::processEvents();
    if (!g->context() || !g->context()->isValid())
        return nullptr;
    fillCycle(*g);
    const double margin = 0.1 * kCycleSeconds;
    g->setXmin(static_cast<float>(kCycleStart - margin));
    g->setXmax(static_cast<float>(kCycleStart + kCycleSeconds + margin));
    g->setCursorPosition(kCycleStart + kCycleSeconds / 3);
    g->paintOnce();  // lays out the plot at its full width
    g->recalcFrameBuffer();
    g->paintOnce();
    return g;
}

// Made on first use; released by main() while the application still exists.
std::unique_ptr<BenchGraph<WidgetGraph>> g_fixed;
std::unique_ptr<BenchGraph<WidgetGraphES>> g_batched;

bool glGraphs()
{
    static bool made = false;
    if (!made) {
        made = true;
        g_fixed = makeGraph<WidgetGraph>();
        g_batched = makeGraph<WidgetGraphES>();
    }
    return g_fixed && g_batched;
}

// A full redraw of both widgets, side by side: each iteration paints the
// fixed-function widget, then the one on the SDK's batches, under the same
// load. Unchanged: the paint of a replay tick (nothing moved). Moved: the
// window moved by a pixel column before each paint, so every curve vertex
// is new (the batches upload again). Manual time: the SDK widget's paint.
void BM_RedrawGlWholeCycle(benchmark::State& state)
{
    if (!glGraphs()) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    const bool single = state.range(0) == 0;
    const bool moved = state.range(1) == 1;
    for (WidgetGraphBase* g : {static_cast<WidgetGraphBase*>(g_fixed.get()), static_cast<WidgetGraphBase*>(g_batched.get())})
        g->setDisplayMode(single ? QARN::DisplaySingle : QARN::DisplaySplit);
    // Settles the layout (a paint lays out the next) and the layer.
    for (int i = 0; i < 3; ++i) {
        g_fixed->paintOnce();
        g_batched->paintOnce();
    }

    double fixedTotal = 0, batchedTotal = 0;
    int framesDrawn = 0;
    double fixedBest = 1e300, batchedBest = 1e300;
    int direction = 1;
    for (auto _ : state) {
        if (moved) {
            g_fixed->shiftOneColumn(direction);
            g_batched->shiftOneColumn(direction);
            direction = -direction;
        }
        const double fixed = g_fixed->paintOnce();
        const double batched = g_batched->paintOnce();
        framesDrawn += g_batched->lastPaint() != WidgetGraphES::Paint::LayerCopied;
        state.SetIterationTime(batched);
        fixedTotal += fixed;
        batchedTotal += batched;
        fixedBest = std::min(fixedBest, fixed);
        batchedBest = std::min(batchedBest, batched);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(std::string(single ? "single graph" : "split, 30 bands") + (moved ? ", moved" : ", unchanged"));
    state.counters["plot_width"] = g_batched->model().plotWidth;
    state.counters["fixed_ms"] = fixedTotal / n * 1e3;
    state.counters["es_ms"] = batchedTotal / n * 1e3;
    state.counters["fixed_of_refresh"] = fixedTotal / n / kRefresh;
    state.counters["es_of_refresh"] = batchedTotal / n / kRefresh;
    state.counters["es_per_fixed"] = batchedTotal / fixedTotal;
    state.counters["es_per_fixed_best"] = batchedBest / fixedBest;
    state.counters["es_frames_drawn"] = framesDrawn;
}
BENCHMARK(BM_RedrawGlWholeCycle)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // GL needs a display; without one the CPU benchmarks still run.
    return benchsupport::glBenchMain<QApplication>(
        argc, argv,
        [] {
            g_fixed.reset();
            g_batched.reset();
        },
        true);
}
