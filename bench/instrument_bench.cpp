// The instrument page's two costs on the sample card's first power cycle,
// each beside its baseline measured in the same run:
// - BM_UpdateView: what the page sends at a replay time (VARIANT, UNIT, and
//   each view id's value and state through the display runtime's setVar),
//   per call, against the same getValue calls alone measured first in the
//   same benchmark (counter x_getvalue; BM_GetValueOnly times them alone);
// - BM_PaintPanel: one paint of the panel fitted into 1280 x 800 (clear,
//   matrices, draw, glFinish) against BM_PaintClear, a paint that only
//   clears (counter x_clear).
// The panel file the build writes runs in the display runtime with its data
// thread, as on the page.
//
//   xvfb-run -a bench_instrument
#include <GL/glew.h>

#include "BenchSupport.h"
#include "CardContainer.h"
#include "GlBenchMain.h"
#include "GlTestContext.h"
#include "InstrumentVariables.h"
#include "PanelFit.h"
#include "Profile.h"
#include "RuntimePanel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using namespace QARN;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

struct Setup {
    std::unique_ptr<testgl::Context> context;
    PlexaPanel panel;
    InstrumentVariables variables;
    double start = 0.0;
    double end = 0.0;
    bool ok = false;
};

std::unique_ptr<Setup> g_setup;

Setup* setup()
{
    if (g_setup)
        return g_setup->ok ? g_setup.get() : nullptr;
    g_setup = std::make_unique<Setup>();
    Setup* s = g_setup.get();
    if (!qApp)
        return nullptr;
    s->context = std::make_unique<testgl::Context>(kWidth, kHeight);
    if (!s->context->valid())
        return nullptr;
    Profile& profile = Profile::instance();
    if (!profile.loadProfile(QARN_SAMPLE_DIR "/Profile.xml") || profile.variants().empty())
        return nullptr;
    profile.setCurrentVariant(profile.variants().front().id);
    CardContainer& card = CardContainer::instance();
    if (!card.readContainer(QARN_SAMPLE_DIR "/card") || !card.loadCycle(1, -1))
        return nullptr;
    s->start = card.recordData().start;
    s->end = card.recordData().end;
    if (!s->panel.load(QARN_PANEL_FILE) || !s->panel.startView(true))
        return nullptr;
    s->panel.setBackgroundMode(false);
    s->variables.updateProfile(profile);
    s->ok = !s->variables.parameters().empty();
    return s->ok ? s : nullptr;
}

double g_clear = 0.0;

// Replay times spread over the cycle, one per call.
double timeAt(const Setup& s, std::int64_t i)
{
    return s.start + (s.end - s.start) * static_cast<double>(i % 997) / 997.0;
}

// The getValue calls the page makes at t, without sending: their values and states summed.
double getValues(const Setup& s, double t)
{
    CardContainer& card = CardContainer::instance();
    double sum = 0.0;
    for (const ViewParameter& view : s.variables.parameters()) {
        int st = 0;
        QColor colour;
        sum += card.getValue(view.parameter, t, st, colour) + st;
    }
    return sum;
}

void BM_GetValueOnly(benchmark::State& state)
{
    Setup* s = setup();
    if (!s) {
        state.SkipWithError("needs a display, the sample card and the panel");
        return;
    }
    std::int64_t i = 0;
    double sum = 0.0;
    for (auto _ : state) {
        sum += getValues(*s, timeAt(*s, i++));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["view_ids"] = static_cast<double>(s->variables.parameters().size());
}

void BM_UpdateView(benchmark::State& state)
{
    Setup* s = setup();
    if (!s) {
        state.SkipWithError("needs a display, the sample card and the panel");
        return;
    }
    std::int64_t i = 0;
    double sum = 0.0;
    const double getValueOnly = benchsupport::bestSeconds(
        [&] {
            sum += getValues(*s, timeAt(*s, i++));
            benchmark::DoNotOptimize(sum);
        },
        200);
    i = 0;
    benchsupport::runAgainst(
        state,
        [&] { s->variables.send(s->panel, Profile::instance(), CardContainer::instance(), timeAt(*s, i++)); },
        getValueOnly, "x_getvalue");
}

// One paint as the page makes it; the panel only when asked.
double paint(Setup& s, bool panel)
{
    const auto start = Clock::now();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (panel) {
        const PanelFit fit = fitPanel(kWidth, kHeight, s.panel.width(), s.panel.height());
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslated(fit.x, fit.y, 0.0);
        glScaled(fit.scale, fit.scale, 1.0);
        s.panel.draw(true);
        glPopMatrix();
    }
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void run(benchmark::State& state, bool panel)
{
    Setup* s = setup();
    if (!s) {
        state.SkipWithError("needs a display, the sample card and the panel");
        return;
    }
    s->context->makeCurrent();
    s->context->usePixelProjection();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    paint(*s, panel);  // fonts and caches made before the measured frames
    double best = 1e9;
    for (auto _ : state) {
        const double seconds = paint(*s, panel);
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["frame_ms"] = best * 1e3;
    if (!panel)
        g_clear = best;
    else if (g_clear > 0.0)
        state.counters["x_clear"] = best / g_clear;
}

void BM_PaintClear(benchmark::State& state)
{
    run(state, false);
}

void BM_PaintPanel(benchmark::State& state)
{
    run(state, true);
}

BENCHMARK(BM_GetValueOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintClear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_PaintPanel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    // The panel's view and its data thread go with the context they were made in.
    return benchsupport::glBenchMain(argc, argv, [] { g_setup.reset(); });
}
