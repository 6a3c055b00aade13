// The life of a view without drawing: the result codes of every function in
// every run state, start and stop with and without the data thread (a
// counting plug-in and a slow driver show when driver calls happen), the
// handle's queries, and drivers that are missing.
#include "ViewTestSupport.h"

#include "ModelTestSupport.h"
#include "PanoraTestHost.h"
#include "TestTempDir.h"
#include "files/viewFile.h"
#include "sources/dataType.h"
#include "view/PlexaView.h"
#include "view/PlexaViewImpl.h"
#include "util/log.h"
#include "view/elementsRun.h"
#include "view/pxDraw.h"
#include "view/pxObj.h"
#include "view/pxQuery.h"
#include "view/pxWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace viewtest;

namespace {

// A handle with a magic number that is not a view's.
VIEW_STRUCT* foreignHandle()
{
    static VIEW_STRUCT foreign;
    // The object is static, so every call returns the same address and keeps whatever earlier
    // calls left in its fields; only the magic number is written again each time, which is what
    // makes the view functions answer -2 for it.
    foreign.magic = 0x10203041u;
    return &foreign;
}

// The three run states a view is put in before a call: never started, started by pxViewStart
// without the data thread, and started by pxViewStartAnim with it.
enum State { STOPPED, SYNC, THREAD };

// Builds a 100 by 50 view at the origin with one internal double variable "V", binds its drivers,
// then starts it as the state asks; a failed start is recorded by the EXPECT but the view is still
// returned.
ViewPtr viewIn(State state)
{
    ViewPtr view = makeView(0, 0, 100, 50);
    addVariable(addSource(view.get(), INTERNAL_DATA), "V", PX_VALUE_DOUBLE);
    bind(view.get());
    if (state == SYNC) {
        EXPECT_EQ(pxViewStart(view.get()), 0);
    } else if (state == THREAD) {
        EXPECT_EQ(pxViewStartAnim(view.get()), 0);
    }
    return view;
}

// One row of the results table: a name for failure messages, the call made on a given handle, and
// the result expected in each of the three states.
struct Call {
    const char* name;
    std::function<int(VIEW_STRUCT*)> call;
    int stopped, sync, thread; // results in each state
};

// Counts matches of `word`, overlapping ones included, because each search resumes one character
// after the last match: count("aaa", "aa") is 2.
int count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(ViewResults, EveryFunctionInEveryState)
{
    double scratch = 1.0;
    char buffer[256];
    WINDOW_STRUCT* window = pxWindowCreate();
    ASSERT_NE(window, nullptr);
    // In each row -3 means the call is refused in that run state; 100 and 50 are the view's size
    // and 50 and 25 its centre, since it spans 0..100 by 0..50.
    const std::vector<Call> calls = {
        {"pxViewStart", [](VIEW_STRUCT* v) { return pxViewStart(v); }, 0, -3, -3},
        {"pxViewStartAnim", [](VIEW_STRUCT* v) { return pxViewStartAnim(v); }, 0, -3, -3},
        {"pxViewStop", [](VIEW_STRUCT* v) { return pxViewStop(v); }, -3, 0, 0},
        {"pxViewStopAnim", [](VIEW_STRUCT* v) { return pxViewStopAnim(v); }, -3, -3, 0},
        {"pxViewPutData", [](VIEW_STRUCT* v) { return pxViewPutData(v, 0.1); }, -3, 0, 0},
        {"pxViewSetTime", [](VIEW_STRUCT* v) { return pxViewSetTime(v, 2.0f); }, 0, 0, 0},
        {"pxViewResetGraph", [](VIEW_STRUCT* v) { return pxViewResetGraph(v, 2.0f); }, 0, 0, 0},
        {"pxViewSetHaltMode", [](VIEW_STRUCT* v) { return pxViewSetHaltMode(v, 1); }, -3, 0, 0},
        {"pxViewSetColorFactor", [](VIEW_STRUCT* v) { return pxViewSetColorFactor(v, 1, 1, 1, 1); }, 0, 0, 0},
        {"pxViewSetScissorType", [](VIEW_STRUCT* v) { return pxViewSetScissorType(v, 1); }, 0, 0, 0},
        {"pxViewSetUseDepthBuffer", [](VIEW_STRUCT* v) { return pxViewSetUseDepthBuffer(v, 1); }, 0, 0, 0},
        {"pxViewSetUseLineScaling", [](VIEW_STRUCT* v) { return pxViewSetUseLineScaling(v, 1); }, 0, 0, 0},
        {"pxViewWidth", [](VIEW_STRUCT* v) { return pxViewWidth(v); }, 100, 100, 100},
        {"pxViewHeight", [](VIEW_STRUCT* v) { return pxViewHeight(v); }, 50, 50, 50},
        {"pxViewPosX", [](VIEW_STRUCT* v) { return pxViewPosX(v); }, 50, 50, 50},
        {"pxViewPosY", [](VIEW_STRUCT* v) { return pxViewPosY(v); }, 25, 25, 25},
        {"pxVarSet", [&](VIEW_STRUCT* v) { return pxVarSet(v, "V", &scratch); }, -3, 1, 1},
        {"pxVarSetStr", [](VIEW_STRUCT* v) { return pxVarSetStr(v, "V", "2"); }, -3, 1, 1},
        {"pxVarGetStr", [&](VIEW_STRUCT* v) { return pxVarGetStr(v, "V", buffer); }, -3, 0, 0},
        {"pxViewEvent", [&](VIEW_STRUCT* v) { return pxViewEvent(window, v, 0, 0, 1, 1); }, -3, 0, 0},
        {"pxViewDrawPlane without GL", [](VIEW_STRUCT* v) { return pxViewDrawPlane(v, 0); }, -3, -3, -3},
    };
    // Every call must answer -1 for a null handle and -2 for a handle with the wrong magic number,
    // before its three state results are checked.
    for (const Call& c : calls) {
        EXPECT_EQ(c.call(nullptr), -1) << c.name;
        EXPECT_EQ(c.call(foreignHandle()), -2) << c.name;
        const State states[] = {STOPPED, SYNC, THREAD};
        const int expected[] = {c.stopped, c.sync, c.thread};
        for (int s = 0; s < 3; ++s) {
            // A fresh view for each state, so the effect of one call (a start or a stop) never
            // carries into the next check.
            ViewPtr view = viewIn(states[s]);
            const int before = view->state;
            const int result = c.call(view.get());
            EXPECT_EQ(result, expected[s]) << c.name << " in state " << s;
            // Only refused calls are checked for an unchanged state; calls that succeed may move
            // it, as a start or a stop does.
            if (result == -3) {
                EXPECT_EQ(view->state, before) << c.name << ": a refused call changes nothing";
            }
        }
    }
    // pxViewFree and pxSetBackgroundMode are outside the table: free would destroy the view made
    // for the row, and pxSetBackgroundMode returns nothing, so its refusal of bad handles shows
    // only as the field staying at 1.
    EXPECT_EQ(pxViewFree(nullptr), -1);
    EXPECT_EQ(pxViewFree(foreignHandle()), -2);
    pxSetBackgroundMode(nullptr, 0);
    pxSetBackgroundMode(foreignHandle(), 0);
    EXPECT_EQ(foreignHandle()->backgroundMode, 1) << "a wrong handle is ignored";
    pxFree(window);
}

TEST(ViewResults, GeometryQueriesTruncateTowardZero)
{
    // Each row's position serves as both x and y and its width as both width and height; the
    // expected centre is x + width / 2 cut toward zero, so 10 + 2.5 gives 12 and -10 + 2.5 gives
    // -7.
    struct Row {
        float x, width;
        int widthResult, centre;
    } rows[] = {
        {0.0f, 99.9f, 99, 49},
        {10.0f, 5.0f, 5, 12},
        {-10.0f, 5.0f, 5, -7},   // -7.5 toward zero
        {0.0f, -99.9f, -99, -49},
        {0.0f, NAN, 0, 0},       // no undefined conversion from a file's NaN
        {0.0f, 1e20f, INT32_MAX, INT32_MAX},
    };
    for (const Row& r : rows) {
        // The arguments are x, y, width and height, as the centre 160 in the load test below (10 +
        // 300 / 2) also shows.
        ViewPtr view = makeView(r.x, r.x, r.width, r.width);
        EXPECT_EQ(pxViewWidth(view.get()), r.widthResult) << r.width;
        EXPECT_EQ(pxViewHeight(view.get()), r.widthResult) << r.width;
        EXPECT_EQ(pxViewPosX(view.get()), r.centre) << r.x << " " << r.width;
        EXPECT_EQ(pxViewPosY(view.get()), r.centre) << r.x << " " << r.width;
    }
}

TEST(ViewLifecycle, StartResetsPickStateAndHalt)
{
    ViewPtr view = viewIn(STOPPED);
    EXPECT_EQ(view->picked, nullptr);
    EXPECT_EQ(view->oldEvent, 0) << "never started";
    EXPECT_EQ(view->zoom, 1.0f);
    EXPECT_EQ(view->backgroundMode, 1);
    for (float f : view->colorFactor)
        EXPECT_EQ(f, 1.0f);
    // A halt mode is refused while the view is stopped, so it can only be set between a start and
    // a stop.
    EXPECT_EQ(pxViewSetHaltMode(view.get(), 1), -3) << "stopped";

    ASSERT_EQ(pxViewStart(view.get()), 0);
    EXPECT_EQ(view->state, PX_SYNC);
    // A start sets oldEvent to -1, where a view that has never run still holds 0, and marks the
    // view dirty.
    EXPECT_EQ(view->oldEvent, -1);
    EXPECT_EQ(view->dirty, 1);
    EXPECT_EQ(pxViewSetHaltMode(view.get(), 1), 0);
    EXPECT_EQ(view->halt, 1);
    // The pick is set by hand to the first element, so that clearing it on the next start can be
    // seen.
    view->picked = view->elements;
    EXPECT_EQ(pxViewStop(view.get()), 0);
    EXPECT_EQ(view->halt, 1) << "stopping keeps it";
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    EXPECT_EQ(view->halt, 0) << "every start clears it";
    EXPECT_EQ(view->picked, nullptr);
    EXPECT_EQ(view->oldEvent, -1);
    // pxViewStop is accepted for a threaded run as well, whereas pxViewStopAnim is refused for a
    // run started without the thread (see the results table).
    EXPECT_EQ(pxViewStop(view.get()), 0) << "pxViewStop also ends a threaded run";
    EXPECT_EQ(view->state, PX_STOPPED);
}

TEST(ViewLifecycle, VariablesAreInTheTableExactlyWhileRunning)
{
    ViewPtr view = makeView(0, 0, 10, 10);
    DD_DATA_TYPE_STRUCT* constants = addSource(view.get(), CONSTANT_DATA);
    VARIABLE_STRUCT* c = addVariable(constants, "C", PX_VALUE_INT32);
    pxVarSetPara(c, 0, 0, "42");
    addVariable(addSource(view.get(), INTERNAL_DATA), "D", PX_VALUE_DOUBLE, "2.5");
    bind(view.get());
    // Before the first start the variable table is empty, so even a bound variable has no address.
    EXPECT_EQ(pxVarGetAddr(view.get(), "D"), nullptr);

    ASSERT_EQ(pxViewStart(view.get()), 0);
    auto* d = static_cast<double*>(pxVarGetAddr(view.get(), "D"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d, 2.5) << "the default was written at start";
    EXPECT_EQ(pxViewPutData(view.get(), 0.25), 0);
    // From a fresh start, a single pxViewPutData of 0.25 leaves elapsed at 0.25, and pxViewSetTime
    // then sets it to 4.
    EXPECT_DOUBLE_EQ(view->elapsed, 0.25);
    EXPECT_EQ(pxViewSetTime(view.get(), 4.0f), 0);
    EXPECT_DOUBLE_EQ(view->elapsed, 4.0);
    ASSERT_EQ(pxViewStop(view.get()), 0);
    EXPECT_EQ(pxVarGetAddr(view.get(), "D"), nullptr) << "stopping empties the table";
    EXPECT_EQ(view->varHash->count, 0u);
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    // The constant "C" shows that a start by either function fills the table again after a stop
    // has emptied it.
    EXPECT_NE(pxVarGetAddr(view.get(), "C"), nullptr) << "a new start fills it again";
}

TEST(ViewLifecycle, UnknownDriverLoadsAndRuns)
{
    // The warning about a data type with no driver is only logged at warning level, and takeLog
    // first drains any earlier text so the find below sees only this bind.
    setLogLevel(PX_LOG_WARNING);
    modeltest::takeLog();
    ViewPtr view = makeView(0, 0, 10, 10);
    // Source type 77 matches no driver, yet the source and its variable stay in the view, as the
    // checks after the bind show.
    DD_DATA_TYPE_STRUCT* unknown = addSource(view.get(), 77);
    addVariable(unknown, "U", PX_VALUE_FLOAT);
    bind(view.get());
    setLogLevel(PX_LOG_ERROR);
    EXPECT_NE(modeltest::takeLog().find("Warning: data type 77 not found. deleted !\n"), std::string::npos);
    EXPECT_STREQ(pxDataSourceName(unknown), "unknown Data Source 77");
    EXPECT_EQ(view->drivers, nullptr) << "the driver list is gone once loaded";
    ASSERT_EQ(pxViewStart(view.get()), 0);
    EXPECT_NE(pxVarGetAddr(view.get(), "U"), nullptr) << "its variables are still the view's";
    EXPECT_EQ(pxViewStop(view.get()), 0);
}

// The driver plug-in that logs each of its calls, found below PLEXA_HOME.
class CountingPlugin : public testing::Test
{
protected:
    void SetUp() override
    {
        // The plug-in is copied under the temporary home with a name the driver loader finds once
        // PLEXA_HOME points at that folder.
        fs::copy_file(PANORA_PLUGIN_COUNTING, home.path() / "libPxdCounting.so");
        setenv("PLEXA_HOME", home.path().c_str(), 1);
        // At info level the plug-in's "Counting ..." line for each driver call reaches the log
        // that the tests read.
        setLogLevel(PX_LOG_INFO);
        modeltest::takeLog();
        view = makeView(0, 0, 10, 10);
        addVariable(addSource(view.get(), 101), "Runs", PX_VALUE_DOUBLE);
        bind(view.get());
        // Source type 101 must have been bound to the counting plug-in, or every test of the
        // fixture would be checking nothing.
        ASSERT_STREQ(view->dataSources->name, "Counting Data");
        // Drains whatever setup logged, so each test's log holds only the driver calls made after
        // it.
        modeltest::takeLog();
    }
    void TearDown() override
    {
        // The view is freed first, while PLEXA_HOME is still set and the plug-in's closing lines
        // are still logged at info level.
        view.reset();
        unsetenv("PLEXA_HOME");
        setLogLevel(PX_LOG_ERROR);
        modeltest::takeLog();
    }

    // Waits (at most 10 s) until the log has shown `runs` passes.
    std::string logAfterRuns(int runs)
    {
        // Polls every 10 ms, up to 1000 times (10 s); a timeout still returns the log gathered so
        // far, so callers check the count themselves.
        std::string log;
        for (int i = 0; i < 1000 && count(log, "Counting Run\n") < runs; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            log += modeltest::takeLog();
        }
        return log;
    }

    testfs::TempDir home{"panora_view_home"};
    ViewPtr view;
};

TEST_F(CountingPlugin, DataThreadRunsPassesAndNoDriverCallFollowsTheStop)
{
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    std::string log = logAfterRuns(3);
    EXPECT_GE(count(log, "Counting Run\n"), 3);
    // The driver is opened once per start, however many passes the thread then runs.
    EXPECT_EQ(count(log, "Counting Open"), 1);
    ASSERT_EQ(pxViewStopAnim(view.get()), 0);
    EXPECT_TRUE(view->exited);
    log += modeltest::takeLog();
    // Nothing may follow the driver's close: no further Run or Get means the thread was stopped
    // before the drivers were closed.
    const size_t close = log.find("Counting Close\n");
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(log.find("Counting Run", close), std::string::npos) << log;
    EXPECT_EQ(log.find("Counting Get", close), std::string::npos) << log;
    // The 50 ms pause gives a thread that was still alive the time to log a late call, which the
    // empty log rules out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(modeltest::takeLog(), "") << "nothing runs once the stop has returned";
}

TEST_F(CountingPlugin, EachPassRunsGetsAndPostRunsInOrder)
{
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    std::string log = logAfterRuns(2);
    ASSERT_EQ(pxViewStop(view.get()), 0);
    log += modeltest::takeLog();
    const size_t first = log.find("Counting Run\n");
    ASSERT_NE(first, std::string::npos);
    // The 56 characters are the three lines Run, Get of the variable "Runs" and PostRun (48
    // characters), plus "Counting", which shows that a further plug-in call follows PostRun.
    EXPECT_EQ(log.compare(first, 56, "Counting Run\nCounting Get Runs\nCounting PostRun\nCounting"), 0) << log;
}

TEST_F(CountingPlugin, FreeingARunningViewStopsTheThreadFirst)
{
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    logAfterRuns(1);
    // release hands ownership to pxViewFree, so TearDown's reset finds an empty pointer and the
    // view is not freed twice.
    EXPECT_EQ(pxViewFree(view.release()), 0);
    const std::string log = modeltest::takeLog();
    const size_t close = log.find("Counting Close\n");
    ASSERT_NE(close, std::string::npos) << log;
    EXPECT_EQ(log.find("Counting Run", close), std::string::npos) << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(modeltest::takeLog(), "");
}

// A driver of the test's own whose Run can take longer than a stop waits.
namespace slow {
// The number of passes started so far; the pass that raises it to slowRun sleeps for 700 ms, and
// the starting value -1 matches no pass.
std::atomic<int> runs{0};
std::atomic<bool> inRun{false};
// Set when the driver's Close is called while a Run is still under way, which the stop test
// requires never to happen.
std::atomic<bool> closedDuringRun{false};
std::atomic<int> slowRun{-1};

int run(DD_DATA_TYPE_STRUCT*)
{
    inRun = true;
    if (++runs == slowRun)
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    inRun = false;
    return 0;
}

int close(DD_DATA_TYPE_STRUCT*)
{
    // Once set, the flag stays set through any later Close call.
    closedDuringRun = closedDuringRun || inRun;
    return 0;
}
} // namespace slow

TEST(ViewStop, AlwaysJoinsTheThreadBeforeTheDriversClose)
{
    ViewPtr view = makeView(0, 0, 10, 10);
    DD_DATA_TYPE_STRUCT* source = addSource(view.get(), INTERNAL_DATA);
    bind(view.get());
    // The internal driver's Run and Close are replaced after the bind, so the data thread calls
    // these functions instead.
    source->Run = slow::run;
    source->Close = slow::close;
    slow::slowRun = 3;
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    // The wait ends as soon as the third pass has begun, which is the one that sleeps, so the stop
    // below arrives in the middle of its 700 ms sleep.
    for (int i = 0; i < 10000 && slow::runs < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(slow::runs, 3);
    setLogLevel(PX_LOG_WARNING);
    modeltest::takeLog();
    // The slow pass outlasts the 0.5 s the stop waits before warning, so the warning is logged,
    // yet the stop still returns only after the pass has ended and before Close is called.
    ASSERT_EQ(pxViewStopAnim(view.get()), 0);
    setLogLevel(PX_LOG_ERROR);
    EXPECT_FALSE(slow::inRun.load()) << "the slow pass has ended";
    EXPECT_FALSE(slow::closedDuringRun.load());
    EXPECT_TRUE(view->exited);
    EXPECT_NE(modeltest::takeLog().find("data thread still busy after 0.5 s"), std::string::npos);
    const int after = slow::runs;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A run count that stays the same for 30 ms shows that no pass started after the stop
    // returned.
    EXPECT_EQ(slow::runs, after);
}

TEST(ViewThread, ElapsedFollowsTheClockTheTestSets)
{
    // With the clock the test sets, the elapsed time is exact: a start at 1000 and a clock of
    // 1002.5 give 2.5.
    testhost::setClock(1000.0);
    ViewPtr view = viewIn(STOPPED);
    ASSERT_EQ(pxViewStartAnim(view.get()), 0);
    testhost::setClock(1002.5);
    bool seen = false;
    for (int i = 0; i < 1000 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // elapsed is read under the view's lock because the data thread writes it.
        PxViewLock lock(view.get());
        seen = view->elapsed == 2.5;
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(pxViewStop(view.get()), 0);
    // Puts the real clock back for the tests that follow in this process.
    testhost::useWallClock();
}

TEST(ViewDrawWithoutContext, PathsRefuseBeforeDrawing)
{
    ViewPtr view = makeView(0, 0, 10, 10);
    EXPECT_EQ(pxViewDrawPlane(view.get(), 0), -3);
    EXPECT_EQ(pxViewDrawPlane_Direct(view.get(), 0), -3);
    EXPECT_EQ(pxViewDrawWindow(view.get()), -3);
    // Mode 2 answers 0 before the handle is even checked, so a null view still gets 0.
    EXPECT_EQ(pxViewDrawPlane(nullptr, 2), 0) << "mode 2 always answers 0";
    EXPECT_EQ(pxViewDrawPlane(nullptr, 0), -1);
    WINDOW_STRUCT* window = pxWindowCreate();
    EXPECT_EQ(pxViewDraw(window, view.get(), 0, 0, 1), -3);
    EXPECT_EQ(pxViewDraw(nullptr, view.get(), 0, 0, 1), -1);
    // With its magic number zeroed, the window is treated as a wrong handle and the call answers
    // -2.
    window->magic = 0;
    EXPECT_EQ(pxViewDraw(window, view.get(), 0, 0, 1), -2);
    pxFree(window);
}

TEST(ColourIndex, ComponentsAreHeldWithinTheTable)
{
    // 21 steps for each of red, green and blue; each entry holds its own index, so a lookup
    // returns the index it computed.
    std::vector<uint32_t> table(21 * 21 * 21);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint32_t(i);
    // Until a table is set, every lookup returns 0.
    EXPECT_EQ(getFastRGBcolor(1, 1, 1), 0u) << "a zero table until one is set";
    setRgbColorIndex(table.data());
    struct Row {
        float r, g, b;
        uint32_t index;
    } rows[] = {
        {0, 0, 0, 0},
        {1, 1, 1, 20 * 441 + 20 * 21 + 20},
        {0.5f, 0.25f, 0.05f, 10 * 441 + 5 * 21 + 1},
        {1.5f, -1.0f, 0.5f, 20 * 441 + 0 + 10},     // held within 0..1
        {NAN, 1e30f, -INFINITY, 0 + 20 * 21 + 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(getFastRGBcolor(r.r, r.g, r.b), r.index) << r.r << " " << r.g << " " << r.b;
    // Passing NULL goes back to the zero table rather than keeping the last table that was set.
    setRgbColorIndex(nullptr);
    EXPECT_EQ(getFastRGBcolor(1, 1, 1), 0u) << "NULL brings the zero table back";
}

// A definition written by the binary writer, loaded from the file and from
// its bytes: both give the same view.
TEST(ViewLoad, FromAFileAndFromItsBytesAlike)
{
    testfs::TempDir folder("panora_view_load");
    const fs::path path = folder.path() / "panel.v";
    {
        // The last three numbers are the background colour; the header's green of 0.5 is checked
        // after loading.
        ViewPtr built = makeView(10, 20, 300, 150, {0.25f, 0.5f, 0.75f});
        append(built.get(), named(filledRect(30, 40, 60, 80, {1, 0, 0}), "lamp"));
        append(built.get(), group({named(filledRect(100, 40, 120, 60, {0, 1, 0}), "member")}));
        DD_DATA_TYPE_STRUCT* source = addSource(built.get(), INTERNAL_DATA);
        addVariable(source, "N1", PX_VALUE_DOUBLE, "12.5");
        addVariable(source, "Label", PX_VALUE_STRING);
        // The definition is written from the built view's elements, data sources and header; the
        // built view is freed at the end of this block, before either load.
        ASSERT_EQ(saveFile(path.c_str(), built->elements, built->dataSources, &built->header), 0);
    }
    std::ifstream in(path, std::ios::binary);
    // The whole file is read as bytes, so both loaders are given the same definition.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ViewPtr fromFile(pxViewLoad(path.c_str()));
    ViewPtr fromBytes(pxViewLoadData(bytes.data(), int(bytes.size())));
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromBytes, nullptr);
    for (VIEW_STRUCT* view : {fromFile.get(), fromBytes.get()}) {
        EXPECT_EQ(pxViewWidth(view), 300);
        EXPECT_EQ(pxViewPosX(view), 160);
        EXPECT_EQ(view->header.g, 0.5f);
        EXPECT_EQ(view->state, PX_STOPPED);
        EXPECT_EQ(view->zoom, 1.0f);
        EXPECT_EQ(view->backgroundMode, 1);
        int count = 0;
        ELEMENT_STRUCT** all = pxObjGetAll(view, &count);
        // The list also holds the members of groups: the lamp, the group and its member make
        // three, and the member comes after its group.
        ASSERT_EQ(count, 3);
        EXPECT_STREQ(pxObjName(all[0]), "lamp");
        EXPECT_STREQ(pxObjName(all[2]), "member");
        // 45 is midway between the rectangle's x values of 30 and 60.
        EXPECT_FLOAT_EQ(pxObjX(all[0]), 45.0f);
        pxFree(all);
        EXPECT_STREQ(pxDataSourceName(view->dataSources), "Internal Data") << "bound to its driver";
        ASSERT_EQ(pxViewStart(view), 0);
        char text[256];
        ASSERT_EQ(pxVarGetStr(view, "N1", text), 0);
        // The default "12.5" is read back formatted with six decimals.
        EXPECT_STREQ(text, "12.500000") << "the default written at start";
        EXPECT_EQ(pxViewStop(view), 0);
    }
    EXPECT_EQ(pxViewLoad(nullptr), nullptr);
    EXPECT_EQ(pxViewLoad((folder.path() / "missing.v").c_str()), nullptr);
    const unsigned char garbage[] = "VIEW FILE but nothing after it";
    // Bytes that are not a complete view give no view, nor do a negative length or a null buffer.
    EXPECT_EQ(pxViewLoadData(garbage, int(sizeof garbage)), nullptr);
    EXPECT_EQ(pxViewLoadData(bytes.data(), -1), nullptr);
    EXPECT_EQ(pxViewLoadData(nullptr, 10), nullptr);
    // The class object loads from both a path and a buffer; a failed load afterwards leaves it
    // with no view at all, so its width reads 0.
    Plexa2D::PlexaViewImpl panel;
    EXPECT_TRUE(panel.load(path.string()));
    EXPECT_TRUE(panel.load(const_cast<unsigned char*>(bytes.data()), unsigned(bytes.size())));
    EXPECT_EQ(panel.width(), 300.0);
    EXPECT_FALSE(panel.load(path.string() + ".missing"));
    EXPECT_EQ(panel.width(), 0.0) << "a failed load leaves no view";
}

// Every load with a path, from a file or from bytes, and every class object
// made set the process's numeric locale to "C", which hosts rely on; a
// load whose path is NULL returns before.
TEST(ViewLoad, SetsTheNumericLocaleToC)
{
    testfs::TempDir folder("panora_view_locale");
    const unsigned char garbage[] = "not a view file";
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"a load that fails", [&] { ViewPtr loaded(pxViewLoad((folder.path() / "missing.v").c_str())); }},
        {"a load from bytes", [&] { ViewPtr loaded(pxViewLoadData(garbage, int(sizeof garbage))); }},
        {"a class object", [] { Plexa2D::PlexaView panel; }},
    };
    for (const auto& [what, call] : calls) {
        // The locale is moved away from "C" before each call, so that setting it back to "C" can
        // be seen.
        ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
        call();
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << what;
    }
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    EXPECT_EQ(pxViewLoad(nullptr), nullptr);
    // A null path returns before the locale is touched, so the locale is left as it was.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.UTF-8") << "a NULL path";
    // Leaves the numeric locale at "C" for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

// A program that reads view files with the file reader alone sets the font
// library up as a load does: texts read without a GL context get no font,
// and nothing is said about it.
TEST(ViewLoad, FontSetUpForProgramsThatReadViewFiles)
{
    testfs::TempDir folder("panora_view_fonts");
    const fs::path path = folder.path() / "texts.v";
    {
        // Made without a view handle, whose making would set the library up.
        ELEMENT_STRUCT* built = nullptr;
        // The elements are made with the element functions alone, so no font set-up happens on the
        // way to the file.
        elementAppend(elementCreate(ELEMENT_TEXT), &built);
        elementAppend(elementCreate(ELEMENT_GRAPH), &built);
        const VIEW_HEADER_STRUCT page{};
        ASSERT_EQ(saveFile(path.c_str(), built, nullptr, &page), 0);
        elementDeleteAll(&built);
    }
    // The set-up that a program reading view files without a view handle must make itself.
    pxiSetUpFonts();
    setLogLevel(1);
    ELEMENT_STRUCT* elements = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    VIEW_HEADER_STRUCT header{};
    // Output is captured so that a message from the font library would be seen.
    testing::internal::CaptureStdout();
    const int result = loadFile(path.c_str(), &elements, &sources, &header);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    // Texts read without a GL context get no font, and nothing about it is printed.
    EXPECT_EQ(said.find("libft"), std::string::npos) << said;
    elementDeleteAll(&elements);
}
