// Terrain shading drawn under Xvfb over a synthetic ridge (the terrain
// tests' DTED writer): the flank facing the light lighter and the other
// darker, on map tiles and on the bare globe, level ground as bright as
// unshaded, the light and the brightness acting on the next frame; shading
// off, no terrain directory, or none under the view, give the unshaded
// picture to the pixel; a tile is unshaded until its relief has come; a
// damaged terrain file is said once and the map still draws; relief alone
// puts no tiles on screen (nothing to credit); the GL state, texture units
// included, is left as found.
#include "MapRenderFixture.h"

#include "DtedWriter.h"
#include "OpenGL/MatrixStack.h"
#include "TerrainRelief.h"
#include "TileGrid.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tilvanetest;
using namespace Tilvane;

namespace {

// The ridge of the DTED writer, through 12.5 degrees east.
constexpr double kLatitude = 48.52;  // off the grid lines of the view
constexpr double kLongitude = 12.5;
constexpr double kRange = 30000.0;
constexpr double kWestFlank = 12.475;
constexpr double kEastFlank = 12.525;
constexpr double kWestLevel = 12.415;
constexpr double kEastLevel = 12.585;
const Rgba kGrey{128, 128, 128, 255};
const Rgba kDisc{219, 227, 235, 255};

std::string ridgeBytes(int latitude, int longitude)
{
    return terraintest::dtedBytes(terraintest::ridgeDtedGrid(latitude, longitude));
}

class Shading : public MapRender {
protected:
    void SetUp() override
    {
        MapRender::SetUp();
        ASSERT_TRUE(terraintest::writeFile((terrain.path() / "N48E012.DT1").string(), ridgeBytes(48, 12)));
        look(kLatitude, kLongitude, kRange);
        ASSERT_GE(zoomForView(view), kMinReliefZoom);
    }

    // Grey map tiles under the whole view.
    void writeGreyTiles()
    {
        int zoom = zoomForView(view);
        for (const ViewTile& t : visibleTiles(view, zoom, 160))
            writeTile(tiles.path(), t.key, QColor(kGrey.r, kGrey.g, kGrey.b));
    }

    // The mean brightness (0..255) of the pixels around a place.
    double brightnessAt(double lon)
    {
        double x = 0, y = 0;
        EXPECT_TRUE(view.toWindow(kLatitude, lon, x, y));
        double sum = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const Rgba p = gl.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
                sum += (p.r + p.g + p.b) / 3.0;
            }
        return sum / 9;
    }

    // The lit flank, the flank away from the light and level ground against
    // the unshaded brightness.
    void expectLitFrom(bool west, double unshaded, const char* what)
    {
        const double lit = brightnessAt(west ? kWestFlank : kEastFlank);
        const double away = brightnessAt(west ? kEastFlank : kWestFlank);
        EXPECT_GT(lit, unshaded + 8) << what;
        EXPECT_LT(away, unshaded - 20) << what;
        EXPECT_NEAR(brightnessAt(kWestLevel), unshaded, 2.0) << what;
        EXPECT_NEAR(brightnessAt(kEastLevel), unshaded, 2.0) << what;
    }

    testfs::TempDir terrain{"tilvane_terrain"};
};

TEST_F(Shading, SlopesFacingTheLightAreLighterAndLightAndBrightnessActOnTheNextFrame)
{
    const struct {
        const char* what;
        bool tiles;
        double unshaded;
    } cases[] = {{"on map tiles", true, 128.0}, {"on the bare globe", false, (219.0 + 227.0 + 235.0) / 3.0}};
    for (const auto& c : cases) {
        TilvaneMap shaded;
        aim(shaded, kLatitude, kLongitude, kRange);
        if (c.tiles) {
            writeGreyTiles();
            shaded.setTileDirectory(tiles.path().string().c_str());
        }
        shaded.setTerrainPath(terrain.path().string().c_str());
        shaded.setShading(true);
        // Travelling east and down: from the west.
        shaded.setLightDirection(1.0, 0.0, -1.0);
        settle(shaded);
        expectLitFrom(true, c.unshaded, c.what);
        shaded.setLightDirection(-1.0, 0.0, -1.0);
        frame(shaded);
        expectLitFrom(false, c.unshaded, c.what);
        // From the north-west, as the map widget lights it.
        shaded.setLightDirection(1.0, -1.0, -1.0);
        frame(shaded);
        EXPECT_GT(brightnessAt(kWestFlank), brightnessAt(kEastFlank) + 20) << c.what;
        EXPECT_NEAR(brightnessAt(kWestLevel), c.unshaded, 2.0) << c.what;
        // The brightness scales the shaded map too, from the next frame on.
        shaded.setBrightness(0.5);
        frame(shaded);
        EXPECT_NEAR(brightnessAt(kWestLevel), c.unshaded / 2, 2.0) << c.what;
        EXPECT_GT(brightnessAt(kWestFlank), brightnessAt(kEastFlank) + 10) << c.what;
    }
}

TEST_F(Shading, OffOrWithoutTerrainUnderTheViewTheMapIsDrawnUnshadedToThePixel)
{
    testfs::TempDir empty("tilvane_no_terrain");
    testfs::TempDir elsewhere("tilvane_far_terrain");
    ASSERT_TRUE(terraintest::writeFile((elsewhere.path() / "N10E020.DT1").string(), ridgeBytes(10, 20)));
    const std::string ridge = terrain.path().string();
    const std::string missing = (empty.path() / "none").string();
    const struct {
        const char* what;
        std::string terrainPath;
        bool shading;
    } setups[] = {
        {"shading off", ridge, false},
        {"no terrain directory", "", true},
        {"a terrain directory that does not exist", missing, true},
        {"an empty terrain directory", empty.path().string(), true},
        {"terrain elsewhere only", elsewhere.path().string(), true},
    };
    for (const bool withTiles : {true, false}) {
        if (withTiles)
            writeGreyTiles();
        // The picture as the map draws it without any terrain.
        TilvaneMap plain;
        aim(plain, kLatitude, kLongitude, kRange);
        if (withTiles)
            plain.setTileDirectory(tiles.path().string().c_str());
        settle(plain);
        const std::vector<uint8_t> reference = gl.readPixels();
        if (withTiles)
            ASSERT_EQ(gl.countPixels(kGrey, 0), kSize * kSize) << "grey tiles everywhere";
        else
            ASSERT_GT(gl.countPixels(kDisc, 0), kSize * kSize / 2) << "the bare globe";

        for (const auto& setup : setups) {
            TilvaneMap map;
            aim(map, kLatitude, kLongitude, kRange);
            if (withTiles)
                map.setTileDirectory(tiles.path().string().c_str());
            map.setTerrainPath(setup.terrainPath.c_str());
            map.setShading(setup.shading);
            settle(map);
            EXPECT_TRUE(gl.readPixels() == reference) << setup.what << (withTiles ? " on tiles" : " on the globe");
        }
    }
}

TEST_F(Shading, ReliefWithoutTilesPutsNoTilesOnScreenAndOneTileDoes)
{
    // A first start: terrain, an empty tile directory, the view zoomed in.
    TilvaneMap fresh;
    aim(fresh, kLatitude, kLongitude, kRange);
    fresh.setTileDirectory(tiles.path().string().c_str());
    fresh.setTerrainPath(terrain.path().string().c_str());
    fresh.setShading(true);
    settle(fresh);
    ASSERT_GT(brightnessAt(kWestFlank), brightnessAt(kEastFlank) + 20) << "the relief is drawn";
    EXPECT_FALSE(fresh.tilesOnScreen()) << "no map data to credit";

    // One tile of the view's zoom under the centre.
    int zoom = zoomForView(view);
    writeTile(tiles.path(), tileAt(kLatitude, kLongitude, zoom), QColor(kGrey.r, kGrey.g, kGrey.b));
    TilvaneMap oneTile;
    aim(oneTile, kLatitude, kLongitude, kRange);
    oneTile.setTileDirectory(tiles.path().string().c_str());
    oneTile.setTerrainPath(terrain.path().string().c_str());
    oneTile.setShading(true);
    settle(oneTile);
    EXPECT_TRUE(oneTile.tilesOnScreen());
}

TEST_F(Shading, ATileIsDrawnUnshadedUntilItsReliefHasCome)
{
    writeGreyTiles();
    map.setTileDirectory(tiles.path().string().c_str());
    map.setTerrainPath(terrain.path().string().c_str());
    settle();
    ASSERT_EQ(gl.countPixels(kGrey, 0), kSize * kSize);
    // Shading on: the relief is asked for now, and this frame does not wait.
    map.setShading(true);
    frame();
    EXPECT_EQ(gl.countPixels(kGrey, 0), kSize * kSize);
    EXPECT_GT(map.nrLoadingTiles(), 0) << "the relief still to come keeps the caller drawing";
    settle();
    EXPECT_LT(gl.countPixels(kGrey, 0), kSize * kSize * 9 / 10);
    // Off again: at once the plain grey.
    map.setShading(false);
    frame();
    EXPECT_EQ(gl.countPixels(kGrey, 0), kSize * kSize);
}

TEST_F(Shading, ADamagedTerrainFileIsSaidOnceAndTheMapDrawsUnshaded)
{
    // The view spans two squares: a DTED file cut short and a zip that is none.
    testfs::TempDir damaged("tilvane_damaged_terrain");
    const std::string whole = ridgeBytes(48, 12);
    ASSERT_TRUE(terraintest::writeFile((damaged.path() / "N48E012.DT1").string(), whole.substr(0, whole.size() / 2)));
    ASSERT_TRUE(terraintest::writeFile((damaged.path() / "N48E013.SRTMGL3.hgt.zip").string(), "PK\x03\x04 no zip"));
    look(kLatitude, 13.0, kRange);
    writeGreyTiles();
    map.setTileDirectory(tiles.path().string().c_str());
    map.setTerrainPath(damaged.path().string().c_str());
    map.setShading(true);

    testing::internal::CaptureStdout();
    settle();
    for (int i = 0; i < 20; ++i)
        frame();
    const std::string out = testing::internal::GetCapturedStdout();
    auto count = [&out](const std::string& text) {
        int n = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("the terrain of the square 48 12 could not be read"), 1) << out;
    EXPECT_EQ(count("the terrain of the square 48 13 could not be read"), 1) << out;
    EXPECT_EQ(gl.countPixels(kGrey, 0), kSize * kSize);
}

struct UnitState {
    GLint texture1d, texture2d;
    GLboolean enabled1d, enabled2d;
    bool operator==(const UnitState& o) const
    {
        return texture1d == o.texture1d && texture2d == o.texture2d && enabled1d == o.enabled1d &&
               enabled2d == o.enabled2d;
    }
};

std::vector<UnitState> unitStates()
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    std::vector<UnitState> units;
    for (GLenum unit = GL_TEXTURE0; unit <= GL_TEXTURE2; ++unit) {
        glActiveTexture(unit);
        UnitState s{};
        glGetIntegerv(GL_TEXTURE_BINDING_1D, &s.texture1d);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture2d);
        s.enabled1d = glIsEnabled(GL_TEXTURE_1D);
        s.enabled2d = glIsEnabled(GL_TEXTURE_2D);
        units.push_back(s);
    }
    glActiveTexture(static_cast<GLenum>(active));
    return units;
}

TEST_F(Shading, EveryTextureUnitTheTerrainProgramUsesIsLeftAsFound)
{
    writeGreyTiles();
    map.setTileDirectory(tiles.path().string().c_str());
    map.setTerrainPath(terrain.path().string().c_str());
    map.setShading(true);
    settle();
    ASSERT_LT(gl.countPixels(kGrey, 0), kSize * kSize * 9 / 10) << "the relief is drawn";

    GLuint textures[4] = {};
    glGenTextures(4, textures);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_1D, textures[2]);
    glBindTexture(GL_TEXTURE_2D, textures[3]);
    glEnable(GL_TEXTURE_1D);
    glActiveTexture(GL_TEXTURE1);
    ZOLT::Math::Matrix4<float> matrix = ZOLT::Math::Matrix4<float>::identity();
    matrix(1, 3) = -0.5f;
    ZOLT::OpenGL::MatrixSet(matrix);

    const std::vector<UnitState> before = unitStates();
    GLint activeBefore = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeBefore);
    map.render();
    map.render();
    EXPECT_TRUE(unitStates() == before);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, activeBefore);
    EXPECT_TRUE(ZOLT::OpenGL::MatrixGet() == matrix);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(4, textures);
}

} // namespace
