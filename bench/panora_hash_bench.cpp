// Looking up the variables of a view by name: the runtime's hash table
// against std::unordered_map in the same run, 1,000 names of the kind a
// display definition carries. Compare the per-lookup times of the three
// benchmarks: the aim is the hash table within 2x of the map.
//
//   bench_panora_hash
#include "util/mpiHash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kNames = 1000;

// "ECU_A.EngineSpeed", "ECU_B.ExhaustTemp3", "Panel.Lamp17" and so on.
std::vector<std::string> variableNames()
{
    const char* sources[] = {"ECU_A", "ECU_B", "Panel", "Calc", "Sim"};
    const char* quantities[] = {"EngineSpeed", "ExhaustTemp", "OilPressure", "FuelFlow", "Lamp",
                                "ManifoldPressure", "CoolantTemp", "Throttle"};
    std::vector<std::string> names;
    for (int i = 0; names.size() < kNames; ++i)
        names.push_back(std::string(sources[i % 5]) + "." + quantities[(i / 5) % 8] + std::to_string(i / 40));
    return names;
}

// The order the lookups come in: not the insert order.
std::vector<std::string> lookupOrder(std::vector<std::string> names)
{
    std::shuffle(names.begin(), names.end(), std::mt19937(304));
    return names;
}

void mpiHashLookup(benchmark::State& state)
{
    const std::vector<std::string> names = variableNames();
    // Created as a view creates its table (for 50 entries), grown by the inserts.
    MPI_HASH_STRUCT* table = mpiHashCreate(50);
    for (int i = 0; i < kNames; ++i)
        mpiHashInsertAscii(table, names[static_cast<size_t>(i)].c_str(), reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
    const std::vector<std::string> order = lookupOrder(names);
    for (auto _ : state)
        for (const std::string& name : order)
            benchmark::DoNotOptimize(mpiHashSearchAscii(table, name.c_str()));
    state.SetItemsProcessed(state.iterations() * kNames);
    mpiHashRemove(table);
}

std::unordered_map<std::string, void*> filledMap(const std::vector<std::string>& names)
{
    std::unordered_map<std::string, void*> map;
    for (int i = 0; i < kNames; ++i)
        map[names[static_cast<size_t>(i)]] = reinterpret_cast<void*>(static_cast<intptr_t>(i + 1));
    return map;
}

void unorderedMapLookup(benchmark::State& state)
{
    const std::unordered_map<std::string, void*> map = filledMap(variableNames());
    const std::vector<std::string> order = lookupOrder(variableNames());
    for (auto _ : state)
        for (const std::string& name : order)
            benchmark::DoNotOptimize(map.find(name));
    state.SetItemsProcessed(state.iterations() * kNames);
}

// What the map costs a caller of the C interface, which holds C strings.
void unorderedMapLookupFromCString(benchmark::State& state)
{
    const std::unordered_map<std::string, void*> map = filledMap(variableNames());
    const std::vector<std::string> order = lookupOrder(variableNames());
    for (auto _ : state)
        for (const std::string& name : order)
            benchmark::DoNotOptimize(map.find(std::string(name.c_str())));
    state.SetItemsProcessed(state.iterations() * kNames);
}

} // namespace

BENCHMARK(unorderedMapLookup);
BENCHMARK(mpiHashLookup);
BENCHMARK(unorderedMapLookupFromCString);
BENCHMARK_MAIN();
