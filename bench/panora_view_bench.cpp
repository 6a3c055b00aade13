// What a view costs its host, each figure a ratio to a baseline measured in
// the same run:
//   - one frame of a generated panel of 2,000 rectangles (/0), and of the
//     same with a quarter of them in stencil-clipping groups (/1), through
//     the direct draw path, against the same rectangles drawn by a plain GL
//     loop ("per_plain_gl");
//   - setting each of 1,000 variables by name through the class interface
//     (lookup, conversion, store), against a std::unordered_map lookup and
//     store of the same names ("per_map").
//
//   xvfb-run -a bench_panora_view
#include "PanoraBench.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "sources/dataType.h"
#include "view/PlexaViewImpl.h"
#include "view/pxDraw.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace panorabench;

constexpr int kRectangles = 2000;
constexpr int kPerGroup = 10;
constexpr int kVariables = 1000;

struct Box {
    float x0, y0, x1, y1, r, g, b;
};

std::vector<Box> panelBoxes()
{
    std::mt19937 random(2);
    std::uniform_real_distribution<float> at(0.0f, kSize - 40.0f), size(4.0f, 40.0f), colour(0.0f, 1.0f);
    std::vector<Box> boxes;
    for (int i = 0; i < kRectangles; ++i) {
        const float x = at(random), y = at(random);
        boxes.push_back({x, y, x + size(random), y + size(random), colour(random), colour(random), colour(random)});
    }
    return boxes;
}

ELEMENT_STRUCT* rectangle(const Box& b)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_RECT);
    auto* rect = static_cast<RECT_STRUCT*>(element->typeRecord);
    const float xs[4] = {b.x0, b.x0, b.x1, b.x1}, ys[4] = {b.y0, b.y1, b.y1, b.y0};
    std::memcpy(rect->x, xs, sizeof xs);
    std::memcpy(rect->y, ys, sizeof ys);
    rect->stroke = 0;
    rect->antialias = 0;
    const float fill[4] = {b.r, b.g, b.b, 1.0f};
    std::memcpy(rect->fillColor, fill, sizeof fill);
    element->setPickSticky(element);
    return element;
}

// With `clipped`, every fourth run of ten rectangles sits in a group clipped
// to the whole panel, so the frame pays for clipping without losing pixels.
VIEW_STRUCT* generatedPanel(const std::vector<Box>& boxes, bool clipped)
{
    VIEW_STRUCT* view = pxiViewCreate();
    view->header.width = view->header.height = kSize;
    view->backgroundMode = 0;
    for (size_t i = 0; i < boxes.size(); i += kPerGroup) {
        if (!clipped || (i / kPerGroup) % 4 != 0) {
            for (size_t j = i; j < i + kPerGroup && j < boxes.size(); ++j)
                elementAppend(rectangle(boxes[j]), &view->elements);
            continue;
        }
        ELEMENT_STRUCT* group = elementCreate(ELEMENT_GROUP);
        for (size_t j = i; j < i + kPerGroup && j < boxes.size(); ++j) {
            ELEMENT_STRUCT* member = rectangle(boxes[j]);
            member->parent = group;
            elementAppend(member, &group->children);
        }
        ELEMENT_STRUCT* clip = elementCreate(ELEMENT_SCISSOR);
        auto* s = static_cast<SCISSOR_STRUCT*>(clip->typeRecord);
        const float xs[4] = {0, 0, kSize, kSize}, ys[4] = {0, kSize, kSize, 0};
        std::memcpy(s->x, xs, sizeof xs);
        std::memcpy(s->y, ys, sizeof ys);
        clip->setPickSticky(clip);
        clip->parent = group;
        elementAppend(clip, &group->children);
        group->setPickSticky(group);
        elementAppend(group, &view->elements);
    }
    pxiViewBind(view);
    return view;
}

void plainFrame(const std::vector<Box>& boxes)
{
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Box& b : boxes) {
        glColor4f(b.r, b.g, b.b, 1.0f);
        glBegin(GL_POLYGON);
        glVertex2f(b.x0, b.y0);
        glVertex2f(b.x0, b.y1);
        glVertex2f(b.x1, b.y1);
        glVertex2f(b.x1, b.y0);
        glEnd();
    }
    glFinish();
}

void BM_DirectPathFrame(benchmark::State& state)
{
    if (!context(state))
        return;
    const std::vector<Box> boxes = panelBoxes();
    const bool clipped = state.range(0) != 0;
    VIEW_STRUCT* view = generatedPanel(boxes, clipped);
    pxViewStart(view);
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        pxViewDrawPlane_Direct(view, 0);
        glFinish();
    };
    // A software GL driver compiles its pipelines over the first frames of
    // a new mix of state: both sides are measured warm.
    for (int i = 0; i < 50; ++i)
        frame();
    const double plain = bestSeconds([&] { plainFrame(boxes); }, 50);
    runAgainst(state, frame, plain, "per_plain_gl");
    pxViewFree(view);
    state.SetLabel(clipped ? "2,000 rectangles, a quarter in stencil-clipped groups, against a plain GL loop"
                           : "2,000 rectangles against a plain GL loop");
}
BENCHMARK(BM_DirectPathFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<std::string> variableNames()
{
    const char* sources[] = {"ECU_A", "ECU_B", "Panel", "Calc", "Sim"};
    const char* quantities[] = {"EngineSpeed", "ExhaustTemp", "OilPressure", "FuelFlow", "Lamp"};
    std::vector<std::string> names;
    for (int i = 0; names.size() < kVariables; ++i)
        names.push_back(std::string(sources[i % 5]) + "." + quantities[(i / 5) % 5] + std::to_string(i / 25));
    return names;
}

void BM_SetVarByName(benchmark::State& state)
{
    const std::vector<std::string> names = variableNames();
    VIEW_STRUCT* view = pxiViewCreate();
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    source->type = 5; // Internal Data
    appendDataType(&view->dataSources, source);
    for (const std::string& name : names) {
        VARIABLE_STRUCT* variable = createVariable(1);
        variable->type = PX_VALUE_DOUBLE;
        std::snprintf(variable->name, sizeof variable->name, "%s", name.c_str());
        appendVariable(&source->var, variable);
    }
    pxiViewBind(view);
    Plexa2D::PlexaViewImpl panel;
    panel.useView(view);
    panel.startView(false);

    std::unordered_map<std::string, double> map;
    for (const std::string& name : names)
        map[name] = 0.0;
    double value = 0.0;
    const double baseline = bestSeconds(
        [&] {
            for (const std::string& name : names)
                map.find(name)->second = value;
            benchmark::DoNotOptimize(map);
            value += 1.0;
        },
        200);
    runAgainst(
        state,
        [&] {
            for (const std::string& name : names)
                benchmark::DoNotOptimize(panel.setVar(name, value));
            value += 1.0;
        },
        baseline, "per_map");
    state.SetLabel("1,000 variables by name against std::unordered_map");
}
BENCHMARK(BM_SetVarByName)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return panorabench::benchMain(argc, argv);
}
