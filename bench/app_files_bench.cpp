// BM_RawSettingsRead   baseline: the settings file's bytes read at once
// BM_SettingsRead      the settings store reading the same file (bounded
//                      read and XML parse); reports "x_raw"
// BM_FaultWordsInOrder baseline: a fault matrix's words read in order up to
//                      the replay time, as a page without an index would
// BM_FaultWordAt       the fault-matrix page's lookup of the word in force;
//                      reports "x_in_order"
// The fault matrix sends one word a second for six hours (21,600 words);
// the replay time advances by 20 ms of replay at speed 100 each step.
#include "FaultMatrixTimeline.h"
#include "Property.h"
#include "RecordData.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace QARN;

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    QTemporaryDir dir;
    std::string path;
    Settings()
    {
        path = dir.filePath("QARN.ini").toStdString();
        Property p;
        for (int i = 0; i < 40; ++i)
            p.setString("Key" + std::to_string(i), "/home/user/QARN/data/some/longer/value/" + std::to_string(i));
        p.writeXmlFile(path);
    }
};

Settings& settings()
{
    static Settings s;
    return s;
}

double gRawSeconds = 0.0;

void BM_RawSettingsRead(benchmark::State& state)
{
    const QString path = QString::fromStdString(settings().path);
    const auto start = Clock::now();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    gRawSeconds = std::chrono::duration<double>(Clock::now() - start).count() / state.iterations();
}

void BM_SettingsRead(benchmark::State& state)
{
    const auto start = Clock::now();
    for (auto _ : state) {
        Property p;
        p.readXmlFile(settings().path);
        benchmark::DoNotOptimize(p.getString("Key1", ""));
    }
    const double each = std::chrono::duration<double>(Clock::now() - start).count() / state.iterations();
    if (gRawSeconds > 0.0)
        state.counters["x_raw"] = each / gRawSeconds;
}

constexpr std::uint32_t kMatrixId = 1810;
constexpr int kWords = 6 * 3600;

const RecordData& faultRecord()
{
    static const RecordData record = [] {
        RecordData r;
        auto& entries = r.ids[kMatrixId].entries;
        for (int i = 0; i < kWords; ++i) {
            RecordEntry e;
            e.canId = kMatrixId;
            e.time = i;
            e.data[7] = static_cast<std::uint8_t>(i / 600 % 2 ? 0x9 : 0x0);
            entries.push_back(e);
        }
        r.start = 0.0;
        r.end = kWords;
        return r;
    }();
    return record;
}

FaultMatrix faultMatrix()
{
    FaultMatrix m;
    m.id = kMatrixId;
    for (int bit : {0, 3}) {
        m.bits[bit].name = "Fault";
        m.bits[bit].errorType = bit == 0 ? 1 : 3;
    }
    return m;
}

double gInOrderSeconds = 0.0;

// The replay time of step i: 2 s of record per step, wrapping at the end.
double replayTime(std::int64_t i)
{
    return static_cast<double>(i * 2 % kWords) + 0.5;
}

void BM_FaultWordsInOrder(benchmark::State& state)
{
    const auto& entries = faultRecord().ids.at(kMatrixId).entries;
    std::int64_t i = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const double limit = replayTime(i++) + FaultMatrixTimeline::kLead;
        std::size_t next = 0;
        while (next < entries.size() && !(entries[next].time > limit))
            ++next;
        benchmark::DoNotOptimize(next ? entries[next - 1].data[7] : 0);
    }
    gInOrderSeconds = std::chrono::duration<double>(Clock::now() - start).count() / state.iterations();
}

void BM_FaultWordAt(benchmark::State& state)
{
    FaultMatrixTimeline timeline;
    timeline.setData(faultMatrix());
    timeline.updateRecord(&faultRecord());
    std::int64_t i = 0;
    const auto start = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(timeline.wordAt(replayTime(i++)));
    const double each = std::chrono::duration<double>(Clock::now() - start).count() / state.iterations();
    if (gInOrderSeconds > 0.0)
        state.counters["x_in_order"] = each / gInOrderSeconds;
}

} // namespace

BENCHMARK(BM_RawSettingsRead);
BENCHMARK(BM_SettingsRead);
BENCHMARK(BM_FaultWordsInOrder);
BENCHMARK(BM_FaultWordAt);
BENCHMARK_MAIN();
