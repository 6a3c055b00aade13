// The sample terrain as the build writes it, read back by GDAL: a tile for
// every square the sample flights cross, each read with its checksums and
// equal sample for sample to the generator's landscape; the airfield at its
// elevation (also through the SDK's height map); every sample flight above
// the ground GDAL reads, with the flight model as the oracle.
#include "SampleTerrain.h"

#include "FlightPlan.h"
#include "FrameEncoder.h"
#include "Geodetic/HeightMap.h"
#include "TerrainPeers.h"
#include "TestCommand.h"
#include "TestPaths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace sampleterrain;

namespace {

std::string terrainDir()
{
    return testpaths::binaryDir() + "/sample/terrain";
}

std::string tilePath(const Square& square)
{
    return terrainDir() + "/" + fileName(square);
}

Square squareOf(double latitude, double longitude)
{
    return {static_cast<int>(std::floor(latitude)), static_cast<int>(std::floor(longitude))};
}

// Every `every`-th state of every sample cycle.
std::vector<samplecard::EngineState> flightStates(int every)
{
    std::vector<samplecard::EngineState> states;
    const std::vector<samplecard::CyclePlan> plans = samplecard::sampleCycles();
    for (const samplecard::CyclePlan& plan : plans) {
        samplecard::Simulator sim(plan);
        samplecard::EngineState s{};
        for (int i = 0; sim.step(samplecard::kStep, s); ++i)
            if (i % every == 0)
                states.push_back(s);
    }
    return states;
}

// Heights under the states by GDAL's bilinear reading of the tile each
// lies on.
std::vector<double> gdalGround(const std::vector<samplecard::EngineState>& states, bool bilinear)
{
    std::map<Square, std::vector<std::size_t>> byTile;
    for (std::size_t i = 0; i < states.size(); ++i)
        byTile[squareOf(states[i].latitude, states[i].longitude)].push_back(i);
    std::vector<double> ground(states.size(), -1e9);
    for (const auto& [square, indices] : byTile) {
        std::vector<terraintest::LatLon> positions;
        for (std::size_t i : indices)
            positions.push_back({states[i].latitude, states[i].longitude});
        const std::vector<double> heights = bilinear ? terraintest::gdalBilinear(tilePath(square), positions)
                                                     : terraintest::gdalSamples(tilePath(square), positions);
        for (std::size_t k = 0; k < indices.size(); ++k)
            ground[indices[k]] = heights[k];
    }
    return ground;
}

TEST(SampleTerrain, ATileLiesUnderTheAirfieldAndEveryFlightAndNothingElse)
{
    const std::vector<Square> wanted = squares();
    std::set<std::string> names;
    for (const Square& square : wanted)
        names.insert(fileName(square));
    // The cross-country flight leaves the airfield's square to the east.
    EXPECT_EQ(names, (std::set<std::string>{"N47E012.DT1", "N47E013.DT1"}));
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(terrainDir()))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, names) << "build the sample_terrain target first";
}

TEST(SampleTerrain, GdalReadsEveryTileWithTheGeneratorsHeights)
{
    testfs::TempDir dir("sample_terrain");
    for (const Square& square : squares()) {
        // GDAL's order: rows from the north, each from the west.
        std::vector<std::int16_t> expected;
        expected.reserve(static_cast<std::size_t>(kSamples) * kSamples);
        for (int row = kSamples - 1; row >= 0; --row)
            for (int column = 0; column < kSamples; ++column)
                expected.push_back(static_cast<std::int16_t>(sample(square, row, column)));
        const std::string raw = (dir.path() / "expected.raw").string();
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(expected.data()),
                   static_cast<std::streamsize>(expected.size() * sizeof(std::int16_t)));

        int status = 0;
        const std::string out = testcmd::runPython(
            testpaths::sourceDir() + "/tools/sampleterrain/tests/terrain_peer.py",
            testcmd::quoted(tilePath(square)) + " " + testcmd::quoted(raw), status);
        ASSERT_EQ(status, 0) << fileName(square) << ": GDAL refused it (checksums verified)\n" << out;
        std::istringstream line(out);
        std::string driver;
        int width = 0, height = 0, differ = -1;
        double west = 0, stepX = 0, north = 0, stepY = 0;
        line >> driver >> width >> height >> west >> stepX >> north >> stepY >> differ;
        EXPECT_EQ(driver, "DTED") << out;
        EXPECT_EQ(width, kSamples);
        EXPECT_EQ(height, kSamples);
        // Samples sit on whole multiples of 3 arc seconds from the corner.
        const double step = 3.0 / 3600.0;
        EXPECT_NEAR(stepX, step, 1e-12);
        EXPECT_NEAR(stepY, -step, 1e-12);
        EXPECT_NEAR(west + step / 2, square.longitude, 1e-9);
        EXPECT_NEAR(north - step / 2, square.latitude + 1, 1e-9);
        EXPECT_EQ(differ, 0) << fileName(square) << ": samples that differ from the generator's";
    }
}

TEST(SampleTerrain, TheAirfieldLiesAtItsElevation)
{
    const double elevation = samplecard::airfield().elevation;
    std::vector<samplecard::EngineState> onGround;
    for (const samplecard::EngineState& s : flightStates(10))
        if (s.altitude == elevation)
            onGround.push_back(s);
    ASSERT_GT(onGround.size(), 100u);
    // Every place the aircraft stands or rolls on: apron, taxiways, runway.
    const std::vector<double> ground = gdalGround(onGround, false);
    for (std::size_t i = 0; i < ground.size(); ++i)
        ASSERT_EQ(ground[i], elevation) << onGround[i].latitude << " " << onGround[i].longitude;

    // The program's own reader sees the same.
    ZOLT::Geodetic::HeightMap heights;
    heights.setDataPath(terrainDir());
    ASSERT_TRUE(heights.loadData());
    for (int i = 0; i < 500 && !heights.ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(heights.ready());
    for (const samplecard::EngineState& s : onGround)
        ASSERT_DOUBLE_EQ(heights.getAltitude(s.latitude, s.longitude, true, false), elevation);
}

TEST(SampleTerrain, EverySampleFlightStaysAboveTheGround)
{
    const double elevation = samplecard::airfield().elevation;
    const std::vector<samplecard::EngineState> states = flightStates(10);
    const std::vector<double> ground = gdalGround(states, true);
    double highestGround = 0.0;
    double lowestCruise = 1e9;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const samplecard::EngineState& s = states[i];
        const double above = s.altitude - ground[i];
        const double agl = s.altitude - elevation;
        ASSERT_GE(above, std::min(agl / 2.0, kClearance) - 0.5)
            << "at " << s.latitude << " " << s.longitude << ", " << agl << " m above the field";
        highestGround = std::max(highestGround, ground[i]);
        if (agl > 800.0)
            lowestCruise = std::min(lowestCruise, above);
    }
    // The flights do pass over the hills, not only over the valley.
    EXPECT_GT(highestGround, elevation + 150.0);
    EXPECT_LT(lowestCruise, 800.0);
}

} // namespace
