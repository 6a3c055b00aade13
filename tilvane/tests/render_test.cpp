// The map drawn under Xvfb: the globe disc and its grid, tiles where the
// projection puts them (also across the date line and from a coarser tile
// while the finer ones are missing), whether tiles are on screen, tiles
// fetched from a loopback server, the brightness, and the GL state left as
// it was found.
#include "MapRenderFixture.h"

#include "OpenGL/MatrixStack.h"

#include <chrono>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

using namespace tilvanetest;
using namespace Tilvane;
using testgl::Rgba;

namespace {

// Draws TilvaneMap through the MapRender fixture and reads the window's pixels back. look aims the
// view, frame and settle draw, and checkTiles compares pixels at projected places with a colour
// derived from latitude and longitude, returning how many it compared. Tiles come from directories
// filled by writeLevel or writeTile, or from a loopback TileServer whose requests are checked
// against visibleTiles. The last test sets non-default GL state and a matrix, renders, and expects
// both unchanged.
TEST_F(MapRender, WithoutTilesALightDiscWithAGridFillsTheGlobeAndNothingElse)
{
    map.setTileDirectory(tiles.path().string().c_str());
    look(48.0, 11.0, 2.5e7);
    settle();

    // The globe's radius in pixels is the Earth's radius over the viewing range, times the window
    // size.
    const double radius = kEarthRadius / 2.5e7 * kSize;  // pixels
    const Rgba disc{219, 227, 235, 255};
    int inDisc = 0, discColoured = 0, gridColoured = 0;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            const double r = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
            const Rgba p = gl.pixel(x, y);
            // A ring within 1.5 px of the rim is skipped, because its pixels blend disc and black.
            if (r > radius + 1.5) {
                ASSERT_EQ(p, kBlack) << x << "," << y;
            } else if (r < radius - 1.5) {
                ++inDisc;
                ASSERT_NE(p, kBlack) << x << "," << y;
                // Within 2 of the disc colour counts as disc and over 10 as grid. Pixels in
                // between count as neither.
                discColoured += testgl::rgbaDistance(p, disc) <= 2;
                gridColoured += testgl::rgbaDistance(p, disc) > 10;
            }
        }
    EXPECT_GT(discColoured, inDisc / 2);
    EXPECT_GT(gridColoured, 200);  // the lines of the grid
    EXPECT_EQ(map.nrLoadingTiles(), 0);
}

// A frame with nothing changed keeps the tiles and grid laid for the one
// before it and draws exactly the same; a moved view is laid anew.
TEST_F(MapRender, AFrameWithNothingChangedDrawsWhatTheOneBeforeDid)
{
    map.setTileDirectory(tiles.path().string().c_str());
    expectFramesKeptUntilTheViewMoves();
}

TEST_F(MapRender, AFrameWithNothingChangedDrawsTheSameTiles)
{
    writeLevel(3);
    map.setTileDirectory(tiles.path().string().c_str());
    expectFramesKeptUntilTheViewMoves();
    look(20.0, -40.0, 3.0e6);
    settle();
    // After the view moves, level-3 tiles are laid out anew and still land in place.
    EXPECT_GT(checkTiles(3, [](double lat, double lon) { return rgbaOf(tileColour(tileAt(lat, lon, 3))); }), 500);
}

TEST_F(MapRender, TilesLieWhereTheProjectionPutsTheirPositions)
{
    writeLevel(3);
    map.setTileDirectory(tiles.path().string().c_str());
    look(48.0, 11.0, 3.0e6);
    // Zoom 3 is required so that the level-3 tiles written are the ones drawn.
    ASSERT_EQ(zoomForView(view), 3);
    frame();
    // The first frame returns before tiles load, leaving loads pending.
    EXPECT_GT(map.nrLoadingTiles(), 0);
    settle();
    const int compared = checkTiles(3, [](double lat, double lon) { return rgbaOf(tileColour(tileAt(lat, lon, 3))); });
    EXPECT_GT(compared, 500);
}

TEST_F(MapRender, AcrossTheDateLineBothSidesShowTheirTiles)
{
    writeLevel(4);
    map.setTileDirectory(tiles.path().string().c_str());
    look(5.0, 179.8, 2.0e6);
    ASSERT_EQ(zoomForView(view), 4);
    settle();
    std::set<int> columns;
    const int compared = checkTiles(4, [&columns](double lat, double lon) {
        const TileKey key = tileAt(lat, lon, 4);
        columns.insert(key.x);
        return rgbaOf(tileColour(key));
    });
    EXPECT_GT(compared, 500);
    // At zoom 4 there are 16 columns. Columns 15 and 0 are the easternmost and westernmost, on
    // either side of 180°.
    EXPECT_TRUE(columns.count(15) && columns.count(0));
}

TEST_F(MapRender, MissingTilesAreDrawnFromTheNearestCoarserTile)
{
    // Only level 1, each tile in four quarters: the quarters are the
    // level-2 tiles, so the right quarter must land under each place.
    const QColor quarters[4][4] = {
        {Qt::red, Qt::green, Qt::blue, Qt::yellow},
        {Qt::cyan, Qt::magenta, Qt::darkRed, Qt::darkGreen},
        {Qt::darkBlue, Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow},
        {Qt::gray, Qt::white, QColor(255, 128, 0), QColor(128, 0, 255)},
    };
    // quarters[y * 2 + x] holds the four colours of level-1 tile (x, y).
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            writeTile(tiles.path(), {1, x, y}, quarters[y * 2 + x]);
    map.setTileDirectory(tiles.path().string().c_str());
    look(0.0, 0.0, 3.0e6);  // the four tiles meet in the centre
    ASSERT_GT(zoomForView(view), 2);
    settle();
    const int compared = checkTiles(2, [&quarters](double lat, double lon) {
        const TileKey fine = tileAt(lat, lon, 2);
        // Fine tile (3, 1) maps to level-1 tile 0 * 2 + 1 = 1 and quarter (1 % 2) * 2 + 3 % 2 = 3,
        // which is darkGreen.
        return rgbaOf(quarters[(fine.y / 2) * 2 + fine.x / 2][(fine.y % 2) * 2 + fine.x % 2]);
    });
    EXPECT_GT(compared, 300);
}

TEST_F(MapRender, TilesAreOnScreenOnlyWhereAPartOfOneLiesInTheWindow)
{
    writeLevel(3);
    map.setTileDirectory(tiles.path().string().c_str());
    const struct {
        const char* where;
        double latitude;
        double range;
        bool onScreen;
    } cases[] = {
        // The tiles next to the view reach up to the web map's last latitude,
        // just out of the window.
        {"near the pole", 89.5, 1.0e5, false},
        {"over Europe", 48.0, 3.0e6, true},
        {"near the pole again", 89.5, 1.0e5, false},
    };
    // The pole case repeats after Europe, to show that tilesOnScreen drops back to false.
    for (const auto& c : cases) {
        look(c.latitude, 11.0, c.range);
        settle();
        EXPECT_EQ(map.tilesOnScreen(), c.onScreen) << c.where;
    }
}

TEST_F(MapRender, TilesComeFromTheServerOnlyForTheView)
{
    testfs::TempDir served("tilvane_served");
    // All 64 level-3 tiles are served, so only the map's own choice limits the requests.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            writeTile(served.path(), {3, x, y}, tileColour({3, x, y}));
    TileServer server(served.path());
    ASSERT_TRUE(server.started());
    map.setTileDirectory(tiles.path().string().c_str());
    map.setTileServer(server.address().c_str());
    look(48.0, 11.0, 3.0e6);
    settle();
    checkTiles(3, [](double lat, double lon) { return rgbaOf(tileColour(tileAt(lat, lon, 3))); });

    int zoom = 3;
    std::set<std::string> visible;
    for (const ViewTile& t : visibleTiles(view, zoom, 160))
        visible.insert("/3/" + std::to_string(t.key.x) + "/" + std::to_string(t.key.y) + ".png");
    std::set<std::string> asked;
    for (const std::string& request : server.requests()) {
        // Takes the path between the four-character method prefix, such as "GET ", and the next
        // space.
        const std::string path = request.substr(4, request.find(' ', 4) - 4);
        EXPECT_TRUE(visible.count(path)) << request;
        // Every request must be for a visible tile and occur once, and every visible tile must be
        // requested.
        EXPECT_TRUE(asked.insert(path).second) << "twice: " << request;
    }
    EXPECT_EQ(asked, visible);
}

TEST_F(MapRender, BrightnessScalesTheMapColours)
{
    writeLevel(3);
    map.setTileDirectory(tiles.path().string().c_str());
    map.setBrightness(0.5);
    look(48.0, 11.0, 3.0e6);
    settle();
    checkTiles(3, [](double lat, double lon) {
        const QColor c = tileColour(tileAt(lat, lon, 3));
        // Each channel is halved and rounded. For example, 255 becomes lround(127.5) = 128.
        return Rgba{uint8_t(std::lround(c.red() * 0.5)), uint8_t(std::lround(c.green() * 0.5)),
                    uint8_t(std::lround(c.blue() * 0.5)), 255};
    }, 2);
}

// A snapshot of six enable flags, twelve integer queries and the line width, compared field by
// field.
struct GlState {
    GLboolean enabled[6];
    GLint values[12];
    GLfloat lineWidth;
    bool operator==(const GlState& o) const
    {
        return std::equal(enabled, enabled + 6, o.enabled) && std::equal(values, values + 12, o.values)
               && lineWidth == o.lineWidth;
    }
};

GlState glState()
{
    GlState s{};
    const GLenum caps[6] = {GL_BLEND, GL_LINE_SMOOTH, GL_PRIMITIVE_RESTART, GL_DEPTH_TEST, GL_CULL_FACE,
                            GL_POLYGON_STIPPLE};
    for (int i = 0; i < 6; ++i)
        s.enabled[i] = glIsEnabled(caps[i]);
    const GLenum values[12] = {GL_BLEND_SRC_RGB,       GL_BLEND_DST_RGB,         GL_BLEND_SRC_ALPHA,
                               GL_BLEND_DST_ALPHA,     GL_CURRENT_PROGRAM,       GL_VERTEX_ARRAY_BINDING,
                               GL_ARRAY_BUFFER_BINDING, GL_ACTIVE_TEXTURE,       GL_TEXTURE_BINDING_2D,
                               GL_PRIMITIVE_RESTART_INDEX, GL_UNPACK_ALIGNMENT, GL_FRAMEBUFFER_BINDING};
    for (int i = 0; i < 12; ++i)
        glGetIntegerv(values[i], &s.values[i]);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    return s;
}

TEST_F(MapRender, TheGlStateAndTheMatrixStackAreLeftAsTheyWere)
{
    writeLevel(3);
    map.setTileDirectory(tiles.path().string().c_str());
    look(48.0, 11.0, 3.0e6);

    // Each binding, blend factor, restart index, cull flag, width, alignment and matrix is set
    // away from its default. A render that resets state to defaults, instead of restoring it, then
    // fails the comparison.
    GLuint vertexArray = 0, buffer = 0, texture = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Unit 1 is left active while the texture sits on unit 0, so a render that leaves the wrong
    // unit active is detected.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_COLOR, GL_SRC_ALPHA);
    glEnable(GL_PRIMITIVE_RESTART);
    glPrimitiveRestartIndex(7);
    glEnable(GL_CULL_FACE);
    glLineWidth(2.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    ZOLT::Math::Matrix4<float> matrix = ZOLT::Math::Matrix4<float>::identity();
    matrix(0, 3) = 0.25f;
    matrix(1, 1) = 3.0f;
    ZOLT::OpenGL::MatrixSet(matrix);

    const GlState before = glState();
    for (int i = 0; i < 20; ++i) {  // tiles are uploaded during these frames
        map.render();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(glState() == before);
    EXPECT_TRUE(ZOLT::OpenGL::MatrixGet() == matrix);
    // Any GL error raised during the frames also fails the test.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
