// What the program costs while nobody touches it: the main window as the
// program starts it (settings, profile and card from a data directory of
// its own, like a first start), the sample card's first power cycle
// loaded with every parameter of the profile selected, every page visited
// once, then each page shown in turn with no replay running. Over a stretch
// of the event loop it reports the process's processor time (user and
// system, every thread) as per cent of one core, and of it the GUI
// thread's, the display runtime's data thread's and the GL driver's
// threads' shares, and the repaints per second of the map, the graph and
// the instrument panel.
//
//   BM_IdlePage/TAB/MAP  tab 0 to 6 (value table ... instrument view); MAP 1
//                        with the map beside the pages as the program opens,
//                        0 with the map hidden
//   BM_IdleGraphWindow/RANGE  the graph page with its window zoomed to
//                        RANGE seconds
//   BM_IdleHidden        the same process with its window hidden: the
//                        baseline of this run (timers with nothing to show)
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_idle
//   QARN_IDLE_SECONDS=20 ...   a longer stretch (default 10 s)
#include "BenchSupport.h"
#include "CardContainer.h"
#include "DialogData.h"
#include "DialogDataGraph.h"
#include "DialogDataView.h"
#include "DialogMain.h"
#include "Kernel.h"
#include "Profile.h"
#include "Property.h"
#include "StartUp.h"
#include "WidgetGraphBase.h"
#include "WidgetMap.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTabBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace QARN;

constexpr int kSettleMs = 2000;  // after a page is shown: first paints, the panel's start
constexpr int kVisitMs = 1000;

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

double cpuSeconds(int who)
{
    struct rusage usage;
    ::getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Processor seconds of this process's threads by name.
std::map<std::string, double> threadSeconds()
{
    std::map<std::string, double> byName;
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    for (const QFileInfo& task : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(task.filePath() + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ... utime stime: fields 14 and 15.
        const int open = line.indexOf('(');
        const int close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        byName[line.mid(open + 1, close - open - 1).toStdString()] +=
            (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return byName;
}

// The share of the named threads (those whose name begins so).
double sharePct(const std::map<std::string, double>& before, const std::map<std::string, double>& after,
                const std::string& prefix, double wall)
{
    double used = 0.0;
    for (const auto& [name, s] : after) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const auto it = before.find(name);
        used += s - (it != before.end() ? it->second : 0.0);
    }
    return used / wall * 100.0;
}

void runLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int measureMs()
{
    const char* v = std::getenv("QARN_IDLE_SECONDS");
    const int s = v ? std::atoi(v) : 0;
    return (s > 0 ? s : 10) * 1000;
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    void watch(QWidget* widget, const char* name)
    {
        if (!widget)
            return;
        widget->installEventFilter(this);
        mNames[widget] = name;
        mCounts[name] = 0;
    }
    void reset()
    {
        for (auto& [name, count] : mCounts)
            count = 0;
    }
    const std::map<std::string, long>& counts() const { return mCounts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto it = mNames.find(watched);
            if (it != mNames.end())
                ++mCounts[it->second];
        }
        return false;
    }

private:
    std::map<QObject*, std::string> mNames;
    std::map<std::string, long> mCounts;
};

// The program's data directory, as a first start fills it: the sample
// profile, the sample card and the settings naming it.
bool prepareHome(const std::string& home)
{
    const QString data = QString::fromStdString(home) + "/QARN/data";
    const QString card = data + "/SampleCard";
    if (!QDir().mkpath(card))
        return false;
    if (!QFile::copy(QStringLiteral(QARN_SAMPLE_DIR "/Profile.xml"), data + "/Profile.xml"))
        return false;
    for (const QFileInfo& file : QDir(QStringLiteral(QARN_SAMPLE_DIR "/card")).entryInfoList(QDir::Files))
        if (!QFile::copy(file.filePath(), card + "/" + file.fileName()))
            return false;
    QFile settings(data + "/QARN.ini");
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write(QStringLiteral("<QARN>\n    <Property id=\"LastPath\" value=\"%1\"/>\n</QARN>\n")
                       .arg(card.toHtmlEscaped())
                       .toUtf8());
    return true;
}

struct Program {
    DialogMain* window = nullptr;
    PaintCounter paints;
    bool ok = false;
};

Program* g_program = nullptr;

// Builds the window as main() does, loads the first cycle and visits every
// page once.
Program* program()
{
    static bool tried = false;
    if (tried)
        return g_program && g_program->ok ? g_program : nullptr;
    tried = true;
    if (!qApp)
        return nullptr;
    g_program = new Program;
    StartUp::readSettings();
    StartUp::installTranslations(Property::instance().getString("Locale", "us"));
    StartUp::applyStyle();
    g_program->window = new DialogMain();
    StartUp::registerMainWindow(qobject_cast<QApplication*>(qApp), g_program->window);
    runLoop(1500);  // the start-up timers open the card
    CardContainer& card = CardContainer::instance();
    if (card.cycles.empty())
        return nullptr;
    // Every parameter selected: the graph page fills its thirty slots.
    for (auto& [number, device] : Profile::instance().data().devices)
        for (auto& [key, parameter] : device.parameters)
            parameter.selected = true;
    g_program->window->slotProfileChanged();
    const std::uint32_t first = card.cycles.count(1) ? 1u : card.cycles.begin()->first;
    g_program->window->slotLoadCycle(first, -1);

    DialogData* data = g_program->window->dialogData();
    g_program->paints.watch(data->mapPage()->findChild<WidgetMap*>(), "map_paints_per_s");
    g_program->paints.watch(data->graphPage()->graph(), "graph_paints_per_s");
    g_program->paints.watch(data->viewPage(), "panel_paints_per_s");
    for (int tab = 0; tab < data->tabBar()->count(); ++tab) {
        data->tabBar()->setCurrentIndex(tab);
        runLoop(kVisitMs);
    }
    g_program->ok = true;
    return g_program;
}

// The program, or none with the benchmark skipped.
Program* programFor(benchmark::State& state)
{
    Program* p = program();
    if (!p)
        state.SkipWithError("no display, sample data or card");
    return p;
}

// Lets the loop run for the measured stretch and reports the figures.
void measure(benchmark::State& state, Program& p)
{
    const int ms = measureMs();
    for (auto _ : state) {
        runLoop(kSettleMs);
        p.paints.reset();
        const double process = cpuSeconds(RUSAGE_SELF);
        const double gui = cpuSeconds(RUSAGE_THREAD);
        const auto threads = threadSeconds();
        const auto start = benchsupport::Clock::now();
        runLoop(ms);
        const double wall = std::chrono::duration<double>(benchsupport::Clock::now() - start).count();
        const auto threadsAfter = threadSeconds();
        state.SetIterationTime(wall);
        state.counters["cpu_pct"] = (cpuSeconds(RUSAGE_SELF) - process) / wall * 100.0;
        state.counters["gui_pct"] = (cpuSeconds(RUSAGE_THREAD) - gui) / wall * 100.0;
        state.counters["panel_thread_pct"] = sharePct(threads, threadsAfter, "Plexa2D", wall);
        state.counters["gl_threads_pct"] = sharePct(threads, threadsAfter, "llvmpipe", wall);
        for (const auto& [name, count] : p.paints.counts())
            state.counters[name] = static_cast<double>(count) / wall;
    }
}

void BM_IdlePage(benchmark::State& state)
{
    Program* p = programFor(state);
    if (!p)
        return;
    p->window->show();
    DialogData* data = p->window->dialogData();
    data->slotMapType(state.range(1) ? 1 : 0);
    data->tabBar()->setCurrentIndex(static_cast<int>(state.range(0)));
    state.SetLabel(data->tabBar()->tabText(static_cast<int>(state.range(0))).toStdString());
    measure(state, *p);
    data->slotMapType(1);
}

// The graph page with its window zoomed to RANGE seconds, as a user leaves
// it after looking closer: the repaint timer may draw up to every 30 ms.
void BM_IdleGraphWindow(benchmark::State& state)
{
    Program* p = programFor(state);
    if (!p)
        return;
    DialogData* data = p->window->dialogData();
    data->tabBar()->setCurrentIndex(1);
    WidgetGraphBase* graph = data->graphPage()->graph();
    const double xMin = graph->xMin();
    const double xMax = graph->xMax();
    graph->setXrange(static_cast<float>(state.range(0)));
    measure(state, *p);
    graph->setXmin(static_cast<float>(xMin));
    graph->setXmax(static_cast<float>(xMax));
}

void BM_IdleHidden(benchmark::State& state)
{
    Program* p = programFor(state);
    if (!p)
        return;
    p->window->hide();
    measure(state, *p);
    p->window->show();
}

} // namespace

BENCHMARK(BM_IdleHidden)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdlePage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1}})
    ->Args({0, 0})
    ->Args({1, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleGraphWindow)->Arg(60)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // A data directory of its own, as a first start finds it.
    const std::string home = benchsupport::scratchFolder("qarn_idle");
    ::setenv("HOME", home.c_str(), 1);
    if (!prepareHome(home)) {
        std::fprintf(stderr, "bench_idle: could not prepare %s\n", home.c_str());
        return 1;
    }
    std::unique_ptr<QApplication> app;
    if (std::getenv("DISPLAY")) {
        StartUp::registerOptions();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        StartUp::prepareApplication();
        app = std::make_unique<QApplication>(argc, argv);
        Kernel::instance().application = app.get();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_program && g_program->window) {
        g_program->window->close();
        StartUp::unregisterMainWindow(app.get(), g_program->window);
        delete g_program->window;
    }
    delete g_program;
    app.reset();
    QDir(QString::fromStdString(home)).removeRecursively();
    return 0;
}
