// Circles, arcs, polygons, buttons, sliders and groups drawn by their draw
// slots into a real context, one view unit per pixel, read back pixel by
// pixel; Shapely tells which pixel centres a polygon covers. Every draw
// must leave no GL error.
#include "GlTestContext.h"
#include "ShapeFixtures.h"
#include "elements/elementType.h"
#include "elements/rect.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using shapes::buttonOf;
using shapes::circleOf;
using shapes::makeButton;
using shapes::makeCircle;
using shapes::makeGroup;
using shapes::makePoly;
using shapes::makeSlider;
using shapes::Owned;
using shapes::polyOf;
using shapes::sliderOf;
using testgl::Rgba;
using Points = std::vector<std::pair<float, float>>;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const Rgba kBackground{0, 0, 0, 0};

// A cleared frame in a pixel projection with a neutral colour factor and
// line scale, blending as a view draws.
struct Frame {
    testgl::Context context;
    explicit Frame(int width = 64, int height = 64) : context(width, height)
    {
        context.usePixelProjection();
        pkSetColorFactor(1, 1, 1, 1);
        pkSetLineScale(1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        clear();
    }
    void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// Draws the element through its type's draw slot inside the traversal's
// translation to its position.
void draw(ELEMENT_STRUCT* e)
{
    const PX_ELEMENT_TYPE* type = elementType(e->type);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->draw, nullptr);
    glPushMatrix();
    glTranslatef(e->x, e->y, 0);
    EXPECT_EQ(type->draw(e, &e->attr, nullptr, 0, 0), 0);
    glPopMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "type " << e->type;
}

struct Image {
    std::vector<uint8_t> pixels;
    int width;
    explicit Image(testgl::Context& c) : pixels(c.readPixels()), width(c.width()) {}
    Rgba at(int x, int y) const
    {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
};

Rgba rgba(float r, float g, float b)
{
    auto byte = [](float v) { return uint8_t(std::lround(v * 255)); };
    return Rgba{byte(r), byte(g), byte(b), 255};
}

bool near(const Rgba& a, const Rgba& b, int tolerance = 1)
{
    return testgl::rgbaDistance(a, b) <= tolerance;
}

std::string text(const Rgba& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", "
        + std::to_string(c.a) + ")";
}

void fillOnly(ELEMENT_STRUCT* e)
{
    POLY_STRUCT* p = polyOf(e);
    p->fill = 1;
    p->stroke = 0;
}

} // namespace

// A filled circle of radius 20 (20 segments): every pixel centre well
// inside is filled, every one outside is not.
TEST(ShapesGl, FilledCircleOfRadius20)
{
    Frame frame;
    ASSERT_TRUE(frame.context.valid());
    Owned e(makeCircle(32, 32, 20, 20));
    circleOf(e)->stroke = 0;
    draw(e);
    const Image image(frame.context);
    const Rgba fill = rgba(1, 1, 0.5f);
    const double inner = 20 * std::cos(M_PI / 20) - 0.75;
    int filled = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
            const Rgba p = image.at(x, y);
            filled += near(p, fill);
            if (d < inner) {
                ASSERT_TRUE(near(p, fill)) << x << ", " << y << " is " << text(p);
            } else if (d > 20.5) {
                ASSERT_EQ(p, kBackground) << x << ", " << y;
            }
        }
    }
    const double polygon = 0.5 * 20 * 400 * std::sin(2 * M_PI / 20);
    EXPECT_NEAR(filled, polygon, 40);
}

// The sweep runs from the record's start to the block's arcEnd, clockwise
// on the screen: quarter by quarter from the right going down.
TEST(ShapesGl, ArcSweepsWithItsAttributeEnd)
{
    Frame frame;
    ASSERT_TRUE(frame.context.valid());
    Owned e(makeCircle(32, 32, 20, 20, {1, 0, 0, 1}, ELEMENT_ARC));
    CIRCLE_STRUCT* arc = circleOf(e);
    arc->start = 0;
    arc->fill = 1;
    arc->stroke = 0;
    e->setPickSticky(e);
    // Probes in the lower right, lower left, upper left and upper right.
    const int probes[4][2] = {{40, 24}, {24, 24}, {24, 40}, {40, 40}};
    struct Case {
        float end;
        int quarters; // quarters filled in the probes' order
    };
    const Case cases[] = {{float(M_PI / 2), 1}, {float(M_PI), 2}, {float(1.5 * M_PI), 3}, {float(2 * M_PI), 4},
                          {-1, 0}};
    for (const Case& c : cases) {
        frame.clear();
        e->attr.arcEnd = c.end;
        draw(e);
        const Image image(frame.context);
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(near(image.at(probes[q][0], probes[q][1]), rgba(0, 1, 0)), q < c.quarters)
                << "end " << c.end << " quarter " << q;
    }
    EXPECT_EQ(arc->end, float(2 * 3.14159265358979f)) << "the record's end is not what is drawn";
}

// A concave L and a bow-tie, filled by the tessellator: every pixel
// centre that Shapely puts inside is filled and no other.
TEST(ShapesGl, PolygonsFillExactlyTheirInside)
{
    struct Case {
        const char* what;
        Points outline;
        bool selfCrossing;
    };
    const Case cases[] = {
        {"concave L", {{8, 8}, {56, 8}, {56, 24}, {24, 24}, {24, 56}, {8, 56}}, false},
        {"bow-tie: both lobes", {{8, 8}, {56, 56}, {56, 8}, {8, 56}}, true},
    };
    for (const Case& c : cases) {
        Frame frame;
        ASSERT_TRUE(frame.context.valid());
        Owned e(makePoly(ELEMENT_POLYGON, c.outline));
        fillOnly(e);
        draw(e);
        const Image image(frame.context);
        std::string requests;
        std::vector<double> ring{double(c.outline.size())};
        for (const auto& p : c.outline)
            ring.insert(ring.end(), {p.first, p.second});
        const std::string polygon = geometrypeers::numbers(ring);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                requests += "covers " + geometrypeers::numbers({x + 0.5, y + 0.5}) + polygon + "\n";
        if (c.selfCrossing) {
            // Shapely's polygon of a crossing ring is not valid: ask for the lobes.
            requests.clear();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    requests += "covers " + geometrypeers::numbers({x + 0.5, y + 0.5})
                        + (x < 32 ? "3 8 8 32 32 8 56\n" : "3 56 8 56 56 32 32\n");
        }
        const auto answers = geometrypeers::shapely(requests);
        ASSERT_EQ(answers.size(), 64u * 64u);
        int inside = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // A crossing's edges run through pixel centres: those are GL's call.
                if (c.selfCrossing && (x == y || x + y == 63))
                    continue;
                const bool expected = answers[size_t(y) * 64 + size_t(x)][0] == 1.0;
                inside += expected;
                const Rgba p = image.at(x, y);
                EXPECT_EQ(near(p, rgba(0, 1, 0)), expected) << c.what << " at " << x << ", " << y << ": " << text(p);
                if (!expected) {
                    EXPECT_EQ(p, kBackground) << c.what << " at " << x << ", " << y;
                }
            }
        }
        EXPECT_GT(inside, 1000) << c.what;
    }
}

// A fill level of 0.5 fills half the square from its starting side; a new
// level replaces the list.
TEST(ShapesGl, FillLevelFillsFromItsSide)
{
    using Fill = int (*)(ELEMENT_STRUCT*);
    struct Case {
        const char* what;
        Fill fill;
        testgl::Box filled;
    };
    const Case cases[] = {
        {"up: the lower half", polyCreateFillCoordUp, {8, 8, 56, 32}},
        {"down: the upper half", polyCreateFillCoordDown, {8, 32, 56, 56}},
        {"right: the left half", polyCreateFillCoordRight, {8, 8, 32, 56}},
        {"left: the right half", polyCreateFillCoordLeft, {32, 8, 56, 56}},
    };
    Frame frame;
    ASSERT_TRUE(frame.context.valid());
    for (const Case& c : cases) {
        frame.clear();
        Owned e(makePoly(ELEMENT_POLYGON, {{8, 8}, {56, 8}, {56, 56}, {8, 56}}));
        fillOnly(e);
        POLY_STRUCT* poly = polyOf(e);
        const GLuint whole = poly->list;
        poly->level = 0.5f;
        c.fill(e);
        ASSERT_EQ(polyMakeList(poly, 1), 0);
        EXPECT_FALSE(glIsList(whole)) << "the old list is deleted in its own context";
        draw(e);
        const Image image(frame.context);
        const testgl::Box box = frame.context.inkBounds(kBackground);
        EXPECT_EQ(box.x0, c.filled.x0) << c.what;
        EXPECT_EQ(box.y0, c.filled.y0) << c.what;
        EXPECT_EQ(box.x1, c.filled.x1) << c.what;
        EXPECT_EQ(box.y1, c.filled.y1) << c.what;
        EXPECT_EQ(frame.context.countPixels(rgba(0, 1, 0), 1), 48 * 24) << c.what;
    }
}

// The polygon's outline is a loop, the polyline's a strip: only the loop
// draws the edge back to the first point.
TEST(ShapesGl, OutlineLoopAgainstStrip)
{
    Frame frame;
    ASSERT_TRUE(frame.context.valid());
    for (int code : {ELEMENT_POLYGON, ELEMENT_POLYLINE}) {
        frame.clear();
        Owned e(makePoly(code, {{10, 10}, {50, 10}, {50, 50}, {10, 50}}));
        polyOf(e)->antialias = 0;
        e->setPickSticky(e);
        draw(e);
        const Image image(frame.context);
        const Rgba white{255, 255, 255, 255};
        EXPECT_EQ(image.at(30, 10), white) << code << ": the first edge";
        EXPECT_EQ(image.at(50, 30), white) << code;
        EXPECT_EQ(image.at(10, 30), code == ELEMENT_POLYGON ? white : kBackground) << code << ": the closing edge";
        EXPECT_EQ(image.at(30, 30), kBackground) << code << ": not filled by default";
        EXPECT_EQ(image.at(30, 13), kBackground) << code << ": 3 pixels wide";
    }
}

// Faces of 0.7 C raised and 0.6 C pressed, pressed only by a line style in
// run mode; the light falls on the top and left of a raised button however
// its corners were mirrored.
TEST(ShapesGl, ButtonFacesRaisedAndPressed)
{
    Frame frame;
    ASSERT_TRUE(frame.context.valid());
    struct Case {
        const char* what;
        int runDrawn, lineStyle, mirror;
        bool pressed;
    };
    const Case cases[] = {
        {"static", 0, 0, 0, false},
        {"static ignores the line style", 0, 1, 0, false},
        {"run mode, style 0", 1, 0, 0, false},
        {"run mode, style 1", 1, 1, 0, true},
        {"mirrored in x", 0, 0, 14, false},
        {"mirrored in y, pressed", 1, 2, 15, true},
    };
    for (const Case& c : cases) {
        frame.clear();
        Owned e(makeButton(8, 8, 56, 56));
        BUTTON_STRUCT* b = buttonOf(e);
        b->faceColor[0] = 1, b->faceColor[1] = 0, b->faceColor[2] = 0;
        if (c.mirror) {
            EDIT_VALUE_STRUCT none{};
            e->edit(e, e->handles, c.mirror, EDIT_AT_ONCE, &none);
        }
        e->setPickSticky(e);
        e->attr.runDrawn = uint8_t(c.runDrawn);
        e->attr.lineStyle = uint8_t(c.lineStyle);
        draw(e);
        EXPECT_EQ(b->pressed != 0, c.pressed) << c.what;
        const Image image(frame.context);
        const Rgba lit = rgba(1, 0, 0), shade = rgba(0.5f, 0, 0);
        const Rgba face = c.pressed ? rgba(0.6f, 0, 0) : rgba(0.7f, 0, 0);
        const Rgba topLeft = c.pressed ? shade : lit, bottomRight = c.pressed ? lit : shade;
        const struct {
            const char* where;
            int x, y;
            Rgba colour;
        } probes[] = {{"face", 32, 32, face},         {"top", 32, 54, topLeft},     {"left", 9, 32, topLeft},
                      {"bottom", 32, 9, bottomRight}, {"right", 54, 32, bottomRight}, {"outside", 4, 4, kBackground}};
        for (const auto& p : probes)
            EXPECT_TRUE(near(image.at(p.x, p.y), p.colour)) << c.what << ", " << p.where << ": "
                                                            << text(image.at(p.x, p.y));
    }
}

// A slider 20 wide and 100 high: a sunken track and a knob from -15 to 15
// inset by 2 from the track's sides, read along its centre column and row.
TEST(ShapesGl, SliderKnob)
{
    Frame frame(64, 128);
    ASSERT_TRUE(frame.context.valid());
    Owned e(makeSlider(32, 64, 20, 100));
    SLIDER_STRUCT* s = sliderOf(e);
    const float face[4] = {0.5f, 0.5f, 0.5f, 1}, dark[4] = {0.2f, 0.2f, 0.2f, 1}, light[4] = {0.9f, 0.9f, 0.9f, 1};
    std::memcpy(s->faceColor, face, sizeof face);
    std::memcpy(s->darkColor, dark, sizeof dark);
    std::memcpy(s->lightColor, light, sizeof light);
    e->setPickSticky(e);
    draw(e);
    const Image image(frame.context);
    const Rgba F = rgba(0.5f, 0.5f, 0.5f), D = rgba(0.2f, 0.2f, 0.2f), L = rgba(0.9f, 0.9f, 0.9f);
    // Expects each band's colour between its ends (relative to the
    // slider's centre) along a column or row through it, the background
    // outside them.
    struct Band {
        float from, to;
        Rgba colour;
    };
    auto expectBands = [&](bool column, const std::vector<Band>& bands) {
        const int count = column ? 128 : 64;
        for (int i = 0; i < count; ++i) {
            const float rel = i + 0.5f - (column ? 64 : 32);
            Rgba expected = kBackground;
            for (const Band& b : bands)
                if (rel > b.from && rel < b.to)
                    expected = b.colour;
            const Rgba p = column ? image.at(32, i) : image.at(i, 64);
            EXPECT_TRUE(near(p, expected)) << (column ? "row " : "column ") << i << ": " << text(p);
        }
    };
    expectBands(true, {{-50, -48, L}, {-48, -15, F}, {-15, -13, D}, {-13, 13, F}, {13, 15, L}, {15, 48, F}, {48, 50, D}});
    expectBands(false, {{-10, -8, D}, {-8, -6, L}, {-6, 6, F}, {6, 8, D}, {8, 10, L}});
}

// The red dashed outline of a selected element appears only when it is
// drawn statically.
TEST(ShapesGl, SelectionOutlineOnlyWhenDrawnStatically)
{
    Frame frame;
    ASSERT_TRUE(frame.context.valid());
    std::vector<ELEMENT_STRUCT*> elements = {
        makeCircle(32, 32, 20, 20),
        makeCircle(32, 32, 20, 20, {1, 0, 0, 1}, ELEMENT_ARC),
        makePoly(ELEMENT_POLYGON, {{8, 8}, {56, 8}, {32, 56}}),
        makePoly(ELEMENT_POLYLINE, {{8, 8}, {56, 8}, {32, 56}}),
        makeButton(8, 8, 56, 56),
        makeSlider(32, 32, 40, 50),
        makeGroup({makeButton(8, 8, 20, 20), makeButton(40, 40, 56, 56)}),
    };
    for (ELEMENT_STRUCT* e : elements) {
        e->selected = 1;
        for (int runDrawn : {0, 1}) {
            frame.clear();
            e->attr.runDrawn = uint8_t(runDrawn);
            draw(e);
            // Smoothed outlines blend into what lies below: reddish counts.
            const Image image(frame.context);
            int reds = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const Rgba p = image.at(x, y);
                    reds += p.r >= 200 && p.r - p.g >= 80 && p.r - p.b >= 80;
                }
            if (runDrawn)
                EXPECT_EQ(reds, 0) << "type " << e->type;
            else
                EXPECT_GT(reds, 20) << "type " << e->type;
        }
        ELEMENT_STRUCT* head = e;
        elementDelete(e, &head);
    }
}

// A display list belongs to the context that compiled it: another context
// may hold a list of its own under the same name.
TEST(ShapesGl, DisplayListsAreDeletedOnlyInTheirContext)
{
    testgl::Context a;
    ASSERT_TRUE(a.valid());
    Owned e(makePoly(ELEMENT_POLYGON, {{0, 0}, {10, 0}, {5, 9}}));
    POLY_STRUCT* poly = polyOf(e);
    const GLuint made = poly->list;
    ASSERT_NE(made, 0u);
    ASSERT_TRUE(glIsList(made));

    testgl::Context b; // current now, sharing nothing with a
    ASSERT_TRUE(b.valid());
    const GLuint first = glGenLists(GLsizei(made));
    for (GLuint name = first; name < first + made; ++name) {
        glNewList(name, GL_COMPILE);
        glEndList();
    }
    ASSERT_TRUE(glIsList(made)) << "b's own list of the same name";
    ASSERT_EQ(polyMakeList(poly, 0), 0);
    EXPECT_TRUE(glIsList(made)) << "b's list survives the rebuild";
    const GLuint inB = poly->list;
    EXPECT_NE(inB, made);

    a.makeCurrent();
    EXPECT_TRUE(glIsList(made)) << "a's list was left to a";
    glNewList(inB, GL_COMPILE); // a's own list under the name b gave the polygon
    glEndList();
    ELEMENT_STRUCT* element = e.release();
    ELEMENT_STRUCT* head = element;
    elementDelete(element, &head); // in a: b's list is not a's to delete
    EXPECT_TRUE(glIsList(inB));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Freed in the context that made it, the list goes.
    Owned again(makePoly(ELEMENT_POLYGON, {{0, 0}, {10, 0}, {5, 9}}));
    const GLuint own = polyOf(again)->list;
    ASSERT_TRUE(glIsList(own));
    ELEMENT_STRUCT* mine = again.release();
    head = mine;
    elementDelete(mine, &head);
    EXPECT_FALSE(glIsList(own));
}

// Stored values reach the draw functions unchecked: shapes that are not
// finite numbers draw nothing; degenerate ones draw what they are; none
// leaves a GL error.
TEST(ShapesGl, BadInputDrawsNothingHarmful)
{
    Frame frame;
    ASSERT_TRUE(frame.context.valid());
    struct Case {
        const char* what;
        ELEMENT_STRUCT* (*make)();
        bool blank; // nothing may be drawn
    };
    const Case cases[] = {
        {"circle, start NaN", [] { auto* e = makeCircle(32, 32, 20, 20); circleOf(e)->start = kNaN; return e; }, true},
        {"circle, end infinite", [] { auto* e = makeCircle(32, 32, 20, 20); circleOf(e)->end = kInf; return e; }, true},
        {"circle, radius NaN", [] { return makeCircle(32, 32, kNaN, 20); }, true},
        {"circle, matrix infinite", [] { return makeCircle(32, 32, 20, 20, {kInf, 0, 0, 1}); }, true},
        {"circle, centre NaN", [] { return makeCircle(kNaN, 32, 20, 20); }, true},
        {"circle, end 1e9", [] { auto* e = makeCircle(32, 32, 20, 20); circleOf(e)->end = 1e9f; return e; }, false},
        {"circle, zero matrix", [] { return makeCircle(32, 32, 20, 20, {0, 0, 0, 0}); }, true},
        {"arc, swept to NaN", [] { auto* e = makeCircle(32, 32, 20, 20, {1, 0, 0, 1}, ELEMENT_ARC); e->attr.arcEnd = kNaN; return e; }, true},
        {"polygon, NaN point", [] { return makePoly(ELEMENT_POLYGON, {{8, 8}, {kNaN, 50}, {56, 8}}); }, true},
        {"polygon, infinite point", [] { return makePoly(ELEMENT_POLYGON, {{8, 8}, {30, kInf}, {56, 8}}); }, true},
        {"polyline, NaN point", [] { return makePoly(ELEMENT_POLYLINE, {{8, 8}, {kNaN, kNaN}}); }, true},
        {"polygon, empty", [] { return makePoly(ELEMENT_POLYGON, {}); }, true},
        {"polygon, one point", [] { return makePoly(ELEMENT_POLYGON, {{30, 30}}); }, false},
        {"polygon, two points", [] { return makePoly(ELEMENT_POLYGON, {{8, 8}, {50, 50}}); }, false},
        {"polygon, huge", [] { return makePoly(ELEMENT_POLYGON, {{-3e38f, -3e38f}, {3e38f, -3e38f}, {0, 3e38f}}); }, false},
        {"button, zero size", [] { return makeButton(30, 30, 30, 30); }, false},
        {"button, NaN corner", [] { return makeButton(kNaN, 8, 56, 56); }, false},
        {"slider, zero size", [] { return makeSlider(32, 32, 0, 0); }, false},
        {"slider, NaN size", [] { return makeSlider(32, 32, kNaN, kInf); }, false},
        {"group, empty", [] { return makeGroup({}); }, true},
        {"group of a NaN circle", [] { return makeGroup({makeCircle(kNaN, 0, 1, 1)}); }, true},
    };
    for (const Case& c : cases) {
        for (int selected : {0, 1}) {
            for (int fill : {0, 1}) {
                frame.clear();
                ELEMENT_STRUCT* e = c.make();
                e->selected = selected;
                if (e->type == ELEMENT_POLYGON || e->type == ELEMENT_POLYLINE)
                    polyOf(e)->fill = fill;
                if (e->type == ELEMENT_POLYGON && fill) {
                    polyOf(e)->level = 0.5f;
                    EXPECT_EQ(polyCreateFillCoordUp(e), 0);
                    EXPECT_EQ(polyMakeList(polyOf(e), 1), 0);
                }
                draw(e);
                if (c.blank && !(selected && e->type == ELEMENT_GROUP)) {
                    EXPECT_TRUE(frame.context.inkBounds(kBackground).empty()) << c.what;
                }
                ELEMENT_STRUCT* head = e;
                elementDelete(e, &head);
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
            }
        }
    }
}

// actionPoly and actionRect turn the current matrix by each bound rotate
// action's value.
TEST(ShapesGl, RotateActionsTurnTheMatrix)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    const struct {
        const char* name;
        int (*turn)(ELEMENT_STRUCT*);
        ELEMENT_STRUCT* element;
    } cases[] = {{"actionPoly", actionPoly, makePoly(ELEMENT_POLYLINE, {{0, 0}, {1, 0}})},
                 {"actionRect", actionRect, elementCreate(ELEMENT_RECT)}};
    for (const auto& c : cases) {
        Owned e(c.element);
        float ninety = 90, ignored = 45;
        ACTION_STRUCT* turn = createAction();
        turn->type = ACTION_ROTATE;
        turn->value = &ninety;
        ACTION_STRUCT* unbound = createAction();
        unbound->type = ACTION_ROTATE;
        ACTION_STRUCT* other = createAction();
        other->type = ACTION_TRANSLATE_X;
        other->value = &ignored;
        for (ACTION_STRUCT* a : {turn, unbound, other})
            appendAction(&e->actions, a);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        EXPECT_EQ(c.turn(e), 0) << c.name;
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_NEAR(m[0], 0, 1e-6) << c.name;
        EXPECT_NEAR(m[1], 1, 1e-6) << c.name;
        EXPECT_NEAR(m[4], -1, 1e-6) << c.name;
        EXPECT_NEAR(m[12], 0, 1e-6) << c.name;
        for (ACTION_STRUCT* a : {turn, other})
            a->value = nullptr; // not the action's to free
    }
}
