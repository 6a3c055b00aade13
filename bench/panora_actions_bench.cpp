// What the display runtime's actions and graph sampling cost, each figure a
// ratio to a baseline measured in the same run:
//   - a frame of 10,000 rectangles whose mixed actions (moves, turns about
//     a pivot, scales, colour, width and visibility thresholds, a lag
//     filter) run before each draw, against the same frame drawn without
//     running them ("per_plain");
//   - a data pass that samples 100 graphs with full rings of 500 samples
//     and moves the new samples into the shown rings, against the same
//     pass over 100 graphs without actions ("per_empty").
//
//   xvfb-run -a bench_panora_actions
#include "PanoraBench.h"
#include "actions/runaction.h"
#include "elements/elementType.h"
#include "elements/graphCurve.h"
#include "elements/rect.h"
#include "sources/assignVar.h"
#include "sources/dataType.h"
#include "sources/runmode.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using namespace panorabench;

constexpr int kElements = 10000;
constexpr int kGraphs = 100;
constexpr int kVariables = 16;

// A source of double variables "v0" ... with changing values.
DD_DATA_TYPE_STRUCT* makeSource()
{
    DD_DATA_TYPE_STRUCT* source = createDataType(0);
    for (int i = 0; i < kVariables; ++i) {
        VARIABLE_STRUCT* v = createVariable(0);
        std::snprintf(v->name, sizeof v->name, "v%d", i);
        v->type = PX_VALUE_DOUBLE;
        appendVariable(&source->var, v);
    }
    return source;
}

void setValues(DD_DATA_TYPE_STRUCT* source, double base)
{
    int i = 0;
    for (VARIABLE_STRUCT* v = source->var; v; v = v->next, ++i) {
        const double value = base + 7.5 * i;
        std::memcpy(v->value, &value, sizeof value);
    }
}

ACTION_STRUCT* addAction(ELEMENT_STRUCT* e, int kind, int variable)
{
    ACTION_STRUCT* a = createAction();
    a->type = kind;
    std::snprintf(a->varName, sizeof a->varName, "v%d", variable % kVariables);
    appendAction(&e->actions, a);
    return a;
}

void addThresholds(TH_GROUP& group)
{
    for (int k = 0; k < 4; ++k) {
        TH_STRUCT* t = createTh();
        t->low = 25.0f * k;
        t->value = 1 + k;
        t->r = 0.25f * k;
        appendTh(&group.list, t);
    }
}

// Two to four actions of different kinds on each rectangle.
void addMixedActions(ELEMENT_STRUCT* e, int i)
{
    switch (i % 4) {
    case 0:
        addAction(e, ACTION_TRANSLATE_X, i);
        addAction(e, ACTION_ROTATE, i + 1)->pivot = PIVOT_LEFT_LOWER;
        break;
    case 1:
        addThresholds(addAction(e, ACTION_STROKE_COLOR, i)->thColor);
        addThresholds(addAction(e, ACTION_FILL_COLOR, i + 2)->thColor);
        addThresholds(addAction(e, ACTION_STROKE_WIDTH, i + 3)->thLineWidth);
        break;
    case 2:
        addAction(e, ACTION_SCALE_XY, i)->pivot = PIVOT_CENTER;
        addAction(e, ACTION_TRANSLATE_Y, i + 1)->filter = FILTER_PT1;
        break;
    default: {
        ACTION_STRUCT* visible = addAction(e, ACTION_VISIBLE, i);
        visible->noThreshold = 1;
        addAction(e, ACTION_TRANSLATE_REL_X, i + 1);
        addAction(e, ACTION_ARC, i + 2);
        addThresholds(addAction(e, ACTION_BLINK, i + 3)->thBlink);
        break;
    }
    }
}

ELEMENT_STRUCT* makeRect(std::mt19937& random)
{
    std::uniform_real_distribution<float> where(20, kSize - 20), size(4, 30);
    const float x = where(random), y = where(random), s = size(random);
    ELEMENT_STRUCT* e = elementCreate(ELEMENT_RECT);
    auto* r = static_cast<RECT_STRUCT*>(e->typeRecord);
    const float xs[4] = {x, x, x + s, x + s}, ys[4] = {y, y + s, y + s, y};
    std::memcpy(r->x, xs, sizeof xs);
    std::memcpy(r->y, ys, sizeof ys);
    e->setPickSticky(e);
    return e;
}


void BM_TenThousandElementsWithActions(benchmark::State& state)
{
    if (!context(state))
        return;
    std::mt19937 random(34);
    ELEMENT_STRUCT* list = nullptr;
    for (int i = 0; i < kElements; ++i) {
        ELEMENT_STRUCT* e = makeRect(random);
        addMixedActions(e, i);
        elementAppend(e, &list);
    }
    DD_DATA_TYPE_STRUCT* source = makeSource();
    assignVariables(list, source);
    int step = 0;
    auto frame = [&](bool actions) {
        setValues(source, step++ % 100);
        glClear(GL_COLOR_BUFFER_BIT);
        for (ELEMENT_STRUCT* e = list; e; e = e->next) {
            glPushMatrix();
            glTranslatef(e->x, e->y, 0);
            if (actions)
                doAction(e, 0);
            elementType(e->type)->draw(e, &e->attr, nullptr, 0, 0);
            glPopMatrix();
        }
        glFinish();
    };
    const double plain = bestSeconds([&] { frame(false); }, 20);
    runAgainst(state, [&] { frame(true); }, plain, "per_plain");
    elementDeleteAll(&list);
    delDataType(&source, source, 0);
    state.SetLabel("10,000 rectangles with mixed actions against the same frame without them");
}
BENCHMARK(BM_TenThousandElementsWithActions)->Unit(benchmark::kMillisecond);

ELEMENT_STRUCT* makeGraphs(bool withActions)
{
    ELEMENT_STRUCT* list = nullptr;
    for (int i = 0; i < kGraphs; ++i) {
        ELEMENT_STRUCT* e = elementCreate(ELEMENT_GRAPH);
        auto* g = static_cast<GRAPH_STRUCT*>(e->typeRecord);
        g->rate = 100;
        g->samples = 500;
        if (withActions)
            addAction(e, ACTION_GRAPH, i);
        elementAppend(e, &list);
    }
    return list;
}

void BM_DataPassSamplingHundredGraphs(benchmark::State& state)
{
    DD_DATA_TYPE_STRUCT* source = makeSource();
    ELEMENT_STRUCT* graphs = makeGraphs(true);
    ELEMENT_STRUCT* empty = makeGraphs(false);
    assignVariables(graphs, source);
    resetAllGraphs(graphs, 0);
    resetAllGraphs(empty, 0);
    double t = 0;
    // Every pass 10 ms on at 100 samples a second: one sample due each pass.
    auto pass = [&](ELEMENT_STRUCT* list) {
        t += 0.01;
        setValues(source, t);
        fillActions(list, 0, t);
    };
    for (int i = 0; i < 600; ++i)
        pass(graphs); // the rings full
    const double base = bestSeconds([&] { pass(empty); }, 2000);
    runAgainst(state, [&] { pass(graphs); }, base, "per_empty");
    elementDeleteAll(&graphs);
    elementDeleteAll(&empty);
    delDataType(&source, source, 0);
    state.SetLabel("a data pass over 100 full graphs against 100 graphs without actions");
}
BENCHMARK(BM_DataPassSamplingHundredGraphs)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return panorabench::benchMain(argc, argv);
}
