// What the display elements cost per frame in a GLX context, each against
// a baseline measured in the same run:
//   - an image drawn from the texture cache on a 512 x 512 quad, against
//     the same quad with the picture uploaded again every frame (what a
//     draw without the cache would pay), for pictures of 256, 1024 and
//     2048 pixels square;
//   - a text element drawn with its alignment (two measurements, the GL
//     state, the matrix), against the font library drawing the same string
//     at the same place.
// Every frame ends with glFinish, so the figures include the rasteriser.
// Measure a build without sanitizers: their allocator turns every large
// allocation of the baseline into fresh, zeroed pages.
//
//   xvfb-run -a bench_elements
#include "GlBenchMain.h"
#include "GlTestContext.h"
#include "elements/image.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 512;

std::unique_ptr<testgl::Context> g_context;

bool ready()
{
    static bool made = false;
    if (!made) {
        made = true;
        if (qApp) {
            g_context = std::make_unique<testgl::Context>(kSize, kSize);
            if (!g_context->valid()) {
                g_context.reset();
            } else {
                g_context->usePixelProjection();
                pkSetColorFactor(1, 1, 1, 1);
                pkSetLineScale(1);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                ftSetDebugLevel(0);
                ftLibraryInit();
                ftLibraryParseFonts();
            }
        }
    }
    return g_context != nullptr;
}

std::vector<uint8_t> picture(int side)
{
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 31 + 7);
    return rgba;
}

ELEMENT_STRUCT* imageElement(const std::vector<uint8_t>& rgba, int side)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_IMAGE);
    auto* image = static_cast<IMAGE_STRUCT*>(element->typeRecord);
    const float xs[4] = {0, 0, kSize, kSize}, ys[4] = {0, kSize, kSize, 0};
    std::memcpy(image->cornerX, xs, sizeof xs);
    std::memcpy(image->cornerY, ys, sizeof ys);
    image->pixelWidth = image->pixelHeight = side;
    loadTextureFromData(rgba.data(), image);
    element->setPickSticky(element);
    return element;
}

void freeElement(ELEMENT_STRUCT* element)
{
    ELEMENT_STRUCT* head = element;
    elementDelete(element, &head);
}

// One frame: the element drawn in its own frame, as the render traversal
// translates it, then finished.
template <class Draw>
void frame(const ELEMENT_STRUCT* element, Draw draw)
{
    glPushMatrix();
    glTranslatef(element->x, element->y, 0);
    draw();
    glPopMatrix();
    glFinish();
}

// The picture of the benchmark's size and its element; no element without a context.
struct ImageScene {
    explicit ImageScene(benchmark::State& state) : side(int(state.range(0))), rgba(picture(side))
    {
        if (!ready()) {
            state.SkipWithError("no GL context");
            return;
        }
        element = imageElement(rgba, side);
        image = static_cast<IMAGE_STRUCT*>(element->typeRecord);
    }
    ~ImageScene()
    {
        if (element)
            freeElement(element);
    }
    int side;
    std::vector<uint8_t> rgba;
    ELEMENT_STRUCT* element = nullptr;
    IMAGE_STRUCT* image = nullptr;
};

void BM_ImageFromCache(benchmark::State& state)
{
    ImageScene scene(state);
    if (!scene.element)
        return;
    ELEMENT_STRUCT* element = scene.element;
    IMAGE_STRUCT* image = scene.image;
    for (auto _ : state)
        frame(element, [&] { drawImage(image, &element->attr, 0); });
}

// The baseline: the same element and draw, with the picture put into the
// cache (copied and uploaded) and released again every frame.
void BM_ImageUploadedEveryFrame(benchmark::State& state)
{
    ImageScene scene(state);
    if (!scene.element)
        return;
    ELEMENT_STRUCT* element = scene.element;
    IMAGE_STRUCT* image = scene.image;
    txDelete(image->texture);
    for (auto _ : state) {
        image->texture = txCreate(scene.side, scene.side, scene.rgba.data());
        frame(element, [&] { drawImage(image, &element->attr, 0); });
        txDelete(image->texture);
    }
    image->texture = 0;
}

const char kText[] = "Oil pressure 4.35 bar";

void BM_TextElement(benchmark::State& state)
{
    if (!ready()) {
        state.SkipWithError("no GL context");
        return;
    }
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_TEXT);
    auto* text = static_cast<TEXT_STRUCT*>(element->typeRecord);
    text->x = kSize / 2.0f;
    text->y = kSize / 2.0f;
    text->align = 4;
    textSetNewText(element, kText);
    for (auto _ : state)
        frame(element, [&] { drawText(text, &element->attr, 0, nullptr); });
    freeElement(element);
}

// The baseline: the font library alone, the string at the same place and scale.
void BM_FontLibraryAlone(benchmark::State& state)
{
    if (!ready()) {
        state.SkipWithError("no GL context");
        return;
    }
    FNT_FONT_STRUCT* font = ftFontCreate("Arial", 1, 30);
    char buffer[sizeof kText];
    std::memcpy(buffer, kText, sizeof kText);
    for (auto _ : state) {
        glPushMatrix();
        glTranslatef(kSize / 2.0f - 120, kSize / 2.0f - 15, 0);
        glColor4f(0, 1, 1, 1);
        ftFontRender(font, buffer);
        glPopMatrix();
        glFinish();
    }
    ftFontFree(font);
}

BENCHMARK(BM_ImageFromCache)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImageUploadedEveryFrame)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontLibraryAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::glBenchMain(argc, argv, [] {
        g_context.reset();
    });
}
