// What the display runtime's shapes cost to draw, each figure a ratio to a
// baseline measured in the same run on the same context:
//   - 10,000 circles, arcs, polylines, polygons, buttons, sliders and
//     groups drawn through their types' draw functions, against a frame
//     that only clears and finishes ("per_empty");
//   - a polygon whose fill level changes every frame (clipping and a new
//     display list each time) against the same polygon unchanged
//     ("per_fixed").
//
//   xvfb-run -a bench_panora_shapes
#include "PanoraBench.h"
#include "elements/button.h"
#include "elements/circle.h"
#include "elements/elementType.h"
#include "elements/group.h"
#include "elements/poly.h"
#include "elements/slider.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace panorabench;

constexpr int kElements = 10000;

void addPoint(POLY_STRUCT* poly, float x, float y)
{
    COORD_STRUCT* point = createCoord();
    point->x = x;
    point->y = y;
    appendCoord(&poly->points, point);
}

// A star of `spikes` points about (x, y).
ELEMENT_STRUCT* makeStar(int code, float x, float y, float radius, int spikes)
{
    ELEMENT_STRUCT* e = elementCreate(code);
    auto* poly = static_cast<POLY_STRUCT*>(e->typeRecord);
    poly->fill = 1;
    for (int i = 0; i < 2 * spikes; ++i) {
        const double a = M_PI * i / spikes;
        const float r = i % 2 ? radius * 0.5f : radius;
        addPoint(poly, x + r * float(std::cos(a)), y + r * float(std::sin(a)));
    }
    e->setPickSticky(e);
    return e;
}

ELEMENT_STRUCT* makeButton(float x, float y, float size)
{
    ELEMENT_STRUCT* e = elementCreate(ELEMENT_BUTTON);
    auto* b = static_cast<BUTTON_STRUCT*>(e->typeRecord);
    const float xs[4] = {x, x, x + size, x + size}, ys[4] = {y, y + size, y + size, y};
    for (int i = 0; i < 4; ++i)
        b->x[i] = xs[i], b->y[i] = ys[i];
    e->setPickSticky(e);
    return e;
}

// One of each kind in turn, spread over the frame.
ELEMENT_STRUCT* makeElement(int i, std::mt19937& random)
{
    std::uniform_real_distribution<float> where(20, kSize - 20), size(4, 30);
    const float x = where(random), y = where(random), s = size(random);
    switch (i % 7) {
    case 0:
    case 1: {
        ELEMENT_STRUCT* e = elementCreate(i % 7 == 0 ? ELEMENT_CIRCLE : ELEMENT_ARC);
        auto* c = static_cast<CIRCLE_STRUCT*>(e->typeRecord);
        c->cx = x, c->cy = y, c->rx = c->ry = s;
        c->matrix[0] = c->matrix[3] = 1;
        e->setPickSticky(e);
        return e;
    }
    case 2:
        return makeStar(ELEMENT_POLYLINE, x, y, s, 3);
    case 3:
        return makeStar(ELEMENT_POLYGON, x, y, s, 5);
    case 4:
        return makeButton(x, y, s);
    case 5: {
        ELEMENT_STRUCT* e = elementCreate(ELEMENT_SLIDER);
        auto* slider = static_cast<SLIDER_STRUCT*>(e->typeRecord);
        slider->x = x, slider->y = y, slider->width = s, slider->height = 3 * s;
        e->setPickSticky(e);
        return e;
    }
    default: {
        ELEMENT_STRUCT* g = elementCreate(ELEMENT_GROUP);
        for (ELEMENT_STRUCT* member : {makeButton(x, y, s / 2), makeButton(x + s / 2, y + s / 2, s / 2)}) {
            elementAppend(member, &g->children);
            member->parent = g;
        }
        g->setPickSticky(g);
        return g;
    }
    }
}

// As the traversal draws: translated to the element, then a group's members.
void drawElement(ELEMENT_STRUCT* e)
{
    glPushMatrix();
    glTranslatef(e->x, e->y, 0);
    elementType(e->type)->draw(e, &e->attr, nullptr, 0, 0);
    for (ELEMENT_STRUCT* member = e->children; member; member = member->next)
        drawElement(member);
    glPopMatrix();
}

void emptyFrame()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
}

void BM_TenThousandShapes(benchmark::State& state)
{
    if (!context(state))
        return;
    std::mt19937 random(32);
    ELEMENT_STRUCT* list = nullptr;
    for (int i = 0; i < kElements; ++i)
        elementAppend(makeElement(i, random), &list);
    const double empty = bestSeconds(emptyFrame, 50);
    runAgainst(
        state,
        [&] {
            glClear(GL_COLOR_BUFFER_BIT);
            for (ELEMENT_STRUCT* e = list; e; e = e->next)
                drawElement(e);
            glFinish();
        },
        empty, "per_empty");
    elementDeleteAll(&list);
    state.SetLabel("10,000 shapes of seven kinds against an empty frame");
}
BENCHMARK(BM_TenThousandShapes)->Unit(benchmark::kMillisecond);

void BM_FillLevelEveryFrame(benchmark::State& state)
{
    if (!context(state))
        return;
    ELEMENT_STRUCT* e = makeStar(ELEMENT_POLYGON, kSize / 2, kSize / 2, 200, 32);
    auto* poly = static_cast<POLY_STRUCT*>(e->typeRecord);
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        drawElement(e);
        glFinish();
    };
    poly->level = 0.5f;
    polyCreateFillCoordUp(e);
    polyMakeList(poly, 1);
    const double fixed = bestSeconds(frame, 200);
    int step = 0;
    runAgainst(
        state,
        [&] {
            poly->level = float(step++ % 100) / 100;
            polyCreateFillCoordUp(e);
            polyMakeList(poly, 1);
            frame();
        },
        fixed, "per_fixed");
    ELEMENT_STRUCT* head = e;
    elementDelete(e, &head);
    state.SetLabel("a 64-point polygon clipped and tessellated each frame against it unchanged");
}
BENCHMARK(BM_FillLevelEveryFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return panorabench::benchMain(argc, argv);
}
