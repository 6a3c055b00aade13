// Loading a whole generated power cycle (flights, statistics and path
// included) and the replay sweep of the views over it, against the raw
// record load of the same files in the same run.
//
// Two cards of one long power cycle (about 3 and 6 hours, 41 parameters of
// the sample profile) are written on first use into $TMPDIR or
// QARN_BENCH_DIR by the sample-card generator and reused afterwards.
//   bench_loading [--benchmark_filter=...]
#include "CardContainer.h"
#include "Profile.h"
#include "RecordFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Records of the two cards: the sample unit writes about 92 a second.
constexpr std::int64_t kShortCard = 1100000;  // > 3 h
constexpr std::int64_t kLongCard = 2200000;   // twice as long
constexpr double kReplayStep = 0.1;
constexpr int kReplayParameters = 30;

// The loaders print a line per file; the benchmark's table stays readable.
class Quiet {
public:
    Quiet()
    {
        std::fflush(stdout);
        mSaved = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~Quiet()
    {
        std::fflush(stdout);
        ::dup2(mSaved, 1);
        ::close(mSaved);
    }

private:
    int mSaved;
};

struct BenchCard {
    QString dir;
    QStringList files;
    std::int64_t records = 0;
    bool ok = false;
};

BenchCard listCard(const QString& dir, std::int64_t wanted)
{
    BenchCard card;
    card.dir = dir;
    for (const QFileInfo& info : QDir(dir).entryInfoList({"LRG?????.CAN"}, QDir::Files, QDir::Name)) {
        card.files << info.filePath();
        card.records += (info.size() - QARN::RecordFile::kHeaderSize) / QARN::RecordFile::kRecordSize;
    }
    card.ok = card.records >= wanted && card.records < wanted + wanted / 100;
    return card;
}

const BenchCard& card(std::int64_t records)
{
    static std::map<std::int64_t, BenchCard> cards;
    auto it = cards.find(records);
    if (it != cards.end())
        return it->second;
    const char* env = std::getenv("QARN_BENCH_DIR");
    const QString base = env ? QString::fromLocal8Bit(env) : QDir::tempPath();
    const QString dir = QDir(base).filePath(QStringLiteral("qarn-bench-cycle-%1").arg(records));
    BenchCard found = listCard(dir, records);
    if (!found.ok) {
        std::printf("writing a card of %lld records into %s\n", static_cast<long long>(records),
                    dir.toLocal8Bit().constData());
        QProcess::execute(QStringLiteral(QARN_SAMPLECARD), {"--large", QString::number(records), "--out", dir});
        found = listCard(dir, records);
    }
    return cards.emplace(records, found).first->second;
}

bool loadProfile()
{
    static const bool loaded = [] {
        Quiet quiet;
        QARN::Profile& profile = QARN::Profile::instance();
        if (!profile.loadProfile(QStringLiteral(QARN_SAMPLE_PROFILE)))
            return false;
        profile.setCurrentVariant(QStringLiteral("V2"));
        return !profile.data().parametersById.empty();
    }();
    return loaded;
}

// Scans the card and gives the number of its one power cycle.
bool openCard(const BenchCard& c, std::uint32_t& cycle)
{
    QARN::CardContainer& container = QARN::CardContainer::instance();
    {
        Quiet quiet;
        if (!container.readContainer(c.dir))
            return false;
    }
    if (container.cycles.size() != 1)
        return false;
    cycle = container.cycles.begin()->first;
    return true;
}

// The raw record load of the card's files: the yardstick.
double rawLoadSeconds(const BenchCard& c)
{
    std::vector<QARN::RecordFile> files(static_cast<std::size_t>(c.files.size()));
    for (int i = 0; i < c.files.size(); ++i)
        files[static_cast<std::size_t>(i)].readRecordInfo(c.files[i]);
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        auto data = std::make_unique<QARN::RecordData>();
        const auto start = std::chrono::steady_clock::now();
        for (QARN::RecordFile& f : files)
            f.readRecordData(*data);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_LoadCycle(benchmark::State& state)
{
    const BenchCard& c = card(state.range(0));
    std::uint32_t cycle = 0;
    if (!c.ok || !loadProfile() || !openCard(c, cycle)) {
        state.SkipWithError("no benchmark card or profile");
        return;
    }
    QARN::CardContainer& container = QARN::CardContainer::instance();
    const double raw = rawLoadSeconds(c);
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            Quiet quiet;
            container.loadCycle(cycle, -1);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const QARN::RecordData& d = container.recordData();
    state.SetItemsProcessed(state.iterations() * c.records);
    state.counters["hours"] = (d.end - d.start) / 3600.0;
    state.counters["flights"] = static_cast<double>(container.cycles.at(cycle).flights.size());
    state.counters["path_points"] = static_cast<double>(d.flightPath.size());
    state.counters["raw_ms"] = raw * 1000.0;
    state.counters["load_per_raw"] = total / static_cast<double>(state.iterations()) / raw;
}

// The views' replay: 30 parameters looked up at every 0.1 s step from the
// start of the cycle to its end.
void BM_ReplaySweep(benchmark::State& state)
{
    const BenchCard& c = card(state.range(0));
    std::uint32_t cycle = 0;
    if (!c.ok || !loadProfile() || !openCard(c, cycle)) {
        state.SkipWithError("no benchmark card or profile");
        return;
    }
    QARN::CardContainer& container = QARN::CardContainer::instance();
    {
        Quiet quiet;
        container.loadCycle(cycle, -1);
    }
    const double raw = rawLoadSeconds(c);
    std::vector<QARN::ProfileParameter> parameters;
    std::set<std::int32_t> ids;
    for (const auto& [key, device] : QARN::Profile::instance().data().devices)
        for (const auto& [uid, p] : device.parameters)
            if (static_cast<int>(parameters.size()) < kReplayParameters && ids.insert(p.canId).second)
                parameters.push_back(p);
    for (const auto& [key, device] : QARN::Profile::instance().data().devices)
        for (const auto& [uid, p] : device.parameters)
            if (static_cast<int>(parameters.size()) < kReplayParameters && ids.count(p.canId) && p.startBit > 0)
                parameters.push_back(p);  // more fields of the shared lamp and fault words

    const QARN::RecordData& d = container.recordData();
    const auto steps = static_cast<std::int64_t>((d.end - d.start) / kReplayStep);
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double sum = 0.0;
        int st = 0;
        QColor colour;
        for (std::int64_t k = 0; k <= steps; ++k) {
            const double t = d.start + static_cast<double>(k) * kReplayStep;
            for (const QARN::ProfileParameter& p : parameters)
                sum += container.getValue(p, t, st, colour);
        }
        benchmark::DoNotOptimize(sum);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double lookups = static_cast<double>(steps + 1) * static_cast<double>(parameters.size());
    const double perSweep = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lookups));
    state.counters["hours"] = (d.end - d.start) / 3600.0;
    state.counters["parameters"] = static_cast<double>(parameters.size());
    state.counters["ns_per_lookup"] = perSweep / lookups * 1e9;
    state.counters["sweep_per_raw"] = perSweep / raw;
}

// The same sweep over the first minutes of the cycle with every lookup
// scanning its list from the first record, as without an index: the cost of
// a lookup grows with its time, so the sweep grows with the square.
void BM_ReplaySweepWithoutIndex(benchmark::State& state)
{
    const BenchCard& c = card(kShortCard);
    std::uint32_t cycle = 0;
    if (!c.ok || !loadProfile() || !openCard(c, cycle)) {
        state.SkipWithError("no benchmark card or profile");
        return;
    }
    QARN::CardContainer& container = QARN::CardContainer::instance();
    {
        Quiet quiet;
        container.loadCycle(cycle, -1);
    }
    std::vector<QARN::ProfileParameter> parameters;
    std::set<std::int32_t> ids;
    for (const auto& [key, device] : QARN::Profile::instance().data().devices)
        for (const auto& [uid, p] : device.parameters)
            if (static_cast<int>(parameters.size()) < kReplayParameters && ids.insert(p.canId).second)
                parameters.push_back(p);
    QARN::RecordData& d = container.recordData();
    for (auto& [id, list] : d.ids)
        list.index.clear();
    const auto steps = static_cast<std::int64_t>(static_cast<double>(state.range(0)) * 60.0 / kReplayStep);
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double sum = 0.0;
        for (std::int64_t k = 0; k <= steps; ++k)
            for (const QARN::ProfileParameter& p : parameters)
                sum += container.getValue(p, d.start + static_cast<double>(k) * kReplayStep);
        benchmark::DoNotOptimize(sum);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double lookups = static_cast<double>(steps + 1) * static_cast<double>(parameters.size());
    state.counters["minutes"] = static_cast<double>(state.range(0));
    state.counters["ns_per_lookup"] = total / static_cast<double>(state.iterations()) / lookups * 1e9;
    Quiet quiet;
    container.calcIndex();
}

} // namespace

BENCHMARK(BM_LoadCycle)->Arg(kShortCard)->Arg(kLongCard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReplaySweep)->Arg(kShortCard)->Arg(kLongCard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReplaySweepWithoutIndex)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
