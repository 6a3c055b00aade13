// Loading a large card against merely reading its bytes from the page cache.
//
// The card (default 5 million records, QARN_BENCH_RECORDS to change) is
// written on first use into QARN_BENCH_CARD or $TMPDIR/qarn-bench-card by
// the sample-card generator, and reused afterwards.
#include "CardContainer.h"
#include "RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Times loading a generated card of record files against reading the same bytes raw, and times a
// directory scan of the card. card() finds or generates the card once and shares it with all three
// benchmarks, each of which skips when it holds fewer records than wantedRecords asks. BenchCard
// carries the card's directory, its file paths in name order, their summed sizes and the record
// count derived from those sizes; ok tells whether that count is enough. BM_LoadCard reads each
// file's record info before timing, takes one warm raw read as its yardstick and reports the mean
// load over it.
struct BenchCard {
    QString dir;
    QStringList files;
    std::int64_t records = 0;
    std::int64_t bytes = 0;
    bool ok = false;
};

std::int64_t wantedRecords()
{
    // An unset, non-numeric, zero or negative value falls back to 5,000,000 records.
    const char* v = std::getenv("QARN_BENCH_RECORDS");
    const long long n = v ? std::atoll(v) : 0;
    return n > 0 ? n : 5000000;
}

BenchCard listCard(const QString& dir)
{
    BenchCard card;
    card.dir = dir;
    // Only files matching the pattern are counted, taken in name order so the load order is stable
    // between runs.
    for (const QFileInfo& info : QDir(dir).entryInfoList({"LRG?????.CAN"}, QDir::Files, QDir::Name)) {
        card.files << info.filePath();
        card.bytes += info.size();
        // Integer division drops any partial trailing record, so a file shorter than the header
        // adds a negative or zero count.
        card.records += (info.size() - QARN::RecordFile::kHeaderSize) / QARN::RecordFile::kRecordSize;
    }
    // A card with more records than asked is still accepted and reused as it is.
    card.ok = card.records >= wantedRecords();
    return card;
}

const BenchCard& card()
{
    // The lambda runs once per process, so the card is generated at most once and every benchmark
    // sees the same listing.
    static const BenchCard c = [] {
        const char* env = std::getenv("QARN_BENCH_CARD");
        const QString dir = env ? QString::fromLocal8Bit(env) : QDir::temp().filePath("qarn-bench-card");
        BenchCard found = listCard(dir);
        if (!found.ok) {
            std::printf("writing a card of %lld records into %s\n", static_cast<long long>(wantedRecords()),
                        dir.toLocal8Bit().constData());
            // The generator's exit status is not checked; the second listing decides whether the
            // card is usable.
            QProcess::execute(QStringLiteral(QARN_SAMPLECARD),
                              {"--large", QString::number(wantedRecords()), "--out", dir});
            found = listCard(dir);
        }
        return found;
    }();
    return c;
}

// Reads every file of the card once, as the loader does, without decoding.
void readBytes(const BenchCard& c, std::vector<char>& buffer)
{
    for (const QString& path : c.files) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        // A file that cannot be opened is skipped silently, so the byte figures still count its
        // size.
        if (fd < 0)
            continue;
        // Loops until read returns 0 at end of file or -1 on error; the data is overwritten chunk
        // by chunk and never looked at.
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
}

void BM_ReadCardBytes(benchmark::State& state)
{
    const BenchCard& c = card();
    if (!c.ok) {
        state.SkipWithError("no benchmark card");
        return;
    }
    std::vector<char> buffer(4096 * 28);
    for (auto _ : state)
        readBytes(c, buffer);
    state.SetItemsProcessed(state.iterations() * c.records);
    state.SetBytesProcessed(state.iterations() * c.bytes);
}

void BM_LoadCard(benchmark::State& state)
{
    const BenchCard& c = card();
    if (!c.ok) {
        state.SkipWithError("no benchmark card");
        return;
    }
    // Record info is read once here, outside the timed loop, so each iteration measures only the
    // data load.
    std::vector<QARN::RecordFile> files(static_cast<std::size_t>(c.files.size()));
    for (int i = 0; i < c.files.size(); ++i)
        files[static_cast<std::size_t>(i)].readRecordInfo(c.files[i]);

    // The raw read of the same bytes, in this run, as the yardstick.
    std::vector<char> buffer(4096 * 28);
    // The first, untimed read brings the files into the page cache; only the second, warm read is
    // timed.
    readBytes(c, buffer);
    const auto t0 = std::chrono::steady_clock::now();
    readBytes(c, buffer);
    const double readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    double loadSeconds = 0.0;
    for (auto _ : state) {
        // A fresh RecordData each iteration makes every load start from empty lists.
        auto data = std::make_unique<QARN::RecordData>();
        const auto start = std::chrono::steady_clock::now();
        for (QARN::RecordFile& f : files)
            f.readRecordData(*data);
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(data->entryCount);
        state.PauseTiming();
        data.reset();  // freeing the lists is not part of a load
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * c.records);
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.counters["read_ms"] = readSeconds * 1000.0;
    // Mean load seconds per iteration over the single warm read; for example 0.9 s of load against
    // 0.3 s of read gives 3.0.
    state.counters["load_per_read"] = loadSeconds / static_cast<double>(state.iterations()) / readSeconds;
}

void BM_ScanCard(benchmark::State& state)
{
    const BenchCard& c = card();
    if (!c.ok) {
        state.SkipWithError("no benchmark card");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(QARN::CardContainer::instance().readContainer(c.dir));
    // Items here are files, not records, since the scan works per file.
    state.SetItemsProcessed(state.iterations() * c.files.size());
}

} // namespace

BENCHMARK(BM_ReadCardBytes)->Unit(benchmark::kMillisecond);
// The longer minimum time gives the multi-second load several iterations.
BENCHMARK(BM_LoadCard)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ScanCard)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
