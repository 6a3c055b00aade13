// Rectangles, lines and scissors as pixels: fill, outline and their
// colours from the attribute block, line and polygon stipples against
// GL's own stipple rules, the selection outline, and the scissor's static
// outline.
#include "DrawFixture.h"
#include "ModelTestSupport.h"
#include "GlReference.h"
#include "elements/line.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/utility.h"
#include "util/stipple.h"

#include <cstring>
#include <vector>

using drawtest::DrawTest;
using drawtest::rgbNear;
using drawtest::str;
using modeltest::freeElement;
using modeltest::makeRect;

namespace {

RECT_STRUCT* rectOf(ELEMENT_STRUCT* element)
{
    return static_cast<RECT_STRUCT*>(element->typeRecord);
}

// Lengths of the alternating runs of lit and dark pixels along row y from
// x0 to x1, starting with the state of x0.
std::vector<int> runs(testgl::Context& gl, int y, int x0, int x1)
{
    std::vector<int> lengths;
    bool lit = false;
    for (int x = x0; x < x1; ++x) {
        const testgl::Rgba p = gl.pixel(x, y);
        const bool on = p.r + p.g + p.b > 200;
        if (lengths.empty() || on != lit)
            lengths.push_back(0);
        lit = on;
        ++lengths.back();
    }
    return lengths;
}

// Every full run (not the first or the last) has the length of the pattern's runs.
void expectRuns(const std::vector<int>& lengths, int on, int off, const char* what)
{
    ASSERT_GE(lengths.size(), 4u) << what;
    for (size_t i = 1; i + 1 < lengths.size(); ++i)
        EXPECT_TRUE(lengths[i] == on || lengths[i] == off) << what << ": run " << i << " is " << lengths[i];
}

class ShapeDraw : public DrawTest {};

} // namespace

// A rectangle created without template: a blue quad with a 2-pixel
// magenta outline. Probed in the interior and on the middle of each side.
TEST_F(ShapeDraw, DefaultRectangleIsABlueQuadWithAMagentaOutline)
{
    ELEMENT_STRUCT* element = makeRect(32, 32, 96, 96);
    draw(element);
    EXPECT_EQ(gl.countPixels({0, 0, 255, 255}, 0, 36, 36, 92, 92), 56 * 56) << "the interior is blue";
    // The 2-pixel outline on x = 32 covers the columns 31 and 32.
    for (const auto& [x, y] : {std::pair{31, 64}, {32, 64}, {95, 64}, {96, 64}, {64, 31}, {64, 32}, {64, 96}}) {
        const testgl::Rgba p = gl.pixel(x, y);
        EXPECT_TRUE(rgbNear(p, 255, 0, 255, 8)) << x << ", " << y << ": " << str(p);
    }
    for (const auto& [x, y] : {std::pair{29, 64}, {99, 64}, {64, 29}, {64, 99}})
        EXPECT_TRUE(rgbNear(gl.pixel(x, y), 0, 0, 0, 0)) << "nothing beyond the outline at " << x << ", " << y;
    freeElement(element);
}

TEST_F(ShapeDraw, OutlineOnlyLeavesTheInsideAlone)
{
    ELEMENT_STRUCT* element = makeRect(32, 32, 96, 96);
    rectOf(element)->fill = 0;
    draw(element);
    EXPECT_EQ(gl.countPixels({0, 0, 0, 255}, 0, 36, 36, 92, 92), 56 * 56);
    EXPECT_TRUE(rgbNear(gl.pixel(32, 64), 255, 0, 255, 8));

    // And the outline off with the fill on.
    clear(0, 0, 0);
    rectOf(element)->fill = 1;
    rectOf(element)->stroke = 0;
    draw(element);
    EXPECT_TRUE(rgbNear(gl.pixel(64, 64), 0, 0, 255, 0));
    EXPECT_TRUE(rgbNear(gl.pixel(31, 64), 0, 0, 0, 0));
    freeElement(element);
}

// Actions write the attribute block: its colours and width show although
// the record keeps its own.
TEST_F(ShapeDraw, AttributeBlockStylesTheRecordsShape)
{
    ELEMENT_STRUCT* element = makeRect(32, 32, 96, 96);
    const RECT_STRUCT before = *rectOf(element);
    ELEMENT_ATTR_STRUCT& a = element->attr;
    const float green[4] = {0, 1, 0, 1}, yellow[4] = {1, 1, 0, 1};
    std::memcpy(a.fill, green, sizeof green);
    std::memcpy(a.stroke, yellow, sizeof yellow);
    a.fillSet = a.strokeSet = 1;
    a.lineWidth = 8;
    a.lineWidthSet = 1;
    draw(element);
    EXPECT_TRUE(rgbNear(gl.pixel(64, 64), 0, 255, 0, 0)) << str(gl.pixel(64, 64));
    EXPECT_TRUE(rgbNear(gl.pixel(32, 64), 255, 255, 0, 8)) << str(gl.pixel(32, 64));
    EXPECT_TRUE(rgbNear(gl.pixel(29, 64), 255, 255, 0, 8)) << "8 pixels wide: " << str(gl.pixel(29, 64));
    EXPECT_EQ(std::memcmp(rectOf(element), &before, sizeof before), 0) << "the record is unchanged";

    // Half alpha in the block blends over the background.
    clear(1, 1, 1);
    a.fill[3] = 0.5f;
    draw(element);
    const testgl::Colour expected = testgl::blendSourceAlpha({0, 1, 0, 0.5f}, {1, 1, 1, 1});
    const testgl::Rgba want = testgl::toRgba(expected);
    EXPECT_TRUE(rgbNear(gl.pixel(64, 64), want.r, want.g, want.b, 1)) << str(gl.pixel(64, 64));
    freeElement(element);
}

// Line stipples give their on and off runs: on a line fragment by
// fragment against GL's rule (bit i of the pattern, counted from the
// lowest, for the i-th fragment); on a rectangle's outline as runs.
TEST_F(ShapeDraw, LineStipplesGiveTheirRuns)
{
    struct Case {
        int style, on, off;
    };
    for (const Case& c : {Case{4, 8, 8}, Case{3, 4, 4}, Case{2, 2, 2}, Case{9, 0, 0}}) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        int factor = 0;
        uint16_t pattern = 0;
        getLineStipple(c.style, &factor, &pattern);
        ELEMENT_STRUCT* line = elementCreate(ELEMENT_LINE);
        auto* l = static_cast<LINE_STRUCT*>(line->typeRecord);
        l->x1 = 4.5f, l->y1 = 20.5f, l->x2 = 124.5f, l->y2 = 20.5f;
        EDIT_VALUE_STRUCT v{};
        v.value = c.style;
        line->setPickSticky(line);
        line->edit(line, line->handles, EDIT_LINE_STYLE, 0, &v);
        clear(0, 0, 0);
        draw(line);
        int wrong = 0;
        for (int x = 4; x < 124; ++x) {
            const bool lit = (pattern >> ((x - 4) % 16)) & 1;
            wrong += drawtest::rgbNear(gl.pixel(x, 20), 128, 255, 128, 1) != lit;
        }
        EXPECT_EQ(wrong, 0);
        freeElement(line);

        if (c.on == 0)
            continue;
        // The top side, drawn left to right from the loop's second corner.
        ELEMENT_STRUCT* rect = makeRect(8.5f, 40.5f, 120.5f, 100.5f);
        rectOf(rect)->fill = 0;
        rectOf(rect)->antialias = 0;
        rectOf(rect)->lineWidth = 1.0f;
        rect->edit(rect, rect->handles, EDIT_LINE_STYLE, 0, &v);
        clear(0, 0, 0);
        draw(rect);
        expectRuns(runs(gl, 100, 9, 120), c.on, c.off, "top of the outline");
        freeElement(rect);
    }
}

// A fill pattern masks the quad exactly where GL's polygon stipple keeps
// fragments (the reference computes it from the 128 pattern bytes).
TEST_F(ShapeDraw, FillPatternMasksTheQuad)
{
    for (int pattern : {5, 17, 29, 40, 59}) {
        ELEMENT_STRUCT* element = makeRect(16, 16, 112, 112);
        rectOf(element)->stroke = 0;
        EDIT_VALUE_STRUCT v{};
        v.value = pattern;
        element->edit(element, element->handles, EDIT_PATTERN, 0, &v);
        clear(0, 0, 0);
        draw(element);
        const std::vector<uint8_t> pixels = gl.readPixels();
        int wrong = 0, kept = 0;
        for (int y = 18; y < 110; ++y) {
            for (int x = 18; x < 110; ++x) {
                const bool keeps = testgl::fixedPolygonStippleKeeps(getPattern(unsigned(pattern)), x, y);
                const uint8_t blue = pixels[(size_t(y) * 128 + size_t(x)) * 4 + 2];
                kept += keeps;
                wrong += keeps ? blue != 255 : blue != 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "pattern " << pattern;
        EXPECT_GT(kept, 0) << "pattern " << pattern;
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE)) << "switched off after the fill";
        freeElement(element);
    }
}

// The editor's red dashed outline: only for a selected element drawn
// statically.
TEST_F(ShapeDraw, SelectionOutlineOnlyWhenDrawnStatically)
{
    const testgl::Rgba red{255, 0, 0, 255};
    ELEMENT_STRUCT* element = makeRect(32.5f, 32.5f, 96.5f, 96.5f);
    rectOf(element)->stroke = 0;
    rectOf(element)->fill = 0;
    rectOf(element)->antialias = 0; // crisp dash ends
    element->selected = 1;
    draw(element);
    const int dashed = gl.countPixels(red, 0);
    EXPECT_GT(dashed, 64);
    EXPECT_LT(dashed, 4 * 64 * 3 / 4) << "dashed, not solid";
    expectRuns(runs(gl, 96, 34, 95), 4, 4, "0xF0F0 along the top");

    clear(0, 0, 0);
    element->attr.runDrawn = 1;
    draw(element);
    EXPECT_EQ(gl.countPixels(red, 0), 0) << "drawn in run mode";

    ELEMENT_STRUCT* line = elementCreate(ELEMENT_LINE);
    auto* l = static_cast<LINE_STRUCT*>(line->typeRecord);
    l->x1 = 10.5f, l->y1 = 10.5f, l->x2 = 110.5f, l->y2 = 10.5f;
    line->setPickSticky(line);
    line->selected = 1;
    clear(0, 0, 0);
    draw(line);
    EXPECT_GT(gl.countPixels(red, 0, 0, 10, 128, 11), 40) << "the red dashes over the line";
    freeElement(line);
    freeElement(element);
}

// A line without actions is drawn at its offsets; inside a translation
// with offsets 0 it lands on the same pixels. Every draw counts.
TEST_F(ShapeDraw, LineAtItsOffsetOrInsideATranslation)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_LINE);
    auto* l = static_cast<LINE_STRUCT*>(element->typeRecord);
    l->x1 = 20.0f, l->y1 = 30.5f, l->x2 = 100.0f, l->y2 = 70.5f;
    l->lineWidth = 3.0f;
    element->setPickSticky(element);
    const int before = lineCount;
    draw(element);
    EXPECT_TRUE(rgbNear(gl.pixel(60, 50), 128, 255, 128, 1)) << str(gl.pixel(60, 50));
    EXPECT_TRUE(rgbNear(gl.pixel(60, 60), 0, 0, 0, 0));
    const std::vector<uint8_t> atOffset = gl.readPixels();

    clear(0, 0, 0);
    glPushMatrix();
    glTranslatef(element->x, element->y, 0.0f);
    elementType(ELEMENT_LINE)->draw(element, &element->attr, nullptr, 0.0f, 0.0f);
    glPopMatrix();
    EXPECT_EQ(gl.readPixels(), atOffset);
    EXPECT_EQ(lineCount, before + 2);
    expectNoGlError();
    freeElement(element);
}

// The scissor's orange outline shows in static drawing only.
TEST_F(ShapeDraw, ScissorOutlineInStaticDrawingOnly)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_SCISSOR);
    auto* s = static_cast<SCISSOR_STRUCT*>(element->typeRecord);
    const float xs[4] = {20.5f, 20.5f, 100.5f, 100.5f}, ys[4] = {30.5f, 90.5f, 90.5f, 30.5f};
    std::memcpy(s->x, xs, sizeof xs);
    std::memcpy(s->y, ys, sizeof ys);
    element->setPickSticky(element);
    draw(element);
    const testgl::Rgba orange = gl.pixel(60, 30);
    EXPECT_TRUE(rgbNear(orange, 255, 128, 0, 1)) << str(orange);
    EXPECT_TRUE(rgbNear(gl.pixel(20, 60), 255, 128, 0, 1));
    EXPECT_TRUE(rgbNear(gl.pixel(60, 60), 0, 0, 0, 0)) << "an outline only";

    clear(0, 0, 0);
    element->attr.runDrawn = 1;
    element->selected = 1;
    draw(element);
    EXPECT_EQ(gl.inkBounds({0, 0, 0, 255}).empty(), true) << "a running view never draws a scissor";
    freeElement(element);
}
