/*
 * Runs GDAL-side peers as shell commands and parses what they print. makeGdalTile calls
 * terrain_peer.py and returns its trimmed output as a raster path. gdalSamples and gdalBilinear
 * share one path: the positions go to a temporary file, the file is fed to the peer's standard
 * input, and whitespace-separated numbers are read back, one per position. zipSingleEntry and
 * constantSrtmGrid build zipped SRTM fixtures.
 */
#include "TerrainPeers.h"

#include "TestFiles.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace terraintest {

namespace {

using zolttest::quoted;

// Splits on any whitespace. strtod gives 0 for a word that is not a number, so stray words in the
// output still count as values.
std::vector<double> numbers(const std::string& text)
{
    std::vector<double> values;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        values.push_back(std::strtod(word.c_str(), nullptr));
    return values;
}

// Writes one line per position ("first second") into a file for a peer's
// standard input.
std::string positionFile(const std::vector<LatLon>& positions, bool longitudeFirst)
{
    const char* tmp = std::getenv("TMPDIR");
    // mkstemp replaces the trailing XXXXXX in place, so it needs the string's own buffer.
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zolt_positions_XXXXXX";
    const int fd = mkstemp(&path[0]);
    FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    for (const LatLon& p : positions)
        if (f)
            std::fprintf(f, "%.17g %.17g\n", longitudeFirst ? p.longitude : p.latitude,
                         longitudeFirst ? p.latitude : p.longitude);
    if (f)
        std::fclose(f);
    return path;
}

std::vector<double> runWithPositions(const std::string& command, const std::vector<LatLon>& positions,
                                     bool longitudeFirst)
{
    const std::string input = positionFile(positions, longitudeFirst);
    int status = 0;
    const std::string out = zolttest::run(command + " < " + quoted(input), status);
    std::remove(input.c_str());
    EXPECT_EQ(status, 0) << command;
    std::vector<double> values = numbers(out);
    EXPECT_EQ(values.size(), positions.size()) << command << "\n" << out;
    // Pads a short result with -1e9, so callers can index by position even after the size check
    // has already failed.
    values.resize(positions.size(), -1e9);
    return values;
}

} // namespace

std::string makeGdalTile(const std::string& command, const std::string& dir, const std::string& argument)
{
    int status = 0;
    std::string out = zolttest::runPython("geodetic/terrain_peer.py",
                                          command + " " + quoted(dir) + (argument.empty() ? "" : " " + argument), status);
    EXPECT_EQ(status, 0) << "terrain_peer.py " << command;
    // Strips trailing CR and LF so the printed line can be used directly as a path.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::vector<double> gdalSamples(const std::string& raster, const std::vector<LatLon>& positions)
{
    // gdallocationinfo -wgs84 reads "x y", hence longitude first.
    std::vector<double> values =
        runWithPositions("GDAL_PAM_ENABLED=NO gdallocationinfo -valonly -wgs84 " + quoted(raster), positions, true);
    for (double& v : values)
        v = v < -9000 ? 0.0 : v;
    return values;
}

std::vector<double> gdalBilinear(const std::string& raster, const std::vector<LatLon>& positions)
{
    const std::string script = testpaths::sourceDir() + "/Common/tests/geodetic/terrain_peer.py";
    return runWithPositions("/usr/bin/python3 " + quoted(script) + " sample " + quoted(raster), positions, false);
}

bool zipSingleEntry(const std::string& archive, const std::string& entry, const std::string& content)
{
    // zip adds to an existing archive, so the old one is removed first to keep a single entry.
    std::remove(archive.c_str());
    zolttest::writeBytes(entry, content);
    int status = 0;
    zolttest::run("zip -q -j " + quoted(archive) + " " + quoted(entry), status);
    return status == 0;
}

std::string constantSrtmGrid(int height)
{
    std::string grid;
    // 1201 × 1201 samples of two bytes each, high byte first: 2,884,802 bytes.
    grid.reserve(1201 * 1201 * 2);
    for (int i = 0; i < 1201 * 1201; ++i) {
        grid += static_cast<char>(height >> 8 & 0xFF);
        grid += static_cast<char>(height & 0xFF);
    }
    return grid;
}

} // namespace terraintest
