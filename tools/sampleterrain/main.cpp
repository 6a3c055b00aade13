// Writes the sample terrain: one DTED level 1 tile for each one-degree
// square under the sample airfield and its flights, after checking that
// every flight keeps clear of the ground.
//
//   sampleterrain --out DIR
#include "SampleTerrain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: %s --out DIR\n", argv[0]);
        return 2;
    }
    std::string why;
    if (!sampleterrain::flightsClear(why)) {
        std::fprintf(stderr, "sampleterrain: a sample flight comes too close to the ground: %s\n", why.c_str());
        return 1;
    }
    const std::filesystem::path dir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (const sampleterrain::Square& square : sampleterrain::squares()) {
        const std::string path = (dir / sampleterrain::fileName(square)).string();
        if (!terraintest::writeFile(path, terraintest::dtedBytes(sampleterrain::grid(square)))) {
            std::fprintf(stderr, "sampleterrain: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
