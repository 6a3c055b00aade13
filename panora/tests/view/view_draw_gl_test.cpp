// Views drawn in a real GLX context and read back: the direct path with and
// without background, group clipping by scissor and by stencil (nested and
// siblings), blinking on the clock the test sets, per-element depth ranges,
// line scaling, when the clip geometry is computed again, the texture path
// and its re-renders, the window path, and after each path the GL state the
// caller had and no GL error.
#include "ViewTestSupport.h"

#include "GlTestContext.h"
#include "ModelTestSupport.h"
#include "PanoraTestHost.h"
#include "elements/line.h"
#include "elements/rect.h"
#include "view/PlexaViewImpl.h"
#include "view/pxDraw.h"
#include "view/pxQuery.h"
#include "view/pxWindow.h"
#include "util/log.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <chrono>
#include <string>
#include <thread>

using namespace viewtest;

namespace {

// Colour components run from 0 to 1.
constexpr Rgb kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kWhite{1, 1, 1};

// near scales each expected component to 0..255 with rounding (1.0 gives 255) and allows two
// levels either way for driver rounding. Alpha is not compared.
bool near(const testgl::Rgba& p, const Rgb& c)
{
    auto close = [](uint8_t v, float f) { return std::abs(int(v) - int(f * 255.0f + 0.5f)) <= 2; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// str formats a read pixel for failure messages.
std::string str(const testgl::Rgba& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

testgl::Box box(int x0, int y0, int x1, int y1)
{
    testgl::Box b;
    b.x0 = x0;
    b.y0 = y0;
    b.x1 = x1;
    b.y1 = y1;
    return b;
}

// Fields are compared one at a time, so a failure names the edge that differs.
void expectBox(const testgl::Box& got, const testgl::Box& want, const std::string& what)
{
    EXPECT_EQ(got.x0, want.x0) << what;
    EXPECT_EQ(got.y0, want.y0) << what;
    EXPECT_EQ(got.x1, want.x1) << what;
    EXPECT_EQ(got.y1, want.y1) << what;
}

// A texture of the current context named `name`, 4 x 4 texels of `texel`
// (names come in order: the ones before it are made and deleted again);
// 0 when the context hands out other names.
GLuint textureNamed(GLuint name, const testgl::Rgba& texel)
{
    std::vector<GLuint> before;
    GLuint made = 0;
    // Names are generated until the wanted one comes out, or until name + 16 have been tried. For
    // name 3 on a fresh context, this collects 1 and 2 and stops at 3.
    while (made != name && before.size() < name + 16u) {
        glGenTextures(1, &made);
        if (made != name)
            before.push_back(made);
    }
    // The unwanted names are deleted only after the loop, so the generator cannot hand them out
    // again while it searches.
    glDeleteTextures(GLsizei(before.size()), before.data());
    if (made != name)
        return 0;
    const std::vector<testgl::Rgba> texels(16, texel);
    glBindTexture(GL_TEXTURE_2D, made);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return made;
}

// allTexels is false for any size other than 4 x 4, so a texture replaced under the same name
// fails the check.
bool allTexels(const testgl::TextureImage& image, const testgl::Rgba& texel)
{
    if (image.width != 4 || image.height != 4)
        return false;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (image.at(x, y) != texel)
                return false;
    return true;
}

class ViewDraw : public testing::Test
{
protected:
    // Each test gets its own 128 x 128 context. SetUp fails the test if that context could not be
    // made.
    ViewDraw() : gl(128, 128) {}

    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        clear();
    }

    // clear restores the pixel projection and clears colour, depth and stencil. Stencil clipping
    // and depth tests rely on starting from these known values.
    void clear(const Rgb& c = {0, 0, 0})
    {
        gl.usePixelProjection();
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClearStencil(0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // glGetError reports one pending error and clears it, so each check covers what happened since
    // the previous call.
    void expectNoGlError(const std::string& what)
    {
        const GLenum error = glGetError();
        EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR)) << what << ": GL error 0x" << std::hex << error;
    }

    void drawDirect(VIEW_STRUCT* view)
    {
        EXPECT_EQ(pxViewDrawPlane_Direct(view, 0), 0);
        expectNoGlError("direct path");
    }

    // ink is the bounding box that gl.inkBounds finds against the given background colour.
    testgl::Box ink(const Rgb& background = {0, 0, 0}) { return gl.inkBounds(rgba(background), 8); }

    // rgba truncates each component. The 0 and 1 components used here convert exactly, 1.0 to 255.
    static testgl::Rgba rgba(const Rgb& c)
    {
        testgl::Rgba p;
        p.r = uint8_t(c.r * 255);
        p.g = uint8_t(c.g * 255);
        p.b = uint8_t(c.b * 255);
        p.a = 255;
        return p;
    }

    testgl::Context gl;
};

// What the caller had before a draw, to compare with what it has after.
struct GlSnapshot {
    GLfloat lineWidth, colour[4], modelView[16], projection[16], depthRange[2];
    GLint viewport[4];
    GLboolean depthTest, stencilTest, lighting, texture;

    // The constructor reads the state at construction, so a snapshot taken before a draw holds the
    // caller's state.
    GlSnapshot()
    {
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_DEPTH_RANGE, depthRange);
        glGetIntegerv(GL_VIEWPORT, viewport);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        stencilTest = glIsEnabled(GL_STENCIL_TEST);
        lighting = glIsEnabled(GL_LIGHTING);
        texture = glIsEnabled(GL_TEXTURE_2D);
    }
    // modelViewKept false skips the model-view matrix. The window path is allowed to change it,
    // and its result is checked separately.
    void expectSame(const GlSnapshot& o, const std::string& what, bool modelViewKept = true) const
    {
        EXPECT_EQ(lineWidth, o.lineWidth) << what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(colour[i], o.colour[i]) << what;
            EXPECT_EQ(viewport[i], o.viewport[i]) << what;
        }
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(projection[i], o.projection[i]) << what << " projection " << i;
            if (modelViewKept) {
                EXPECT_EQ(modelView[i], o.modelView[i]) << what << " model-view " << i;
            }
        }
        EXPECT_EQ(depthRange[0], o.depthRange[0]) << what;
        EXPECT_EQ(depthRange[1], o.depthRange[1]) << what;
        EXPECT_EQ(depthTest, o.depthTest) << what;
        EXPECT_EQ(stencilTest, o.stencilTest) << what;
        EXPECT_EQ(lighting, o.lighting) << what;
        EXPECT_EQ(texture, o.texture) << what;
    }
};

} // namespace

TEST_F(ViewDraw, DirectPathWithAndWithoutBackground)
{
    // The view sits at (10, 10), 40 x 30, and the element is at 20..30, so the background fills
    // 10..50 by 10..40.
    ViewPtr view = makeView(10, 10, 40, 30, kRed);
    append(view.get(), filledRect(20, 20, 30, 30, kGreen));
    bind(view.get());

    drawDirect(view.get());
    expectBox(ink(), box(10, 10, 50, 40), "background fills the view rectangle");
    EXPECT_TRUE(near(gl.pixel(12, 12), kRed)) << str(gl.pixel(12, 12));
    EXPECT_TRUE(near(gl.pixel(25, 25), kGreen)) << str(gl.pixel(25, 25));

    clear();
    pxSetBackgroundMode(view.get(), 0);
    drawDirect(view.get());
    expectBox(ink(), box(20, 20, 30, 30), "only the element");

    // At the view's position and zoom, inside the caller's transform.
    clear();
    // The element's 20..30 doubles to 40..60, is moved by the view position and then by the
    // caller's translation of 3. In x that gives 3 + 5 + 40 = 48 up to 68.
    view->posX = 5;
    view->posY = 7;
    view->zoom = 2.0f;
    glTranslatef(3.0f, 0.0f, 0.0f);
    drawDirect(view.get());
    expectBox(ink(), box(3 + 5 + 40, 7 + 40, 3 + 5 + 60, 7 + 60), "moved and zoomed");
}

// On every path and both scissor types, the test sets a distinct caller state (translation, line
// width 3, a colour, depth range 0.1..0.9), takes a snapshot, draws, and compares. The group clips
// a half-transparent member, so scissor, stencil and blending are all used.
TEST_F(ViewDraw, EveryPathLeavesTheCallersStateAndNoError)
{
    ViewPtr view = makeView(0, 0, 64, 64, kBlue);
    append(view.get(), group({scissor(10, 10, 30, 30), filledRect(0, 0, 64, 64, kGreen, 0.5f)}));
    bind(view.get());
    ASSERT_EQ(pxViewStart(view.get()), 0);
    // One window serves every round of the window path and is freed with pxFree at the end.
    WINDOW_STRUCT* window = pxWindowCreate();
    ASSERT_EQ(pxWindowInit(window, 128, 128), 0);
    struct Path {
        const char* name;
        std::function<int()> draw;
        bool keepsModelView;
    } paths[] = {
        {"direct", [&] { return pxViewDrawPlane(view.get(), PX_PLANE_DIRECT); }, true},
        {"texture", [&] { return pxViewDrawPlane(view.get(), PX_PLANE_RENDER_TEXTURE); }, true},
        {"cached texture", [&] { return pxViewDrawPlane(view.get(), PX_PLANE_TEXTURE); }, true},
        {"window", [&] { return pxViewDraw(window, view.get(), 4, 4, 1.5f); }, false},
    };
    for (int scissorType : {0, 1}) {
        pxViewSetScissorType(view.get(), scissorType);
        for (const Path& path : paths) {
            clear();
            glTranslatef(2.0f, 1.0f, 0.0f);
            glLineWidth(3.0f);
            glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
            glDepthRange(0.1, 0.9);
            const GlSnapshot before;
            EXPECT_EQ(path.draw(), 0) << path.name;
            expectNoGlError(path.name);
            GlSnapshot after;
            after.expectSame(before, path.name, path.keepsModelView);
            // Clipping may use the scissor test or the colour mask, so both must be back to their
            // defaults.
            EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << path.name;
            GLboolean mask[4];
            glGetBooleanv(GL_COLOR_WRITEMASK, mask);
            EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]) << path.name;
            if (!path.keepsModelView) {
                GLfloat m[16];
                glGetFloatv(GL_MODELVIEW_MATRIX, m);
                // i % 5 == 0 picks the diagonal entries 0, 5, 10 and 15 of the column-major
                // matrix.
                for (int i = 0; i < 16; ++i)
                    EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "the window path leaves identity";
            }
            glDepthRange(0.0, 1.0);
        }
    }
    pxFree(window);
}

// A group whose scissor member is 40 x 20 units at (100, 50) and a member
// covering all the view clips that member to 80..120 by 40..60.
TEST_F(ViewDraw, GroupsClipTheirMembersByScissorOrStencil)
{
    // Each of the four combinations of stopped/running and scissor type must give the same
    // picture. Only the 40 x 20 = 800 green pixels inside the scissor survive, and the white 10 x
    // 10 square after the group shows all 100.
    for (int running : {0, 1}) {
        for (int scissorType : {0, 1}) {
            ViewPtr view = makeView(0, 0, 128, 128);
            append(view.get(), group({filledRect(0, 0, 128, 128, kGreen), scissor(80, 40, 120, 60)}));
            append(view.get(), filledRect(0, 100, 10, 110, kWhite)); // after the group: not clipped
            bind(view.get());
            pxSetBackgroundMode(view.get(), 0);
            pxViewSetScissorType(view.get(), scissorType);
            // Only the running combinations start the view, so the stopped draws clip too.
            if (running) {
                ASSERT_EQ(pxViewStart(view.get()), 0);
            }
            clear();
            drawDirect(view.get());
            const std::string what = std::string(running ? "running" : "stopped") + " type " +
                                     std::to_string(scissorType);
            EXPECT_EQ(gl.countPixels(rgba(kGreen), 2), 40 * 20) << what;
            EXPECT_EQ(gl.countPixels(rgba(kGreen), 2, 80, 40, 120, 60), 40 * 20) << what;
            EXPECT_EQ(gl.countPixels(rgba(kWhite), 2), 100) << what;
        }
    }
}

TEST_F(ViewDraw, GroupWithoutScissorNeverClips)
{
    ViewPtr view = makeView(0, 0, 128, 128);
    append(view.get(), group({filledRect(0, 0, 50, 50, kGreen), filledRect(60, 60, 70, 70, kRed)}));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    drawDirect(view.get());
    // Both members are drawn whole, and the group, the view's first element, never switches
    // clipping on.
    EXPECT_EQ(gl.countPixels(rgba(kGreen), 2), 50 * 50);
    EXPECT_EQ(view->elements->clipOn, 0);
}

TEST_F(ViewDraw, NestedStencilClippingShowsOnlyTheOverlap)
{
    // Outer clip 20..80 square, inner clip 50..110: inner members only in
    // 50..80; the outer member after the inner group is not clipped.
    ViewPtr view = makeView(0, 0, 128, 128);
    ELEMENT_STRUCT* inner = group({filledRect(0, 0, 128, 128, kGreen), scissor(50, 50, 110, 110)});
    append(view.get(),
           group({scissor(20, 20, 80, 80), inner, filledRect(0, 0, 10, 10, kRed)}));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    drawDirect(view.get());
    // The overlap of 20..80 and 50..110 is 50..80, so 30 x 30 green pixels. The red square at
    // 0..10 lies outside the outer clip yet shows all 100 pixels.
    EXPECT_EQ(gl.countPixels(rgba(kGreen), 2), 30 * 30);
    EXPECT_EQ(gl.countPixels(rgba(kGreen), 2, 50, 50, 80, 80), 30 * 30);
    EXPECT_EQ(gl.countPixels(rgba(kRed), 2), 100) << "the stencil test is off after the inner group";
}

TEST_F(ViewDraw, SiblingClippingGroups)
{
    // Inside one stencil-clipping group the second sibling's members are
    // clipped to the union of both siblings' quads (within the outer quad).
    ViewPtr view = makeView(0, 0, 128, 128);
    ELEMENT_STRUCT* first = group({filledRect(100, 100, 101, 101, kWhite), scissor(10, 10, 40, 40)});
    ELEMENT_STRUCT* second = group({filledRect(0, 0, 128, 128, kGreen), scissor(30, 10, 60, 40)});
    append(view.get(), group({scissor(0, 0, 50, 128), first, second}));
    // Top-level siblings do not interact: each starts from a cleared stencil.
    append(view.get(), group({filledRect(0, 60, 128, 128, kRed), scissor(70, 70, 80, 80)}));
    append(view.get(), group({filledRect(0, 60, 128, 128, kBlue), scissor(90, 90, 100, 100)}));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    drawDirect(view.get());
    // The union of the siblings' quads is 10..60 by 10..40, and the outer quad cuts it to 10..50.
    // The first sibling's white square at 100..101 falls outside every quad.
    EXPECT_EQ(gl.countPixels(rgba(kGreen), 2), 40 * 30) << "x 10..50 (outer quad ends at 50), y 10..40";
    EXPECT_EQ(gl.countPixels(rgba(kGreen), 2, 10, 10, 50, 40), 40 * 30);
    // Blue is drawn after red over the same area. If the blue group were clipped to the union of
    // both quads, it would also paint 70..80 and cover the red, so 100 red pixels show the stencil
    // was cleared between them.
    EXPECT_EQ(gl.countPixels(rgba(kRed), 2), 100);
    EXPECT_EQ(gl.countPixels(rgba(kBlue), 2), 100);
    EXPECT_EQ(gl.countPixels(rgba(kBlue), 2, 90, 90, 100, 100), 100);
}

TEST_F(ViewDraw, StoppedViewsDrawEverythingRunningOnlyVisibleAndBlinkedOn)
{
    // The clocks last turned far later than the times below: a clock set
    // back blinks on from there.
    testhost::setClock(4e9);
    // A throwaway 1 x 1 view drawn at clock 4e9 makes the blink clocks turn at that time before
    // the real view exists.
    ViewPtr earlier = makeView(0, 0, 1, 1);
    drawDirect(earlier.get());
    testhost::setClock(5000.0);
    ViewPtr view = makeView(0, 0, 128, 128);
    ELEMENT_STRUCT* hidden = append(view.get(), filledRect(0, 0, 10, 10, kRed));
    ELEMENT_STRUCT* blinking = append(view.get(), filledRect(20, 0, 30, 10, kGreen));
    ELEMENT_STRUCT* never = append(view.get(), filledRect(40, 0, 50, 10, kBlue)); // rate 9: not a clock
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    // setUp is applied for the stopped draw and again after pxViewStart, so the running draws see
    // these attributes whatever the start did to them.
    auto setUp = [&] {
        hidden->attr.visible = 0;
        for (ELEMENT_STRUCT* e : {blinking, never}) {
            e->attr.blink = 1;
            e->attr.blinkSet = 1;
        }
        blinking->attr.blinkRate = 3;
        never->attr.blinkRate = 9;
    };
    setUp();
    drawDirect(view.get());
    EXPECT_EQ(gl.countPixels(rgba(kRed), 2), 100) << "stopped: drawn whatever its visibility";
    EXPECT_EQ(gl.countPixels(rgba(kGreen), 2), 100) << "stopped: blinking not applied";
    // A stopped draw does not mark elements as run-drawn. The running draws later set the flag
    // even on the hidden element.
    EXPECT_EQ(hidden->attr.runDrawn, 0);

    ASSERT_EQ(pxViewStart(view.get()), 0);
    setUp();
    // Clock 3 turns every 0.5 s, counted from its last turn at a drawn frame.
    std::vector<bool> shown;
    // Every time lies after 5000 and far before 4e9, so the turns follow only the clock that was
    // set back.
    for (double t : {0.0, 0.6, 0.9, 1.2, 1.5, 1.8}) {
        testhost::setClock(6000.0 + t);
        clear();
        drawDirect(view.get());
        EXPECT_EQ(gl.countPixels(rgba(kRed), 2), 0) << "running: hidden";
        EXPECT_EQ(gl.countPixels(rgba(kBlue), 2), 100) << "rate 9 never blinks";
        shown.push_back(gl.countPixels(rgba(kGreen), 2) == 100);
    }
    EXPECT_EQ(hidden->attr.runDrawn, 1);
    // 0.0 turns; 0.6 turns (0.6 > 0.5); 0.9 stays; 1.2 turns; 1.5 stays; 1.8 turns.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[1], shown[2]);
    EXPECT_NE(shown[2], shown[3]);
    EXPECT_EQ(shown[3], shown[4]);
    EXPECT_NE(shown[4], shown[5]);
    // The wall clock comes back so that later tests do not run on a frozen time.
    testhost::useWallClock();
}

TEST_F(ViewDraw, HiddenGroupHidesItsMembersWhenRunning)
{
    ViewPtr view = makeView(0, 0, 128, 128);
    ELEMENT_STRUCT* g = append(view.get(), group({filledRect(0, 0, 10, 10, kGreen)}));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    ASSERT_EQ(pxViewStart(view.get()), 0);
    g->attr.visible = 0;
    drawDirect(view.get());
    EXPECT_EQ(gl.countPixels(rgba(kGreen), 2), 0);
    // A hidden group stops the traversal before its members, so its member's runDrawn flag stays
    // 0.
    EXPECT_EQ(g->children->attr.runDrawn, 0) << "its members were not reached";
}

TEST_F(ViewDraw, MembersInheritWhatTheGroupSetBeforeTheirOwnDraw)
{
    ViewPtr view = makeView(0, 0, 128, 128);
    ELEMENT_STRUCT* member = filledRect(0, 0, 10, 10, kGreen);
    ELEMENT_STRUCT* g = append(view.get(), group({member}));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    ASSERT_EQ(pxViewStart(view.get()), 0);
    // The member is green in its own record, yet it draws in the group's red because the group's
    // fill is set before the member draws.
    g->attr.fillSet = 1;
    g->attr.fill[0] = 1.0f;
    g->attr.fill[1] = 0.0f;
    g->attr.fill[2] = 0.0f;
    g->attr.fill[3] = 1.0f;
    g->attr.lineWidthSet = 0;
    drawDirect(view.get());
    EXPECT_EQ(gl.countPixels(rgba(kRed), 2), 100);
    EXPECT_EQ(member->attr.fillSet, 1);
}

TEST_F(ViewDraw, EachElementGetsItsOwnDepthRange)
{
    // Two overlapping elements at the same z: with the depth test on, the
    // later one still wins because its far plane is nearer.
    ViewPtr view = makeView(0, 0, 128, 128);
    append(view.get(), filledRect(0, 0, 20, 20, kRed));
    append(view.get(), filledRect(10, 10, 30, 30, kGreen));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    pxViewSetUseDepthBuffer(view.get(), 1);
    glDepthFunc(GL_LESS);
    drawDirect(view.get());
    // At (15, 15), the overlap, the later green wins even under GL_LESS at equal z.
    EXPECT_TRUE(near(gl.pixel(15, 15), kGreen)) << str(gl.pixel(15, 15));
    // Window depth of z 0 is half the far plane: 0 .. 1 - 0.1 x (1 - 0.99998^n).
    for (int n : {1, 2}) {
        // (5, 5) is covered only by the first element and (25, 25) only by the second.
        const int at = n == 1 ? 5 : 25;
        GLfloat depth = 0.0f;
        glReadPixels(at, at, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        // For n = 1: 1 - 0.1 x 0.00002 = 0.999998, and its half is 0.499999. For n = 2: 0.99998^2
        // is about 0.99996, so the far plane is about 0.999996 and its half about 0.499998.
        const double far = 1.0 - 0.1 * (1.0 - std::pow(0.99998, n));
        EXPECT_NEAR(depth, far / 2.0, 2e-7) << n;
    }
    GLfloat range[2];
    // After the draw the caller's default range 0..1 is back.
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.0f);
    EXPECT_EQ(range[1], 1.0f);
}

TEST_F(ViewDraw, LineWidthsFollowTheZoomWithLineScaling)
{
    ViewPtr view = makeView(0, 0, 64, 64);
    ELEMENT_STRUCT* line = elementCreate(ELEMENT_LINE);
    auto* record = static_cast<LINE_STRUCT*>(line->typeRecord);
    record->x1 = 5;
    record->y1 = 20;
    record->x2 = 50;
    record->y2 = 20;
    record->lineWidth = 2;
    // setPickSticky has to succeed before the line is appended.
    ASSERT_EQ(line->setPickSticky(line), 0);
    append(view.get(), line);
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    view->zoom = 2.0f;
    for (int scaling : {0, 1}) {
        clear();
        pxViewSetUseLineScaling(view.get(), scaling);
        drawDirect(view.get());
        const testgl::Box b = ink();
        // With zoom 2, the 2-pixel width doubles only when scaling is on. The 45-unit length
        // becomes 90 pixels in both cases.
        EXPECT_EQ(b.y1 - b.y0, scaling ? 4 : 2) << "scaling " << scaling;
        EXPECT_NEAR(b.x1 - b.x0, 90, 1) << "the line's length follows the zoom either way";
    }
}

TEST_F(ViewDraw, ClipGeometryIsComputedAgainOnlyWhenTheViewMovesOrZooms)
{
    ViewPtr view = makeView(0, 0, 128, 128);
    ELEMENT_STRUCT* clip = scissor(10, 10, 30, 30);
    ELEMENT_STRUCT* g = append(view.get(), group({filledRect(0, 0, 128, 128, kGreen), clip}));
    bind(view.get());
    drawDirect(view.get());
    ASSERT_EQ(g->clipOn, 1);
    // first is the clip x computed at the first draw. Before each step it is written back, so any
    // other value afterwards means the geometry was computed again, now with the scissor 5 units
    // further right.
    const float first = g->clipX[0];
    // The scissor moves by 5 units; only a refresh shows it.
    clip->x += 5.0f;
    struct Step {
        const char* what;
        int posX;
        float zoom;
        bool refreshed;
    } steps[] = {
        {"nothing changed", 0, 1.0f, false},
        {"zoom 1.0 to 1.005", 0, 1.005f, false},
        {"zoom to 1.02", 0, 1.02f, true},
        {"same again", 0, 1.02f, false},
        {"one pixel to the right", 1, 1.02f, true},
    };
    for (const Step& s : steps) {
        g->clipX[0] = first;
        view->posX = s.posX;
        view->zoom = s.zoom;
        drawDirect(view.get());
        EXPECT_EQ(g->clipX[0] != first, s.refreshed) << s.what;
    }
}

// A driver of the test's own counting the data passes of draws.
namespace passes {
// These counters are shared with the data thread, so they are atomic. run raises inRun during a
// pass and counts pass starts in runs and pass ends in ended.
std::atomic<int> runs{0};
std::atomic<bool> inRun{false};
std::atomic<int> ended{0};
std::atomic<int> slowMs{0};
int run(DD_DATA_TYPE_STRUCT*)
{
    inRun = true;
    ++runs;
    // slowMs stretches a pass so a test can catch one in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(slowMs.load()));
    ++ended;
    inRun = false;
    return 0;
}
} // namespace passes

TEST_F(ViewDraw, ADrawPollsTheSourcesOnlyWithoutTheDataThread)
{
    ViewPtr view = makeView(0, 0, 64, 64);
    DD_DATA_TYPE_STRUCT* source = addSource(view.get(), INTERNAL_DATA);
    bind(view.get());
    // Run is set again after the start, so the counting driver is in place whatever the start
    // assigned.
    source->Run = passes::run;
    passes::slowMs = 0;
    ASSERT_EQ(pxViewStart(view.get()), 0);
    source->Run = passes::run;
    const int before = passes::runs;
    // An unanimated start has no data thread, so each draw of the running view makes one pass
    // itself.
    drawDirect(view.get());
    drawDirect(view.get());
    EXPECT_EQ(passes::runs, before + 2);
    ASSERT_EQ(pxViewStop(view.get()), 0);
    drawDirect(view.get());
    EXPECT_EQ(passes::runs, before + 2) << "a stopped view makes no pass";
}

TEST_F(ViewDraw, ADrawWaitsForTheThreadsPass)
{
    ViewPtr view = makeView(0, 0, 64, 64);
    DD_DATA_TYPE_STRUCT* source = addSource(view.get(), INTERNAL_DATA);
    bind(view.get());
    source->Run = passes::run;
    // Each pass of the animated start's thread lasts 100 ms.
    passes::slowMs = 100;
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    bool caught = false;
    // The loop polls every millisecond, up to 2000 times, until it sees a pass running. It then
    // draws 20 ms into that pass.
    for (int i = 0; i < 2000 && !caught; ++i) {
        if (passes::inRun) {
            // Well inside the 100 ms pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int endedBefore = passes::ended;
            drawDirect(view.get());
            EXPECT_GT(passes::ended, endedBefore) << "the draw began only after the pass ended";
            caught = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(caught);
    // Short passes again, so the stop does not wait on a long one.
    passes::slowMs = 0;
    EXPECT_EQ(pxViewStop(view.get()), 0);
}

TEST_F(ViewDraw, TexturePathShowsWhatTheDirectPathDraws)
{
    ViewPtr view = makeView(0, 0, 64, 48, kBlue);
    append(view.get(), filledRect(10, 10, 30, 20, kGreen));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    // The view is drawn at (20, 30). Pixel (40, 45) is (20, 15) inside the view, which lies within
    // the rectangle at 10..30 by 10..20.
    view->posX = 20;
    view->posY = 30;
    // The caller's frame around the view stays: the texture is rendered off
    // screen.
    clear(kRed);
    EXPECT_EQ(view->texture, 0u);
    EXPECT_EQ(view->dirty, 0) << "never started";
    EXPECT_EQ(pxViewDrawPlane(view.get(), PX_PLANE_TEXTURE), 0) << "a view without texture renders one";
    expectNoGlError("texture path");
    EXPECT_NE(view->texture, 0u) << "the first texture draw makes the texture";
    EXPECT_TRUE(near(gl.pixel(5, 5), kRed)) << str(gl.pixel(5, 5));
    EXPECT_TRUE(near(gl.pixel(20 + 20, 30 + 15), kGreen)) << str(gl.pixel(40, 45));
    // (25, 35) is inside the view but outside the element. Background is off, so the texture is
    // clear there and the red frame shows.
    EXPECT_TRUE(near(gl.pixel(20 + 5, 30 + 5), kRed)) << "clear texels blend to nothing";
    const std::vector<uint8_t> textured = gl.readPixels();

    clear(kRed);
    drawDirect(view.get());
    const std::vector<uint8_t> direct = gl.readPixels();
    // Away from the element's edges the two paths agree; along them the
    // texture's filtering and its viewport, one texel short each way as
    // views have it, may differ.
    auto nearEdge = [](int x, int y) {
        // nearEdge is true in a band 2 pixels wide on either side of the rectangle's edges, in
        // screen pixels shifted by the view position. Only pixels outside this band are compared.
        const bool inX = x >= 20 + 10 - 2 && x < 20 + 30 + 2, inY = y >= 30 + 10 - 2 && y < 30 + 20 + 2;
        const bool deepX = x >= 20 + 10 + 2 && x < 20 + 30 - 2, deepY = y >= 30 + 10 + 2 && y < 30 + 20 - 2;
        return inX && inY && !(deepX && deepY);
    };
    int differing = 0;
    for (int y = 0; y < gl.height(); ++y)
        for (int x = 0; x < gl.width(); ++x) {
            // Pixels are 4 bytes each in rows of gl.width(). Only red and green are compared, with
            // a tolerance of 8.
            const size_t i = (size_t(y) * size_t(gl.width()) + size_t(x)) * 4;
            if (!nearEdge(x, y))
                differing += std::abs(int(direct[i]) - int(textured[i])) > 8 ||
                             std::abs(int(direct[i + 1]) - int(textured[i + 1])) > 8;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(ViewDraw, TextureIsRenderedAgainOnlyWhenAsked)
{
    ViewPtr view = makeView(0, 0, 64, 64);
    ELEMENT_STRUCT* rect = append(view.get(), filledRect(0, 0, 20, 20, kGreen));
    bind(view.get());
    pxSetBackgroundMode(view.get(), 0);
    // A started view is dirty. The cached texture draw renders it once and clears dirty.
    ASSERT_EQ(pxViewStart(view.get()), 0);
    EXPECT_EQ(view->dirty, 1) << "every start asks for a render";
    EXPECT_EQ(pxViewDrawPlane(view.get(), PX_PLANE_TEXTURE), 0);
    EXPECT_EQ(view->dirty, 0);
    auto recolour = [&](const Rgb& c) {
        auto* record = static_cast<RECT_STRUCT*>(rect->typeRecord);
        record->fillColor[0] = c.r;
        record->fillColor[1] = c.g;
        record->fillColor[2] = c.b;
        rectSetAttr(rect);
    };
    // recolour writes the new fill into the rectangle's record, and rectSetAttr applies it. Only a
    // new render shows the change.
    recolour(kRed);
    clear();
    EXPECT_EQ(pxViewDrawPlane(view.get(), PX_PLANE_TEXTURE), 0);
    EXPECT_TRUE(near(gl.pixel(5, 5), kGreen)) << "cached: not traversed again";
    clear();
    EXPECT_EQ(pxViewDrawPlane(view.get(), PX_PLANE_RENDER_TEXTURE), 0);
    EXPECT_TRUE(near(gl.pixel(5, 5), kRed)) << "mode 1 renders again";
    expectNoGlError("texture renders");
}

// The render texture is a name of the context it was made in: another
// context may hold an unrelated texture under that name. Here a view drawn
// through its texture in the first context, and another context, current,
// holding a red texture under the render texture's name.
class ForeignContext : public ViewDraw
{
protected:
    void SetUp() override
    {
        // SetUp renders the view's texture in the first context and keeps its name. It then makes
        // a second context, which becomes current, and creates a red 4 x 4 texture there under the
        // same name.
        ViewDraw::SetUp();
        view = makeView(0, 0, 64, 48, kBlue);
        append(view.get(), filledRect(10, 10, 30, 20, kGreen));
        bind(view.get());
        pxSetBackgroundMode(view.get(), 0);
        ASSERT_EQ(pxViewDrawPlane(view.get(), PX_PLANE_RENDER_TEXTURE), 0);
        name = view->texture;
        ASSERT_NE(name, 0u);
        other = std::make_unique<testgl::Context>(128, 128);
        ASSERT_TRUE(other->valid());
        ASSERT_EQ(textureNamed(name, kRedTexel), name);
        // Level 2 turns on the lines these tests expect. takeLog empties the log so each test sees
        // only its own lines.
        setLogLevel(2);
        modeltest::takeLog();
    }
    void TearDown() override
    {
        // The view is freed while the other context is still alive, then the other context is
        // destroyed, and finally the first context is made current again.
        setLogLevel(1);
        view.reset();
        other.reset();
        gl.makeCurrent();
    }
    // For example, for a name of 1, leftLine("pxViewFree") gives "pxViewFree: render texture 1
    // belongs to another GL context and is left there" with a newline.
    std::string leftLine(const char* function) const
    {
        return std::string(function) + ": render texture " + std::to_string(name) +
               " belongs to another GL context and is left there\n";
    }

    static constexpr testgl::Rgba kRedTexel{255, 0, 0, 255};
    ViewPtr view;
    GLuint name = 0;
    std::unique_ptr<testgl::Context> other;
};

// A texture path draw there makes the view a texture of its own and leaves
// the other one as it was; the first context's texture is kept for the
// view's return there.
TEST_F(ForeignContext, TextureDrawMakesTheViewATextureOfItsOwn)
{
    other->usePixelProjection();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view->posX = 20;
    view->posY = 30;
    // Drawing in the other context at (20, 30) must not write to that context's red texture, even
    // though it has the view's recorded name.
    EXPECT_EQ(pxViewDrawPlane(view.get(), PX_PLANE_TEXTURE), 0);
    expectNoGlError("texture path in another context");
    EXPECT_EQ(modeltest::takeLog(), "") << "nothing is left behind";
    EXPECT_TRUE(allTexels(other->readTexture(name), kRedTexel)) << "the other context's texture is untouched";
    EXPECT_NE(view->texture, name);
    EXPECT_TRUE(near(other->pixel(20 + 20, 30 + 15), kGreen)) << str(other->pixel(40, 45));
    // The free deletes the texture the view made in this context. The red texture under name
    // stays.
    EXPECT_EQ(pxViewFree(view.release()), 0) << "the view's texture of this context";
    EXPECT_TRUE(allTexels(other->readTexture(name), kRedTexel));
}

// Live textures among the first names of the current context.
int liveTextures()
{
    // liveTextures counts the names 1 to 511 that the current context accepts as textures. An
    // equal count in every round shows no texture is leaked or made anew.
    int live = 0;
    for (GLuint n = 1; n < 512; ++n)
        live += glIsTexture(n) ? 1 : 0;
    return live;
}

// A view drawn through its texture in two contexts in turn keeps one
// texture in each, finds it again at every return (re-rendered, since the
// view may have changed meanwhile), and at its free deletes the one of the
// context current and leaves the other's there, saying so.
TEST_F(ForeignContext, DrawsInTurnKeepOneTextureInEachContext)
{
    // drawIn makes a context current, recolours the view's first element and draws through the
    // cached texture path, which must still re-render. It returns the texture name the view used.
    // Pixel (20, 15) lies inside the rectangle because the view is at its own origin.
    const auto drawIn = [&](testgl::Context& context, const Rgb& fill) {
        context.makeCurrent();
        context.usePixelProjection();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        auto* record = static_cast<RECT_STRUCT*>(view->elements->typeRecord);
        record->fillColor[0] = fill.r;
        record->fillColor[1] = fill.g;
        record->fillColor[2] = fill.b;
        rectSetAttr(view->elements);
        EXPECT_EQ(pxViewDrawPlane(view.get(), PX_PLANE_TEXTURE), 0);
        expectNoGlError("texture path");
        EXPECT_TRUE(near(context.pixel(20, 15), fill)) << str(context.pixel(20, 15));
        return view->texture;
    };
    const GLuint otherName = drawIn(*other, kGreen);
    ASSERT_NE(otherName, 0u);
    ASSERT_NE(otherName, name) << "the other context hands out its next name";
    const int liveOther = liveTextures();
    EXPECT_EQ(drawIn(gl, kWhite), name) << "back in the first context";
    const int liveFirst = liveTextures();
    for (int round = 0; round < 20; ++round) {
        const Rgb fill = round % 2 ? kGreen : kWhite;
        EXPECT_EQ(drawIn(*other, fill), otherName) << "round " << round;
        EXPECT_EQ(liveTextures(), liveOther) << "round " << round;
        EXPECT_EQ(drawIn(gl, fill), name) << "round " << round;
        EXPECT_EQ(liveTextures(), liveFirst) << "round " << round;
    }
    // One texture is kept for each context the view was drawn in.
    EXPECT_EQ(view->renderTextures.size(), 2u);
    EXPECT_EQ(modeltest::takeLog(), "");

    // The free runs in the first context, so it deletes that context's texture and logs only the
    // other one.
    EXPECT_EQ(pxViewFree(view.release()), 0);
    EXPECT_FALSE(glIsTexture(name)) << "the first context's texture, deleted there";
    EXPECT_EQ(modeltest::takeLog(), "pxViewFree: render texture " + std::to_string(otherName) +
                                        " belongs to another GL context and is left there\n");
    other->makeCurrent();
    EXPECT_TRUE(glIsTexture(otherName)) << "left for the other context's end";
    EXPECT_TRUE(allTexels(other->readTexture(name), kRedTexel)) << "the texture of the same name, untouched";
}

// A free there deletes nothing: the texture under the same name stays, and
// the line says why.
TEST_F(ForeignContext, FreeLeavesTheOtherContextsTexture)
{
    EXPECT_EQ(pxViewFree(view.release()), 0);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_TRUE(allTexels(other->readTexture(name), kRedTexel));
    EXPECT_EQ(modeltest::takeLog(), leftLine("pxViewFree"));
}

TEST_F(ViewDraw, WindowPathPlacesTheHeaderOriginAtThePosition)
{
    ViewPtr view = makeView(10, 10, 40, 40);
    append(view.get(), filledRect(10, 10, 20, 20, kGreen));
    bind(view.get());
    WINDOW_STRUCT* window = pxWindowCreate();
    ASSERT_EQ(pxWindowInit(window, 128, 128), 0);
    // The window path stores x in posX and the zoom in the window parameters. The element's
    // lower-left corner, at the header origin (10, 10), lands at (30, 40), and its 10 units become
    // 20 pixels.
    EXPECT_EQ(pxViewDraw(window, view.get(), 30.0f, 40.0f, 2.0f), 0);
    expectNoGlError("window path");
    EXPECT_EQ(view->posX, 30);
    EXPECT_EQ(window->param.zoom, 2.0f);
    // The window's viewport is one pixel short: 127 pixels show 128 units.
    const testgl::Box b = ink();
    EXPECT_NEAR(b.x0, 30, 1);
    EXPECT_NEAR(b.y0, 40, 1);
    EXPECT_NEAR(b.x1 - b.x0, 20, 1);
    EXPECT_EQ(pxWindowClear(window, view.get()), 0);
    // Clearing the window without a view answers -1.
    EXPECT_EQ(pxWindowClear(window, nullptr), -1);
    pxFree(window);
}

TEST_F(ViewDraw, DrawWindowUsesTheCallersProjectionAsItIs)
{
    ViewPtr view = makeView(50, 50, 40, 40);
    append(view.get(), filledRect(60, 60, 70, 70, kGreen));
    bind(view.get());
    // The view at (50, 50) draws its element at 60..70 without any added translation or zoom. No
    // background is drawn even though it was never switched off.
    EXPECT_EQ(pxViewDrawWindow(view.get()), 0);
    expectNoGlError("caller's state");
    expectBox(ink(), box(60, 60, 70, 70), "no translation, no zoom, no background");
}

// The class as the instrument page uses it: started animated, background
// off, each paint fitting the view into the widget and drawing it.
TEST_F(ViewDraw, ClassDrawsAsTheInstrumentPageDoes)
{
    ViewPtr view = makeView(0, 0, 400, 200, kBlue);
    append(view.get(), filledRect(100, 50, 200, 150, kGreen));
    addVariable(addSource(view.get(), INTERNAL_DATA), "N1", PX_VALUE_DOUBLE);
    bind(view.get());
    Plexa2D::PlexaViewImpl panel;
    panel.useView(view.release());
    ASSERT_TRUE(panel.startView(true));
    panel.setBackgroundMode(false);
    for (int paint = 0; paint < 3; ++paint) {
        // Each paint first sets a variable, as the running page does before it draws.
        EXPECT_TRUE(panel.setVar("N1", double(paint)));
        clear(kRed);
        glPushMatrix();
        // The scale is min(128 / 400, 128 / 200) = 0.32. The element's 100..200 by 50..150 becomes
        // 32..64 by 16..48. Pushing and popping the matrix keeps the scale from piling up over the
        // paints.
        const double scale = std::min(128.0 / panel.width(), 128.0 / panel.height());
        glScaled(scale, scale, 1.0);
        EXPECT_TRUE(panel.draw(true));
        glPopMatrix();
        expectNoGlError("class draw");
        // 400 x 200 units into 128 pixels: 0.32 pixels a unit.
        expectBox(ink(kRed), box(32, 16, 64, 48), "the element, scaled to fit, no background");
    }
    EXPECT_TRUE(panel.stopView());
}

TEST_F(ViewDraw, ClassRendersTheTextureForForcedFramesOnly)
{
    ViewPtr view = makeView(0, 0, 64, 64);
    DD_DATA_TYPE_STRUCT* source = addSource(view.get(), INTERNAL_DATA);
    bind(view.get());
    Plexa2D::PlexaViewImpl panel;
    panel.useView(view.release());
    passes::slowMs = 0;
    // Without the thread every traversal makes one data pass: the passes
    // count the renders.
    auto passesOf = [&](bool force) {
        source->Run = passes::run;
        const int before = passes::runs;
        EXPECT_TRUE(panel.draw(force));
        return passes::runs - before;
    };
    ASSERT_TRUE(panel.startView(false));
    panel.setRenderMode(Plexa2D::RENDER_TEXTURE);
    std::vector<int> renders;
    for (int i = 0; i < 6; ++i)
        renders.push_back(passesOf(false));
    EXPECT_EQ(renders, (std::vector<int>{1, 1, 1, 1, 0, 0})) << "four draws after a start, then the cache";
    EXPECT_EQ(passesOf(true), 1) << "a forced draw renders";
    panel.setRenderMode(Plexa2D::RENDER_DIRECT);
    EXPECT_EQ(passesOf(false), 1);
    EXPECT_EQ(passesOf(true), 1);
    // forceFrames starts at 3 after the start, and each of the nine draws lowers it by one.
    EXPECT_EQ(panel.forceFrames(), 3 - 9) << "every draw counts down";
    expectNoGlError("texture renders of the class");
}

TEST_F(ViewDraw, CheckErrorPrintsAndClearsPendingErrors)
{
    // The unknown capability leaves GL_INVALID_ENUM pending. checkError prints it with its prefix,
    // returns 0 and leaves no error behind.
    glEnable(0x1234); // no such capability
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkError(), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("[elementsRun:39]  ", 0), 0u) << printed;
    EXPECT_NE(printed.find("failed with error invalid enumerant"), std::string::npos) << printed;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
