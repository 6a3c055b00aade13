// The display runtime's data exchange against plain code doing the same
// work, each pair in the same run (compare the per-item times):
//   - one exchange cycle over 1,000 Internal Data variables (a tenth written
//     by the view) against a loop that copies each value's 8 bytes;
//   - one cycle over 1,000 big-endian SHM DATA variables against a loop that
//     reads and swaps the same bytes at the same offsets;
//   - typical calculator expressions against the same code compiled in C++.
//
//   bench_panora_sources
#include "elements/element.h"
#include "sources/assignVar.h"
#include "sources/dataType.h"
#include "sources/loadDataSources.h"
#include "sources/parser.h"
#include "sources/runmode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

namespace {

constexpr int kVariables = 1000;

// The data side of a started view: sources bound to the built-in drivers.
struct Sources {
    DD_DATA_TYPE_STRUCT* list = nullptr;
    ELEMENT_STRUCT* elements = nullptr;

    DD_DATA_TYPE_STRUCT* add(int type)
    {
        DD_DATA_TYPE_STRUCT* source = createDataType(10);
        source->type = type;
        appendDataType(&list, source);
        return source;
    }
    VARIABLE_STRUCT* variable(DD_DATA_TYPE_STRUCT* source, const std::string& name, int type, const std::string& offset)
    {
        VARIABLE_STRUCT* v = createVariable(10);
        std::snprintf(v->name, sizeof v->name, "%s", name.c_str());
        std::snprintf(v->para[0].text, 64, "%s", offset.c_str());
        v->type = type;
        appendVariable(&source->var, v);
        return v;
    }
    void start()
    {
        DD_DATA_TYPE_STRUCT* drivers = nullptr;
        pxiLoadStaticDataSources(&drivers);
        updateDataTypes(drivers, &list);
        delDataTypeAll(&drivers, 1);
        openDataSources(list);
        callStartView(list);
        assignVariables(elements, list);
        writeDefault(list);
    }
    ~Sources()
    {
        closeDataSources(list);
        delDataTypeAll(&list, 0);
    }
};

// Types cycling through the numbers: widths 4, 8, 1, 1, 2, 2, 4, 4, 8, 8.
int typeOf(int i)
{
    return i % 10;
}

void internalCycle(benchmark::State& state)
{
    Sources sources;
    DD_DATA_TYPE_STRUCT* internal = sources.add(5);
    std::vector<VARIABLE_STRUCT*> written;
    for (int i = 0; i < kVariables; ++i) {
        VARIABLE_STRUCT* v = sources.variable(internal, "v" + std::to_string(i), typeOf(i), "");
        if (i % 10 == 0)
            written.push_back(v);
    }
    sources.start();
    for (VARIABLE_STRUCT* v : written)
        v->readWrite = 1;
    for (auto _ : state) {
        fillDP(sources.list);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVariables);
}

// Each value's 8 bytes moved by hand.
void internalPlainLoop(benchmark::State& state)
{
    std::vector<uint64_t> values(kVariables, 0);
    std::vector<uint64_t> previous(kVariables, 0);
    for (auto _ : state) {
        for (int i = 0; i < kVariables; ++i)
            std::memcpy(&previous[static_cast<size_t>(i)], &values[static_cast<size_t>(i)], 8);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVariables);
}

// A private segment for the benchmark, removed at the end.
struct Segment {
    int key = 0;
    int id = -1;
    uint8_t* bytes = nullptr;
    explicit Segment(size_t size)
    {
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 100 && id < 0; ++attempt) {
            key = static_cast<int>(random() & 0x7FFFFFFF) | 0x1000;
            id = shmget(key, size, IPC_CREAT | IPC_EXCL | 0600);
        }
        if (id >= 0)
            bytes = static_cast<uint8_t*>(shmat(id, nullptr, 0));
    }
    ~Segment()
    {
        if (bytes)
            shmdt(bytes);
        if (id >= 0)
            shmctl(id, IPC_RMID, nullptr);
    }
};

int widthOf(int type)
{
    return pxValueWidth(type);
}

void shmCycle(benchmark::State& state)
{
    Segment segment(kVariables * 8);
    if (!segment.bytes) {
        state.SkipWithError("no shared memory");
        return;
    }
    Sources sources;
    DD_DATA_TYPE_STRUCT* shm = sources.add(3);
    char key[16];
    std::snprintf(key, sizeof key, "0x%x", static_cast<unsigned>(segment.key));
    std::snprintf(shm->para[0].text, 64, "%s", key);
    shm->para[1].value = 0; // big-endian: every value is swapped
    for (int i = 0; i < kVariables; ++i)
        sources.variable(shm, "v" + std::to_string(i), typeOf(i), std::to_string(i * 8));
    sources.start();
    for (auto _ : state) {
        fillDP(sources.list);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVariables);
}

void shmPlainLoop(benchmark::State& state)
{
    std::vector<uint8_t> block(kVariables * 8, 0x5A);
    std::vector<uint64_t> values(kVariables, 0);
    for (auto _ : state) {
        for (int i = 0; i < kVariables; ++i) {
            const int width = widthOf(typeOf(i));
            auto* value = reinterpret_cast<uint8_t*>(&values[static_cast<size_t>(i)]);
            const uint8_t* from = block.data() + i * 8;
            for (int b = 0; b < width; ++b)
                value[b] = from[width - 1 - b];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVariables);
}

// Variables of the expressions, read through the token cache as the
// calculator reads them.
double inputs[8] = {3000.0, 1.25, -0.5, 612.0, 598.0, 640.0, 655.0, 2.5};

double readInput(void*, TOKEN_STRUCT* token, const char* name)
{
    if (!token->cache) {
        static const char* const names[] = {"rpm", "x", "y", "egt1", "egt2", "egt3", "egt4", "oil"};
        for (int i = 0; i < 8; ++i)
            if (std::strcmp(name, names[i]) == 0)
                token->cache = &inputs[i];
    }
    return token->cache ? *static_cast<const double*>(token->cache) : 0.0;
}

const char* const kExpressions[] = {
    "2 * (rpm / 60)",
    "x > 0 ? 1 : x < 0 ? -1 : 0",
    "sqrt(x * x + y * y) * R2D",
    "(egt1 + egt2 + egt3 + egt4) / 4",
    "rpm > 5500 || oil < 1.5 ? 1 : 0",
};

void expressions(benchmark::State& state)
{
    std::vector<PARSER_STRUCT> parsers(std::size(kExpressions));
    for (size_t i = 0; i < parsers.size(); ++i) {
        parsers[i].text = kExpressions[i];
        parse(&parsers[i]);
        setVarFunc(&parsers[i], nullptr, readInput);
    }
    for (auto _ : state)
        for (PARSER_STRUCT& parser : parsers)
            benchmark::DoNotOptimize(evaluate(&parser));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(parsers.size()));
    for (PARSER_STRUCT& parser : parsers)
        cleanup(&parser);
}

// The same expressions compiled, reading the same memory.
void expressionsCompiled(benchmark::State& state)
{
    const double* const in = inputs;
    const std::function<double()> compiled[] = {
        [in] { return 2 * (in[0] / 60); },
        [in] { return in[1] > 0 ? 1.0 : in[1] < 0 ? -1.0 : 0.0; },
        [in] { return std::sqrt(in[1] * in[1] + in[2] * in[2]) * 57.29577951; },
        [in] { return (in[3] + in[4] + in[5] + in[6]) / 4; },
        [in] { return in[0] > 5500 || in[7] < 1.5 ? 1.0 : 0.0; },
    };
    for (auto _ : state) {
        benchmark::ClobberMemory();
        for (const auto& expression : compiled)
            benchmark::DoNotOptimize(expression());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(compiled)));
}

} // namespace

BENCHMARK(internalCycle);
BENCHMARK(internalPlainLoop);
BENCHMARK(shmCycle);
BENCHMARK(shmPlainLoop);
BENCHMARK(expressions);
BENCHMARK(expressionsCompiled);
BENCHMARK_MAIN();
