#pragma once
// The map drawn into an offscreen GL context under Xvfb, for the drawing
// tests: a map of kSize pixels a side looking at a place, frames until the
// tiles (and the relief) it asks for have come, and the view with which a
// test finds where a place lies on the picture.
#include <GL/glew.h>

#include "GlTestContext.h"
#include "OrthoView.h"
#include "TileFixture.h"
#include "TilvaneMap.h"

#include "OpenGL/GlHandler.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace tilvanetest {

using testgl::Rgba;

constexpr int kSize = 200;
const Rgba kBlack{0, 0, 0, 255};

inline Rgba rgbaOf(const QColor& c)
{
    return Rgba{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), 255};
}

class MapRender : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        // A new context for every case: the handler builds its programs in it.
        ZOLT::OpenGL::GlHandler::resetForTests();
        ZOLT::OpenGL::GlHandler::instance();
        map.setWindowSize(kSize, kSize);
    }

    void look(double lat, double lon, double range)
    {
        aim(map, lat, lon, range);
        view.setCentre(lat, lon);
        view.setRange(range, range);
        view.setWindow(kSize, kSize);
    }
    static void aim(Tilvane::TilvaneMap& target, double lat, double lon, double range)
    {
        target.setWindowSize(kSize, kSize);
        target.setPosition(lat, lon, 0.0);
        target.setVisibleRange(range, range);
    }

    void frame() { frame(map); }
    void frame(Tilvane::TilvaneMap& target)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.render();
        glFinish();
    }

    // Renders until a frame had every tile it could get and asked for none
    // (bounded: the relief of a few tiles takes seconds under the sanitizers).
    void settle() { settle(map); }
    void settle(Tilvane::TilvaneMap& target)
    {
        for (int i = 0; i < 3000; ++i) {
            frame(target);
            if (target.nrLoadingTiles() == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "tiles still loading";
    }

    // Compares every pixel well inside one tile of level z with the colour
    // `expected` gives for the point under it; returns how many matched.
    template <typename Expected>
    int checkTiles(int z, Expected expected, int tolerance = 3)
    {
        int compared = 0;
        for (int x = 1; x < kSize; x += 6)
            for (int y = 1; y < kSize; y += 6) {
                double lat = 0, lon = 0;
                if (!view.fromWindow(x + 0.5, y + 0.5, lat, lon) || std::fabs(lat) > 84.0)
                    continue;
                const double fx = Tilvane::tileColumn(lon, z) - std::floor(Tilvane::tileColumn(lon, z));
                const double fy = Tilvane::tileRow(lat, z) - std::floor(Tilvane::tileRow(lat, z));
                if (fx < 0.06 || fx > 0.94 || fy < 0.06 || fy > 0.94)
                    continue;
                const Rgba want = expected(lat, lon);
                const Rgba got = gl.pixel(x, y);
                EXPECT_LE(testgl::rgbaDistance(got, want), tolerance)
                    << "at " << x << "," << y << " (" << lat << ", " << lon << "): got " << int(got.r) << ","
                    << int(got.g) << "," << int(got.b) << " want " << int(want.r) << "," << int(want.g) << ","
                    << int(want.b);
                ++compared;
            }
        return compared;
    }

    // Settled frames of one view repeat exactly; another view differs, and
    // coming back draws the first again.
    void expectFramesKeptUntilTheViewMoves()
    {
        look(48.0, 11.0, 3.0e6);
        settle();
        const std::vector<Rgba> first = everyOtherPixel();
        for (int i = 0; i < 2; ++i) {
            frame();
            EXPECT_TRUE(everyOtherPixel() == first) << "frame " << i;
        }
        look(20.0, -40.0, 3.0e6);
        settle();
        EXPECT_FALSE(everyOtherPixel() == first);
        look(48.0, 11.0, 3.0e6);
        settle();
        EXPECT_TRUE(everyOtherPixel() == first);
    }

    std::vector<Rgba> everyOtherPixel()
    {
        std::vector<Rgba> all;
        for (int x = 0; x < kSize; x += 2)
            for (int y = 0; y < kSize; y += 2)
                all.push_back(gl.pixel(x, y));
        return all;
    }

    void writeLevel(int z)
    {
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y)
                writeTile(tiles.path(), {z, x, y}, tileColour({z, x, y}));
    }

    testgl::Context gl{kSize, kSize};
    testfs::TempDir tiles{"tilvane_render"};
    Tilvane::TilvaneMap map;
    Tilvane::OrthoView view;
};

} // namespace tilvanetest
