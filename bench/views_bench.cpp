// The analysis pages against what they cannot avoid, on one long power
// cycle of the large card (default 1 million records, about 3 hours).
//
// Builds, once per load:
//   BM_DecodeSelected   baseline: every sample of the ticked parameters
//                       decoded to its text once (the value table's floor)
//   BM_DecodeAll        baseline: every sample of every parameter decoded
//                       once (the limit scan's and the CSV export's floor)
//   BM_LimitScan, BM_WarningScan   the plain scans
//   BM_TablePage, BM_LimitPage, BM_WarningPage   the pages' updateRecord
//   BM_TablePageProfile the value table's updateProfile (a confirmed selection)
//   BM_CsvExport, BM_CsvExportReference   the CSV export of all parameters,
//                       streamed and as the former writer built it
// Each reports "x_floor": its time over its baseline's, measured in this run.
// BM_CsvExportMemory runs both CSV writers in fresh processes and reports
// how much their peak resident memory grew during the export.
//
// Replay, every 20 ms:
//   BM_ReplayTick       the three pages' setTime at an advancing time
//   BM_TablePaint       the value table drawn at a new time (page grabbed)
//   BM_EmptyTablePaint  baseline: an empty table of the same size drawn
// Each reports "of_tick": its time as a fraction of the 20 ms tick.
//
// The card is written on first use into QARN_BENCH_VIEWS_CARD or
// $TMPDIR/qarn-bench-views-card by the sample-card generator and reused.
// QARN_BENCH_TICKED=<n> ticks n parameters instead of 12.
#include "CsvReference.h"
#include "DialogDataLimit.h"
#include "DialogDataTable.h"
#include "DialogDataWarning.h"
#include "ExportCsv.h"
#include "LimitScan.h"
#include "Profile.h"
#include "RecordData.h"
#include "RecordFile.h"
#include "WarningScan.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace QARN;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTick = 0.020;

std::int64_t envNumber(const char* name, std::int64_t fallback)
{
    const char* v = std::getenv(name);
    const long long n = v ? std::atoll(v) : 0;
    return n > 0 ? n : fallback;
}

QStringList cardFiles(const QString& dir, std::int64_t& records)
{
    QStringList files;
    records = 0;
    for (const QFileInfo& info : QDir(dir).entryInfoList({"LRG?????.CAN"}, QDir::Files, QDir::Name)) {
        files << info.filePath();
        records += (info.size() - RecordFile::kHeaderSize) / RecordFile::kRecordSize;
    }
    return files;
}

// The loaded cycle and the profile with the ticked parameters.
struct Setup {
    RecordData record;
    std::vector<ProfileParameter> ticked;
    std::size_t tickedSamples = 0;
    std::size_t allSamples = 0;
    bool ok = false;
};

Setup& setup()
{
    static Setup s = [] {
        Setup s;
        const std::int64_t wanted = envNumber("QARN_BENCH_VIEWS_RECORDS", 1000000);
        const char* env = std::getenv("QARN_BENCH_VIEWS_CARD");
        const QString dir = env ? QString::fromLocal8Bit(env) : QDir::temp().filePath("qarn-bench-views-card");
        std::int64_t records = 0;
        QStringList files = cardFiles(dir, records);
        if (records < wanted) {
            std::printf("writing a card of %lld records into %s\n", static_cast<long long>(wanted),
                        dir.toLocal8Bit().constData());
            QProcess::execute(QStringLiteral(QARN_SAMPLECARD), {"--large", QString::number(wanted), "--out", dir});
            files = cardFiles(dir, records);
        }
        for (const QString& path : files) {
            RecordFile file;
            file.readRecordInfo(path);
            file.readRecordData(s.record);
        }
        bool first = true;
        for (auto& id : s.record.ids) {
            for (const RecordEntry& e : id.second.entries) {
                s.record.start = first ? e.time : std::min(s.record.start, e.time);
                s.record.end = first ? e.time : std::max(s.record.end, e.time);
                first = false;
            }
            // As the loader marks them: the CSV export walks such lists as
            // they are.
            id.second.ordered = std::is_sorted(id.second.entries.begin(), id.second.entries.end(),
                                               [](const RecordEntry& a, const RecordEntry& b) { return a.time < b.time; });
        }

        Profile& profile = Profile::instance();
        if (!profile.loadProfile(QStringLiteral(QARN_SAMPLE_PROFILE)))
            return s;
        profile.setCurrentVariant(QStringLiteral("V2"));
        const std::size_t wantTicked = static_cast<std::size_t>(envNumber("QARN_BENCH_TICKED", 12));
        for (auto& device : profile.data().devices)
            for (auto& p : device.second.parameters) {
                const auto it = s.record.ids.find(static_cast<std::uint32_t>(p.second.canId));
                const std::size_t n = it == s.record.ids.end() ? 0 : it->second.entries.size();
                s.allSamples += n;
                p.second.selected = n > 0 && s.ticked.size() < wantTicked;
                if (p.second.selected) {
                    s.ticked.push_back(p.second);
                    s.tickedSamples += n;
                }
            }
        std::printf("cycle of %.0f s, %lld records; %zu ticked parameters with %zu samples; %zu samples of all "
                    "parameters\n",
                    s.record.end - s.record.start, static_cast<long long>(records), s.ticked.size(),
                    s.tickedSamples, s.allSamples);
        s.ok = !s.ticked.empty();
        return s;
    }();
    return s;
}

double decodeSeconds(bool all)
{
    Setup& s = setup();
    Profile& profile = Profile::instance();
    const auto start = Clock::now();
    std::size_t chars = 0;
    for (auto& device : profile.data().devices)
        for (auto& p : device.second.parameters) {
            if (!all && !p.second.selected)
                continue;
            const auto it = s.record.ids.find(static_cast<std::uint32_t>(p.second.canId));
            if (it == s.record.ids.end())
                continue;
            for (const RecordEntry& e : it->second.entries) {
                int state = 0;
                QColor colour;
                chars += static_cast<std::size_t>(profile.getDataString(e, p.second, state, colour).size());
            }
        }
    benchmark::DoNotOptimize(chars);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The baselines, measured once in this run: the best of three.
double floorSeconds(bool all)
{
    static double selected = -1.0, every = -1.0;
    double& cached = all ? every : selected;
    if (cached < 0.0) {
        cached = decodeSeconds(all);
        for (int i = 0; i < 2; ++i)
            cached = std::min(cached, decodeSeconds(all));
    }
    return cached;
}

void reportFloor(benchmark::State& state, double seconds, bool all)
{
    state.counters["x_floor"] = seconds / static_cast<double>(state.iterations()) / floorSeconds(all);
}

void reportTick(benchmark::State& state, double seconds)
{
    state.counters["of_tick"] = seconds / static_cast<double>(state.iterations()) / kTick;
}

#define REQUIRE_SETUP(state)                                   \
    if (!setup().ok) {                                         \
        state.SkipWithError("no card or no sample profile");  \
        return;                                                \
    }

void BM_DecodeSelected(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double total = 0.0;
    for (auto _ : state)
        total += decodeSeconds(false);
    reportFloor(state, total, false);
}
BENCHMARK(BM_DecodeSelected)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeAll(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double total = 0.0;
    for (auto _ : state)
        total += decodeSeconds(true);
    reportFloor(state, total, true);
}
BENCHMARK(BM_DecodeAll)->Unit(benchmark::kMillisecond)->Iterations(3);

template <typename Work>
double timed(Work work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LimitScan(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double total = 0.0;
    for (auto _ : state)
        total += timed([] { LimitScan::scan(setup().record, Profile::instance()); });
    state.counters["entries"] = static_cast<double>(setup().record.limits.size());
    reportFloor(state, total, true);
}
BENCHMARK(BM_LimitScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WarningScan(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double total = 0.0;
    for (auto _ : state)
        total += timed([] { WarningScan::scan(setup().record, Profile::instance()); });
    state.counters["entries"] = static_cast<double>(setup().record.warnings.size());
    reportFloor(state, total, true);
}
BENCHMARK(BM_WarningScan)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Pages {
    Pages()
    {
        table.updateProfile();
        table.resize(1200, 800);
        limit.resize(600, 800);
        warning.resize(600, 800);
    }
    DialogDataTable table;
    DialogDataLimit limit;
    DialogDataWarning warning;
};

Pages& pages()
{
    static Pages p;
    return p;
}

void BM_TablePage(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double total = 0.0;
    for (auto _ : state)
        total += timed([] { pages().table.updateRecord(&setup().record); });
    state.counters["rows"] = pages().table.table()->model()->rowCount();
    reportFloor(state, total, false);
}
BENCHMARK(BM_TablePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// A confirmed selection: heads, contents and column widths.
void BM_TablePageProfile(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    pages().table.updateRecord(&setup().record);
    double total = 0.0;
    for (auto _ : state)
        total += timed([] { pages().table.updateProfile(); });
    reportFloor(state, total, false);
}
BENCHMARK(BM_TablePageProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LimitPage(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double total = 0.0;
    for (auto _ : state)
        total += timed([] { pages().limit.updateRecord(&setup().record); });
    state.counters["rows"] = pages().limit.table()->rowCount();
    reportFloor(state, total, true);
}
BENCHMARK(BM_LimitPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WarningPage(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double total = 0.0;
    for (auto _ : state)
        total += timed([] { pages().warning.updateRecord(&setup().record); });
    state.counters["rows"] = pages().warning.table()->rowCount();
    reportFloor(state, total, true);
}
BENCHMARK(BM_WarningPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Walks the whole cycle at the replay's 20 ms steps times speed 100.
void BM_ReplayTick(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    Setup& s = setup();
    Pages& p = pages();
    if (p.table.table()->model()->rowCount() == 0)
        p.table.updateRecord(&s.record);
    if (p.limit.record() == nullptr) {
        p.limit.updateRecord(&s.record);
        p.warning.updateRecord(&s.record);
    }
    double t = s.record.start;
    const auto start = Clock::now();
    for (auto _ : state) {
        t += kTick * 100.0;
        if (t > s.record.end)
            t = s.record.start;
        p.table.setTime(t);
        p.limit.setTime(t);
        p.warning.setTime(t);
    }
    reportTick(state, std::chrono::duration<double>(Clock::now() - start).count());
}
BENCHMARK(BM_ReplayTick)->Unit(benchmark::kMicrosecond);

// Sizes: the page beside the map in a full-HD window, and on its own.
void BM_TablePaint(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    Setup& s = setup();
    Pages& p = pages();
    if (p.table.table()->model()->rowCount() == 0)
        p.table.updateRecord(&s.record);
    p.table.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double t = s.record.start;
    const auto start = Clock::now();
    for (auto _ : state) {
        t += kTick * 100.0;
        if (t > s.record.end)
            t = s.record.start;
        p.table.setTime(t);
        benchmark::DoNotOptimize(p.table.grab());
    }
    reportTick(state, std::chrono::duration<double>(Clock::now() - start).count());
}
BENCHMARK(BM_TablePaint)->Unit(benchmark::kMicrosecond)->Args({640, 700})->Args({1200, 800});

// The floor of drawing: an empty table of the same size.
void BM_EmptyTablePaint(benchmark::State& state)
{
    QTableWidget empty;
    empty.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto start = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(empty.grab());
    reportTick(state, std::chrono::duration<double>(Clock::now() - start).count());
}
BENCHMARK(BM_EmptyTablePaint)->Unit(benchmark::kMicrosecond)->Args({640, 700})->Args({1200, 800});

// --- The CSV export of all parameters (the default) at 100 ms.

CsvExportOptions csvOptions(const QString& dir)
{
    CsvExportOptions options;
    options.exportDir = dir.toStdString();
    options.exportFile = "bench.csv";
    options.allParameter = true;
    options.resolution = 100;
    return options;
}

template <typename Writer>
void csvExport(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    QTemporaryDir dir;
    CsvExportOptions options = csvOptions(dir.path());
    double total = 0.0;
    for (auto _ : state) {
        Writer writer;
        total += timed([&] { benchmark::DoNotOptimize(writer.exportData(setup().record, options)); });
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(dir.filePath("bench.csv")).size()) / 1e6;
    reportFloor(state, total, true);
}

void BM_CsvExport(benchmark::State& state)
{
    csvExport<ExportCsv>(state);
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_CsvExportReference(benchmark::State& state)
{
    csvExport<csvreference::ReferenceCsv>(state);
}
BENCHMARK(BM_CsvExportReference)->Unit(benchmark::kMillisecond)->Iterations(1);

long peakKb()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Child mode "--csv-peak streamed|reference": prints how many kilobytes the
// peak resident memory grew by during one export.
int csvPeakChild(const char* writer)
{
    if (!setup().ok)
        return 1;
    QTemporaryDir dir;
    CsvExportOptions options = csvOptions(dir.path());
    const long before = peakKb();
    bool written = false;
    if (std::strcmp(writer, "streamed") == 0) {
        ExportCsv csv;
        written = csv.exportData(setup().record, options);
    } else {
        csvreference::ReferenceCsv csv;
        written = csv.exportData(setup().record, options);
    }
    std::printf("%ld\n", peakKb() - before);
    return written ? 0 : 1;
}

double csvPeakGrowthMb(const char* writer)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1.0;
    self[n] = '\0';
    std::fflush(stdout);
    std::FILE* pipe = ::popen((std::string("'") + self + "' --csv-peak " + writer + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1.0;
    // The child prints the card line first; the growth is the last number.
    long kb = -1, value = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "%ld", &value) == 1)
            kb = value;
    return ::pclose(pipe) == 0 && kb >= 0 ? static_cast<double>(kb) / 1024.0 : -1.0;
}

void BM_CsvExportMemory(benchmark::State& state)
{
    REQUIRE_SETUP(state);
    double streamed = -1.0, reference = -1.0;
    for (auto _ : state) {
        streamed = csvPeakGrowthMb("streamed");
        reference = csvPeakGrowthMb("reference");
    }
    if (streamed < 0.0 || reference < 0.0) {
        state.SkipWithError("a measuring process failed");
        return;
    }
    state.counters["streamed_MB"] = streamed;
    state.counters["reference_MB"] = reference;
}
BENCHMARK(BM_CsvExportMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--csv-peak") == 0)
        return csvPeakChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
