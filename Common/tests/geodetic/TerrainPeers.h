#pragma once
// GDAL as the reference reader of terrain tiles: fixtures written by GDAL
// (terrain_peer.py beside this file) and heights read back by GDAL.
#include <string>
#include <vector>

namespace terraintest {

struct LatLon
{
    double latitude;
    double longitude;
};

// Runs terrain_peer.py with a command ("dted", "srtm", "lowres") writing
// into dir; gives the GDAL path of the raster written. The calling test
// fails when the script fails.
std::string makeGdalTile(const std::string& command, const std::string& dir, const std::string& argument = "");

// The sample under each position, as gdallocationinfo reads it (voids
// below -9000 given as 0, as the tiles read them).
std::vector<double> gdalSamples(const std::string& raster, const std::vector<LatLon>& positions);

// Bilinear heights by numpy over the grid GDAL reads.
std::vector<double> gdalBilinear(const std::string& raster, const std::vector<LatLon>& positions);

// Writes content as the file entry and zips it alone into archive (Info-ZIP,
// replacing an older archive); false when zip fails.
bool zipSingleEntry(const std::string& archive, const std::string& entry, const std::string& content);

// A 1201 x 1201 grid of one height, as the first entry of a zipped SRTM tile.
std::string constantSrtmGrid(int height);

} // namespace terraintest
