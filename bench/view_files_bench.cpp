// Binary view files, each figure a ratio to a baseline measured in the same
// run on the same bytes:
//   - loadFile of generated definitions of 1,000 and 10,000 elements (every
//     type, groups of three members, actions with thresholds, sources)
//     against reading the file into memory ("per_read");
//   - saveFile of the same definitions against writing their bytes with
//     one fwrite ("per_write");
//   - the 10,000-element load against the 1,000-element one
//     ("ten_to_one", about 10 while building the lists stays linear);
//   - loadFile_303 on the open file behind its header, reading field by
//     field from the stream, against loadFile of the same file ("per_load").
// No GL context: texts and graphs get no font handles, images keep their
// pixels in the texture cache only.
//
//   bench_view_files
#include "BenchSupport.h"
#include "SampleViews.h"

#include "files/viewFile.h"
#include "util/log.h"

#include "Lettrix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using benchsupport::bestSeconds;
using benchsupport::runAgainst;

const std::string& folder()
{
    static const std::string dir = benchsupport::scratchFolder("view_files_bench");
    return dir;
}

// The file of a generated definition of `count` elements, written once.
const std::string& fileOf(int count)
{
    static std::map<int, std::string> files;
    auto found = files.find(count);
    if (found != files.end())
        return found->second;
    sampleview::Definition definition;
    sampleview::generate(definition, count);
    const std::string path = folder() + "/generated-" + std::to_string(count) + ".v";
    if (saveFile(path.c_str(), definition.elements, definition.sources, &definition.header) != 0)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return files.emplace(count, path).first->second;
}

// The file's bytes with one fread into a buffer of its size.
std::vector<char> readAll(const std::string& path)
{
    std::vector<char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && info.st_size > 0) {
        bytes.resize(static_cast<size_t>(info.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    std::fclose(file);
    return bytes;
}

bool load(const std::string& path)
{
    sampleview::Definition definition;
    return loadFile(path.c_str(), &definition.elements, &definition.sources, &definition.header) == 0;
}

void BM_LoadFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string& path = fileOf(count);
    const double read = bestSeconds([&] { benchmark::DoNotOptimize(readAll(path)); }, 20);
    if (!load(path)) {
        state.SkipWithError("the generated file does not load");
        return;
    }
    runAgainst(state, [&] { load(path); }, read, "per_read");
    state.SetLabel(std::to_string(count) + " elements (" + std::to_string(readAll(path).size() / 1024) +
                   " KiB) against reading the file into memory");
}
BENCHMARK(BM_LoadFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    sampleview::Definition definition;
    sampleview::generate(definition, count);
    const std::string path = folder() + "/saved-" + std::to_string(count) + ".v";
    saveFile(path.c_str(), definition.elements, definition.sources, &definition.header);
    const std::vector<char> bytes = readAll(path);
    const std::string raw = folder() + "/raw-" + std::to_string(count) + ".v";
    const double write = bestSeconds(
        [&] {
            FILE* file = std::fopen(raw.c_str(), "wb");
            if (file) {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
        },
        20);
    runAgainst(state, [&] { saveFile(path.c_str(), definition.elements, definition.sources, &definition.header); }, write,
        "per_write");
    std::remove(path.c_str());
    std::remove(raw.c_str());
    state.SetLabel(std::to_string(count) + " elements against one fwrite of the same bytes");
}
BENCHMARK(BM_SaveFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadScaling(benchmark::State& state)
{
    const std::string& small = fileOf(1000);
    const std::string& large = fileOf(10000);
    const double one = bestSeconds([&] { load(small); }, 5);
    runAgainst(state, [&] { load(large); }, one, "ten_to_one");
    state.SetLabel("10,000 elements against 1,000");
}
BENCHMARK(BM_LoadScaling)->Unit(benchmark::kMillisecond);

bool loadStream(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    sampleview::Definition definition;
    const bool read = std::fseek(file, 38, SEEK_SET) == 0 &&
                      loadFile_303(file, &definition.elements, &definition.sources, &definition.header, 304) == 0;
    std::fclose(file);
    return read;
}

void BM_LoadStream(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string& path = fileOf(count);
    if (!loadStream(path)) {
        state.SkipWithError("the generated file does not load from its stream");
        return;
    }
    const double whole = bestSeconds([&] { load(path); }, 5);
    runAgainst(state, [&] { loadStream(path); }, whole, "per_load");
    state.SetLabel(std::to_string(count) + " elements from the open file against loadFile");
}
BENCHMARK(BM_LoadStream)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setLogLevel(0);
    ftSetDebugLevel(0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int count : {1000, 10000})
        std::remove(fileOf(count).c_str());
    rmdir(folder().c_str());
    return 0;
}
