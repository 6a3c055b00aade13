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
//     field from the stream, against loadFile of the same file ("per_load");
//   - the sample instrument panel loaded from its file against reading the
//     file ("per_read"), and by loadFile_303 from a pipe against reading
//     the same bytes from a pipe ("per_pipe_read");
//   - claims a stream may carry in files of a few hundred bytes (a variable
//     of 6.3 million parameters, a parameter text of 50 MB), each loaded
//     from a pipe in a fresh process of this program, against reading the
//     same bytes from a pipe in another: time ("time_per_read"), peak
//     resident memory ("peak_per_read") and peak address space
//     ("vm_peak_per_read": memory allocated but never touched, as a block
//     for bytes that never come, is not resident).
// No GL context: texts and graphs get no font handles, images keep their
// pixels in the texture cache only.
//
//   bench_view_files
#include "BenchSupport.h"
#include "SampleViews.h"

#include "files/byteSink.h"
#include "files/viewFile.h"
#include "util/log.h"

#include "Lettrix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr size_t kHeaderBytes = 38;

// Runs `read` on the reading end of a pipe that holds `bytes`, its writing
// end closed: the pipe is made large enough for them (up to the system's
// limit, a mebibyte by default), so no writer thread runs beside the read.
template <class Read>
bool throughPipe(const std::string& bytes, Read read)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    bool written = fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(std::max<size_t>(bytes.size(), 4096))) >= 0;
    for (size_t at = 0; written && at < bytes.size();) {
        const ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
        written = n > 0;
        at += written ? size_t(n) : 0;
    }
    close(fds[1]);
    FILE* stream = written ? fdopen(fds[0], "rb") : nullptr;
    const bool done = stream && read(stream);
    if (stream)
        std::fclose(stream);
    else
        close(fds[0]);
    return done;
}

bool readRaw(FILE* stream)
{
    char chunk[65536];
    size_t total = 0, got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        total += got;
    benchmark::DoNotOptimize(total);
    return true;
}

// The bytes behind the header, through the 3.04 stream reader; its result.
int loadPiped(const std::string& behindHeader)
{
    int result = 1;
    throughPipe(behindHeader, [&](FILE* stream) {
        sampleview::Definition definition;
        result = loadFile_303(stream, &definition.elements, &definition.sources, &definition.header, 304);
        return true;
    });
    return result;
}

// Arg 0: loadFile of the panel's file; arg 1: loadFile_303 from a pipe.
void BM_InstrumentPanel(benchmark::State& state)
{
    const std::string path = QARN_PANEL_FILE;
    const std::vector<char> file = readAll(path);
    const std::string bytes(file.begin(), file.end());
    if (bytes.size() <= kHeaderBytes || !load(path) || loadPiped(bytes.substr(kHeaderBytes)) != 0) {
        state.SkipWithError("the instrument panel does not load");
        return;
    }
    if (state.range(0) == 0) {
        const double read = bestSeconds([&] { benchmark::DoNotOptimize(readAll(path)); }, 50);
        runAgainst(state, [&] { load(path); }, read, "per_read");
        state.SetLabel("instruments.v (" + std::to_string(bytes.size() / 1024) + " KiB) against reading the file");
        return;
    }
    const std::string behind = bytes.substr(kHeaderBytes);
    const double read = bestSeconds([&] { throughPipe(behind, readRaw); }, 50);
    runAgainst(state, [&] { loadPiped(behind); }, read, "per_pipe_read");
    state.SetLabel("instruments.v down a pipe against reading it from a pipe");
}
BENCHMARK(BM_InstrumentPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Behind the header of a 3.04 file: the config block, no elements, and one
// source with one variable whose claim passes the stream's checks; the
// bytes end a few on. Arg 0: the variable claims 6.3 million parameters;
// arg 1: its one parameter claims a text of 50 MB.
std::string claimBytes(int which)
{
    viewfile::ByteSink out;
    out.zeros(7 * 4 + 16);
    for (int32_t word : {20, 1, 1, 0, which == 0 ? 6300000 : 1, 1, 0})
        out.i32(word);
    out.zeros(128);
    for (int k = 0; k < (which == 0 ? 3 : 1); ++k) {
        out.i32(k);
        out.i32(which == 0 ? 4 : 50000000);
        out.field("abc", 4);
    }
    return std::string(out.data().begin(), out.data().end());
}

struct Fresh {
    double seconds = 0.0;
    double peakKb = 0.0;
    double vmPeakKb = 0.0;
    bool ok = false;
};

// The process's peak address space in kB ("VmPeak" of /proc/self/status).
long vmPeakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmPeak:", 0) == 0)
            return std::atol(line.c_str() + 7);
    return 0;
}

// Child mode "--claim N load|raw": the claim's bytes down a pipe once, in
// this fresh process; prints the seconds, the peak resident kilobytes and
// the peak address space.
int claimChild(int which, const char* what)
{
    const std::string bytes = claimBytes(which);
    const auto start = std::chrono::steady_clock::now();
    const bool refused = std::strcmp(what, "load") == 0 ? loadPiped(bytes) == PX_FILE_ERR_DAMAGED
                                                        : throughPipe(bytes, readRaw);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.9f %ld %ld\n", seconds, usage.ru_maxrss, vmPeakKb());
    return refused ? 0 : 1;
}

Fresh runClaimChild(int which, const char* what)
{
    Fresh f;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return f;
    self[n] = '\0';
    const std::string command = std::string("'") + self + "' --claim " + std::to_string(which) + " " + what;
    std::fflush(stdout);
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return f;
    long peak = 0, vmPeak = 0;
    const bool read = std::fscanf(child, "%lf %ld %ld", &f.seconds, &peak, &vmPeak) == 3;
    f.ok = pclose(child) == 0 && read;
    f.peakKb = static_cast<double>(peak);
    f.vmPeakKb = static_cast<double>(vmPeak);
    return f;
}

void BM_StreamClaim(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const auto least = [](const Fresh& a, const Fresh& b) {
        return Fresh{std::min(a.seconds, b.seconds), std::min(a.peakKb, b.peakKb), std::min(a.vmPeakKb, b.vmPeakKb),
                     true};
    };
    Fresh load{1e300, 1e300, 1e300, true}, raw = load;
    for (auto _ : state) {
        const Fresh l = runClaimChild(which, "load");
        const Fresh r = runClaimChild(which, "raw");
        if (!l.ok || !r.ok) {
            state.SkipWithError("a fresh process failed");
            return;
        }
        load = least(load, l);
        raw = least(raw, r);
    }
    state.counters["time_per_read"] = load.seconds / raw.seconds;
    state.counters["peak_per_read"] = load.peakKb / raw.peakKb;
    state.counters["vm_peak_per_read"] = load.vmPeakKb / raw.vmPeakKb;
    state.counters["peak_kB"] = load.peakKb;
    state.counters["read_peak_kB"] = raw.peakKb;
    state.SetLabel(std::string(which == 0 ? "6.3 million parameters" : "a 50 MB parameter text") + " in " +
                   std::to_string(claimBytes(which).size() + kHeaderBytes) +
                   " bytes, fresh processes, against reading them from a pipe");
}
BENCHMARK(BM_StreamClaim)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setLogLevel(0);
    ftSetDebugLevel(0);
    if (argc == 4 && std::strcmp(argv[1], "--claim") == 0)
        return claimChild(std::atoi(argv[2]), argv[3]);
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
