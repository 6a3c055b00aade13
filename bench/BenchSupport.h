#pragma once
// What the benchmarks share: a scratch folder for their files, and figures
// quoted as ratios to a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

// A folder of its own under $TMPDIR (or /tmp) named after `stem`, made on
// first use; "." when none can be made.
inline std::string scratchFolder(const char* stem)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + "_XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string(".");
}

// Best time of `rounds` rounds of `repeats` calls of `work`, in seconds per call.
template <typename Work>
double bestSeconds(Work work, int repeats, int rounds = 3)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < repeats; ++i)
            work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeats);
    }
    return best;
}

// Times `work` per iteration and reports its mean as the counter `ratio`
// to `baseline` seconds (also reported, in microseconds).
template <typename Work>
void runAgainst(benchmark::State& state, Work work, double baseline, const char* ratio)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        work();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["baseline_us"] = baseline * 1e6;
    state.counters[ratio] = total / static_cast<double>(state.iterations()) / baseline;
}

} // namespace benchsupport
