// Loading a whole generated power cycle (flights, statistics and path
// included) and the replay sweep of the views over it, against a minimal
// reader of the same files in the same run: 28-byte records read in blocks,
// the stamp decoded, each appended to one deque per identifier, on one
// thread.
//
//   BM_ScanAndLoadCycle  the card scanned and its cycle loaded whole;
//                        "x_minimal" is its time over the minimal reader's,
//                        "cpu_x_minimal" its processor time (user and
//                        system, all threads) over the minimal reader's
//   BM_FreshProcessLoad  the same in fresh processes, as a first click costs:
//                        time and processor time over the minimal reader's
//                        in a process of its own, and peak resident memory
//                        (getrusage) over the card's bytes, for both
//
// Cards of one long power cycle (41 parameters of the sample profile: about
// 3 and 6 hours, and one of 4.32 million records, 116 MB) are written on
// first use into $TMPDIR or QARN_BENCH_DIR by the sample-card generator and
// reused afterwards.
//   bench_loading [--benchmark_filter=...]
#include "CardContainer.h"
#include "Profile.h"
#include "RecordFile.h"
#include "RecordLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Records of the two cards: the sample unit writes about 92 a second.
constexpr std::int64_t kShortCard = 1100000;  // > 3 h
constexpr std::int64_t kLongCard = 2200000;   // twice as long
constexpr std::int64_t kLargeCard = 4320000;  // 116 MB of records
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
    std::int64_t bytes = 0;
    bool ok = false;
};

BenchCard listCard(const QString& dir, std::int64_t wanted)
{
    BenchCard card;
    card.dir = dir;
    for (const QFileInfo& info : QDir(dir).entryInfoList({"LRG?????.CAN"}, QDir::Files, QDir::Name)) {
        card.files << info.filePath();
        card.bytes += info.size();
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

// The yardstick: the smallest reader that files the same records. Blocks
// of 4096 records, the byte order from the header's mark, one deque per
// identifier in a map like the data set's (a hash map is slower here); the
// lists of the previous round are freed inside the timing, as a load frees
// the data set it replaces.
class MinimalReader {
public:
    std::size_t read(const QStringList& paths)
    {
        mLists.clear();
        std::vector<unsigned char> block(4096 * QARN::RecordFile::kRecordSize);
        std::size_t records = 0;
        for (const QString& path : paths) {
            std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
            if (!f)
                continue;
            std::uint16_t mark = 0;
            const bool swap = std::fread(&mark, 2, 1, f) == 1 && mark != QARN::RecordFile::kByteOrderMark;
            std::fseek(f, QARN::RecordFile::kHeaderSize, SEEK_SET);
            std::size_t got;
            while ((got = std::fread(block.data(), QARN::RecordFile::kRecordSize, 4096, f)) > 0) {
                const unsigned char* r = block.data();
                for (std::size_t i = 0; i < got; ++i, r += QARN::RecordFile::kRecordSize) {
                    QARN::RecordEntry e;
                    std::memcpy(static_cast<void*>(&e), r, QARN::RecordFile::kRecordSize);
                    if (swap) {
                        e.canId = __builtin_bswap32(e.canId);
                        e.stampHigh = __builtin_bswap32(e.stampHigh);
                        e.stampLow = __builtin_bswap32(e.stampLow);
                    }
                    e.time = QARN::RecordFile::stampSeconds(e.stampHigh, e.stampLow);
                    mLists[e.canId].push_back(e);
                }
                records += got;
            }
            std::fclose(f);
        }
        return records;
    }

private:
    std::map<std::uint32_t, std::deque<QARN::RecordEntry>> mLists;
};

double secondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of the whole process so far: user and system, every
// thread (those ended included).
double cpuSeconds()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall and processor seconds of a piece of work.
struct Cost {
    double wall = 1e300;
    double cpu = 1e300;
};

// The minimal reader on the card: the least wall and the least processor
// time of five rounds.
Cost minimalCost(const BenchCard& c)
{
    MinimalReader reader;
    Cost best;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = cpuSeconds();
        benchmark::DoNotOptimize(reader.read(c.files));
        best.wall = std::min(best.wall, secondsSince(start));
        best.cpu = std::min(best.cpu, cpuSeconds() - cpu);
    }
    return best;
}

// Scan and whole-cycle load, what a click on a cycle costs once the card is
// open; the scan is repeated since it is part of the work. Arguments: the
// card's records and the filing threads (0: the loader's own choice).
void BM_ScanAndLoadCycle(benchmark::State& state)
{
    const BenchCard& c = card(state.range(0));
    std::uint32_t cycle = 0;
    if (!c.ok || !loadProfile() || !openCard(c, cycle)) {
        state.SkipWithError("no benchmark card or profile");
        return;
    }
    QARN::CardContainer& container = QARN::CardContainer::instance();
    container.loadThreads = static_cast<int>(state.range(1));
    const Cost minimal = minimalCost(c);
    double total = 0.0;
    double totalCpu = 0.0;
    Cost best;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = cpuSeconds();
        {
            Quiet quiet;
            container.readContainer(c.dir);
            container.loadCycle(cycle, -1);
        }
        const double s = secondsSince(start);
        const double used = cpuSeconds() - cpu;
        total += s;
        totalCpu += used;
        best.wall = std::min(best.wall, s);
        best.cpu = std::min(best.cpu, used);
    }
    const double rounds = static_cast<double>(state.iterations());
    const QARN::RecordData& d = container.recordData();
    state.SetItemsProcessed(state.iterations() * c.records);
    state.counters["hours"] = (d.end - d.start) / 3600.0;
    state.counters["flights"] = static_cast<double>(container.cycles.at(cycle).flights.size());
    state.counters["path_points"] = static_cast<double>(d.flightPath.size());
    state.counters["minimal_ms"] = minimal.wall * 1000.0;
    state.counters["x_minimal"] = total / rounds / minimal.wall;
    state.counters["x_minimal_best"] = best.wall / minimal.wall;
    state.counters["minimal_cpu_ms"] = minimal.cpu * 1000.0;
    state.counters["cpu_x_minimal"] = totalCpu / rounds / minimal.cpu;
    state.counters["cpu_x_minimal_best"] = best.cpu / minimal.cpu;
    state.counters["cores"] = QARN::RecordLoader::availableCores();
    container.loadThreads = 0;
}

// --- Peak memory, measured in fresh processes of this program.

std::int64_t peakKb()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Child mode "--fresh minimal|load RECORDS [THREADS]": the work once in a
// fresh process, as a user's first click costs it (THREADS: the loader's
// filing threads, 0 its own choice). Prints the peak resident kilobytes
// before and after the work, the card's bytes, the seconds and the
// processor seconds.
int freshChild(const char* what, std::int64_t records, int threads)
{
    const BenchCard& c = card(records);
    if (!c.ok)
        return 1;
    std::int64_t before = 0;
    std::chrono::steady_clock::time_point start;
    double cpu = 0.0;
    if (std::strcmp(what, "minimal") == 0) {
        MinimalReader reader;
        before = peakKb();
        start = std::chrono::steady_clock::now();
        cpu = cpuSeconds();
        reader.read(c.files);
    } else {
        if (!loadProfile())
            return 1;
        QARN::CardContainer& container = QARN::CardContainer::instance();
        container.loadThreads = threads;
        before = peakKb();
        start = std::chrono::steady_clock::now();
        cpu = cpuSeconds();
        Quiet quiet;
        if (!container.readContainer(c.dir) || container.cycles.size() != 1)
            return 1;
        container.loadCycle(container.cycles.begin()->first, -1);
    }
    const double s = secondsSince(start);
    cpu = cpuSeconds() - cpu;
    std::printf("%lld %lld %lld %.9f %.9f\n", static_cast<long long>(before), static_cast<long long>(peakKb()),
                static_cast<long long>(c.bytes), s, cpu);
    return 0;
}

struct Peak {
    double before = 0.0;  // kB
    double peak = 0.0;    // kB
    double cardBytes = 0.0;
    double seconds = 0.0;
    double cpu = 0.0;     // processor seconds
    bool ok = false;
};

Peak runFreshChild(const char* what, std::int64_t records, int threads)
{
    Peak p;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return p;
    self[n] = '\0';
    const std::string command = std::string("'") + self + "' --fresh " + what + " " + std::to_string(records) + " "
        + std::to_string(threads);
    std::fflush(stdout);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return p;
    long long before = 0, peak = 0, bytes = 0;
    const bool read = std::fscanf(pipe, "%lld %lld %lld %lf %lf", &before, &peak, &bytes, &p.seconds, &p.cpu) == 5;
    p.ok = ::pclose(pipe) == 0 && read;
    p.before = static_cast<double>(before);
    p.peak = static_cast<double>(peak);
    p.cardBytes = static_cast<double>(bytes);
    return p;
}

// Fresh processes, alternately loading and reading minimally; of each the
// least time, the least processor time and the peak memory of its fastest
// process. Arguments: the card's records and the loader's filing threads
// (0: its own choice).
void BM_FreshProcessLoad(benchmark::State& state)
{
    const BenchCard& c = card(state.range(0));
    if (!c.ok || !loadProfile()) {
        state.SkipWithError("no benchmark card or profile");
        return;
    }
    const int threads = static_cast<int>(state.range(1));
    Peak load, minimal;
    double loadCpu = 1e300, minimalCpu = 1e300;
    for (auto _ : state) {
        const Peak l = runFreshChild("load", state.range(0), threads);
        const Peak m = runFreshChild("minimal", state.range(0), threads);
        if (!l.ok || !m.ok) {
            state.SkipWithError("a measuring process failed");
            return;
        }
        if (!load.ok || l.seconds < load.seconds)
            load = l;
        if (!minimal.ok || m.seconds < minimal.seconds)
            minimal = m;
        loadCpu = std::min(loadCpu, l.cpu);
        minimalCpu = std::min(minimalCpu, m.cpu);
    }
    const double cardKb = load.cardBytes / 1024.0;
    state.counters["card_MB"] = load.cardBytes / 1e6;
    state.counters["peak_per_card"] = load.peak / cardKb;
    state.counters["grown_per_card"] = (load.peak - load.before) / cardKb;
    state.counters["minimal_peak_per_card"] = minimal.peak / cardKb;
    state.counters["minimal_grown_per_card"] = (minimal.peak - minimal.before) / cardKb;
    state.counters["minimal_ms"] = minimal.seconds * 1000.0;
    state.counters["x_minimal"] = load.seconds / minimal.seconds;
    state.counters["cpu_ms"] = loadCpu * 1000.0;
    state.counters["minimal_cpu_ms"] = minimalCpu * 1000.0;
    state.counters["cpu_x_minimal"] = loadCpu / minimalCpu;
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
    const double minimal = minimalCost(c).wall;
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
    state.counters["sweep_per_minimal"] = perSweep / minimal;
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

BENCHMARK(BM_ScanAndLoadCycle)
    ->Args({kShortCard, 0})->Args({kShortCard, 1})->Args({kLongCard, 0})->Args({kLongCard, 1})
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreshProcessLoad)
    ->Args({kShortCard, 0})->Args({kLongCard, 0})->Args({kLargeCard, 0})->Args({kLargeCard, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReplaySweep)->Arg(kShortCard)->Arg(kLongCard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReplaySweepWithoutIndex)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--fresh") == 0)
        return freshChild(argv[2], std::atoll(argv[3]), argc == 5 ? std::atoi(argv[4]) : 0);
    // Memory freed by one round stays with the process for the next, so the
    // timed rounds compare the work of loading, not how often the kernel
    // hands out and zeroes pages (very costly on some virtual machines);
    // the fresh-process figures show that cost.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
