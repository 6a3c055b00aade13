// The built-in sources that need no device: Auto Data's signals, dates and
// times on a clock the test sets through the host's apiGetTime, Constant
// Data's VALUE texts, and Internal Data holding what it is given.
#include "SourceTestSupport.h"

#include "CommaLocale.h"
#include "PanoraTestHost.h"
#include "TestCommand.h"
#include "TestTempDir.h"
#include "sources/builtinDrivers.h"
#include "sources/dataType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using sourcetest::View;

namespace {

// The enumerators' positions are the signal codes written into para[0], so SAW_1 is 5, DATE is 10
// and TIME is 11; the code 12 used later as an unknown signal lies one past TIME.
enum Signal { SIN, SIN_INCREASE, SIN_HALF_WAVE, SIN_RANDOM, TRIANGLE, SAW_1, SAW_2, RECTANGLE, RANDOM, FREQUENCY, DATE, TIME };
// Positions are the frequency codes written into para[1]. The readings below fix the periods: F100
// repeats every 1 s, F010 every 10 s, F001 every 100 s and F1000 every 0.1 s. Code 10 lies one
// past F1000.
enum Frequency { F001, F002, F005, F010, F020, F050, F100, F200, F500, F1000 };

// The clock is set to this before the view starts, so a signal's phase counts from it: a reading
// at kStart + t is the signal t seconds in.
constexpr double kStart = 1000000.0;

// Puts the signal and frequency codes in the numeric values of slots 0 and 1, and the MIN and MAX
// texts in slots 2 and 3, which is why the first two texts are empty.
VARIABLE_STRUCT* addSignal(View& view, DD_DATA_TYPE_STRUCT* source, int signal, int frequency, const char* min,
                           const char* max, int type = PX_VALUE_FLOAT)
{
    VARIABLE_STRUCT* variable =
        view.addVariable(source, "s" + std::to_string(signal) + "_" + std::to_string(frequency), type, {"", "", min, max});
    variable->para[0].value = signal;
    variable->para[1].value = frequency;
    return variable;
}

} // namespace

TEST(AutoData, SignalsFollowTheClock)
{
    struct Case {
        int signal;
        int frequency;
        const char* min;
        const char* max;
        std::vector<std::pair<double, double>> readings; // seconds after start, value
    };
    // Worked cases: RECTANGLE at F050 with 0..5 has a 2 s period, low for the first second and 5
    // for the second. SAW_1's readings go back from 2.5 s to 0 s, so its value depends only on the
    // clock, not on earlier cycles. SIN_INCREASE at F001 is at 36 degrees after 10 s and adds 1 of
    // drift; at 25 s it is at 90 degrees plus 2.5. FREQUENCY gives the frequency itself, 5 or
    // 0.02. SIN at F1000 with 10..20 peaks at 20 a quarter period (0.025 s) in.
    const Case cases[] = {
        {SIN, F100, "0", "0", {{0, 0}, {0.25, 1}, {0.5, 0}, {0.75, -1}, {1.0, 0}}},
        {RECTANGLE, F050, "0", "5", {{0, 0}, {0.5, 0}, {0.999, 0}, {1.0, 5}, {1.5, 5}, {2.0, 0}}},
        {SAW_1, F010, "0", "100", {{2.5, 25}, {0, 0}, {9.0, 90}}},
        {SAW_2, F100, "0", "0", {{0.25, 0.75}}},
        {TRIANGLE, F100, "0", "0", {{0.25, 0.5}, {0.5, 1}, {0.75, 0.5}}},
        {SIN_HALF_WAVE, F100, "0", "0", {{0.75, 1}, {0.25, 1}}},
        // -1..1 maps onto itself: the drift of 0.1 per second shows.
        {SIN_INCREASE, F001, "-1", "1", {{0, 0}, {10, std::sin(36 * M_PI / 180) + 1.0}, {25, 1 + 2.5}}},
        {SIN, F1000, "10", "20", {{0.025, 20}, {0.075, 10}}},
        {FREQUENCY, F500, "0", "0", {{0, 5}, {3, 5}}},
        {FREQUENCY, F002, "-1", "1", {{0, 0.02}}},
        {SIN, F1000, "-1", "1", {{6e5 + 0.025, 1}, {3e9 + 0.075, -1}}},
    };
    // Set before start so the start time, and so every phase, is kStart.
    testhost::setClock(kStart);
    View view;
    DD_DATA_TYPE_STRUCT* source = view.addSource(1);
    std::vector<VARIABLE_STRUCT*> variables;
    for (const Case& c : cases)
        variables.push_back(addSignal(view, source, c.signal, c.frequency, c.min, c.max));
    view.load();
    view.start();
    // Every variable is updated in each cycle, but only case i's variable is checked against that
    // cycle's clock.
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (const auto& [t, expected] : cases[i].readings) {
            testhost::setClock(kStart + t);
            view.cycle();
            // The signals are stored as float, hence the 1e-4 tolerance.
            EXPECT_NEAR(sourcetest::valueOf<float>(variables[i]), expected, 1e-4)
                << "signal " << cases[i].signal << " at " << t << " s";
        }
    }
    // MIN and MAX both 0 take the signal's range, and keep it.
    EXPECT_STREQ(variables[0]->para[2].text, "-1.0");
    // variables[0] is the SIN case given MIN and MAX 0: after all its readings the texts still
    // hold its own range written as -1.0 and 1.0.
    EXPECT_STREQ(variables[0]->para[3].text, "1.0");
    // variables[3] is SAW_2 with 0 and 0, so it takes 0.0 to 1.0.
    EXPECT_STREQ(variables[3]->para[2].text, "0.0");
    EXPECT_STREQ(variables[3]->para[3].text, "1.0");
    // RECTANGLE was given explicit bounds, so its MAX text stays "5" as written, not reformatted.
    EXPECT_STREQ(variables[1]->para[3].text, "5");
}

TEST(AutoData, NumbersInTheVariablesTypeAndTextsOnlyInTexts)
{
    testhost::setClock(kStart);
    View view;
    DD_DATA_TYPE_STRUCT* source = view.addSource(1);
    VARIABLE_STRUCT* saw = addSignal(view, source, SAW_1, F010, "0", "100", PX_VALUE_INT16);
    VARIABLE_STRUCT* wide = addSignal(view, source, SAW_1, F010, "0", "100", PX_VALUE_DOUBLE);
    VARIABLE_STRUCT* shown = addSignal(view, source, SAW_1, F010, "0", "100", PX_VALUE_STRING);
    // A DATE signal into a float variable: the source writes nothing there.
    VARIABLE_STRUCT* dateInNumber = addSignal(view, source, DATE, F001, "0", "0", PX_VALUE_FLOAT);
    VARIABLE_STRUCT* unknown = addSignal(view, source, 12, F001, "0", "1");
    // Frequency code 10 lies past F1000, so this variable too is left alone.
    VARIABLE_STRUCT* badFrequency = addSignal(view, source, SIN, 10, "0", "1");
    view.load();
    view.start();
    // Written after start so that a variable the source skips still shows these values after the
    // cycle.
    sourcetest::putValue(dateInNumber, 3.5f);
    sourcetest::putValue(unknown, 4.5f);
    sourcetest::putValue(badFrequency, 5.5f);
    testhost::setClock(kStart + 2.5);
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<int16_t>(saw), 25);
    EXPECT_EQ(sourcetest::valueOf<double>(wide), 25.0);
    // A numeric signal in a string variable comes out with six decimals.
    EXPECT_EQ(sourcetest::textOf(shown), "25.000000");
    EXPECT_EQ(sourcetest::valueOf<float>(dateInNumber), 3.5f) << "a date is no number";
    EXPECT_EQ(sourcetest::valueOf<float>(unknown), 4.5f);
    EXPECT_EQ(sourcetest::valueOf<float>(badFrequency), 5.5f) << "no frequency 10";

    // Long after the start (here 95 years; a 10 Hz signal passes 2^31
    // degrees after a week) the signals keep their period.
    testhost::setClock(kStart + 3e9 + 2.5);
    // 3e9 s is a whole number of the saw's 10 s periods, so the reading at 2.5 s in must again be
    // 25.
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<int16_t>(saw), 25);
}

TEST(AutoData, RandomSignalsUseAGeneratorOfTheirOwn)
{
    testhost::setClock(kStart);
    View view;
    DD_DATA_TYPE_STRUCT* source = view.addSource(1);
    // Two RANDOM variables, at F001 and F1000, over the same 0..10 range.
    VARIABLE_STRUCT* noise = addSignal(view, source, RANDOM, F001, "0", "10");
    VARIABLE_STRUCT* same = addSignal(view, source, RANDOM, F1000, "0", "10");
    // Expected to stay within 0.15 of a 1 Hz sine over -1..1.
    VARIABLE_STRUCT* jitter = addSignal(view, source, SIN_RANDOM, F100, "-1", "1");
    view.load();
    view.start();
    // Seeds the process's std::rand and records its next two draws, then reseeds. After 200 cycles
    // the same two draws must still come next, so the source takes none from std::rand.
    std::srand(7);
    const int expected[] = {std::rand(), std::rand()};
    std::srand(7);
    std::vector<float> seen;
    for (int i = 0; i < 200; ++i) {
        // Steps of 0.01 s, so the 200 cycles cover two periods of the 1 Hz jitter signal.
        testhost::setClock(kStart + i * 0.01);
        view.cycle();
        const float r = sourcetest::valueOf<float>(noise);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 10.0f);
        EXPECT_EQ(sourcetest::valueOf<float>(same), r) << "one draw per cycle for every frequency";
        // At 1 Hz, t = i·0.01 s is phase 2π·i·0.01; the tolerance adds 1e-4 for float rounding to
        // the 0.15 jitter.
        EXPECT_NEAR(sourcetest::valueOf<float>(jitter), std::sin(2 * M_PI * i * 0.01), 0.15 + 1e-4);
        seen.push_back(r);
    }
    EXPECT_EQ(std::rand(), expected[0]) << "the process's generator is left alone";
    EXPECT_EQ(std::rand(), expected[1]);
    std::sort(seen.begin(), seen.end());
    // After sorting, more than 190 of the 200 draws must be distinct, so the value changes from
    // cycle to cycle.
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 190);
}

TEST(AutoData, DateAndTimeAreTheLocalOnes)
{
    struct Case {
        const char* zone;
        const char* utc; // the clock
    };
    // Zones are in POSIX TZ form. In the second and third cases local midnight falls between the
    // UTC time and the local time, so the date differs from the UTC one as well.
    const Case cases[] = {{"UTC0", "2026-05-04 13:07:09"}, {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-05-04 23:30:05"},
                          {"EST5EDT,M3.2.0,M11.1.0", "2026-01-01 02:00:00"}};
    for (const Case& c : cases) {
        // tzset after setenv so this process's local-time conversions use the new zone.
        setenv("TZ", c.zone, 1);
        tzset();
        tm utc{};
        ASSERT_NE(strptime(c.utc, "%Y-%m-%d %H:%M:%S", &utc), nullptr);
        // timegm reads the parsed fields as UTC and gives the epoch second that the clock is set
        // to.
        const time_t when = timegm(&utc);
        int status = 0;
        // The system date command, run with the same TZ, gives the expected texts. The date part
        // keeps the space before the bar, so the source's date text must end in one too.
        const std::string peer = testcmd::run("TZ=" + testcmd::quoted(c.zone) + " date -d @" + std::to_string(when) +
                                                  " '+%d.%m.%Y |%H:%M:%S'",
                                              status);
        ASSERT_EQ(status, 0);
        const std::string date = peer.substr(0, peer.find('|'));
        // Eight characters, HH:MM:SS, leaving out the newline the command prints.
        const std::string time = peer.substr(peer.find('|') + 1, 8);

        // The view starts 5 s before the moment read. The cycle at +0.75 then shows that the
        // fraction is dropped and the time text gives whole seconds.
        testhost::setClock(static_cast<double>(when) - 5.0);
        View view;
        DD_DATA_TYPE_STRUCT* source = view.addSource(1);
        VARIABLE_STRUCT* dateVariable = addSignal(view, source, DATE, F001, "0", "0", PX_VALUE_STRING);
        VARIABLE_STRUCT* timeVariable = addSignal(view, source, TIME, F001, "0", "0", PX_VALUE_STRING);
        view.load();
        view.start();
        testhost::setClock(static_cast<double>(when) + 0.75);
        view.cycle();
        EXPECT_EQ(sourcetest::textOf(dateVariable), date) << c.zone;
        EXPECT_EQ(sourcetest::textOf(timeVariable), time) << c.zone;
    }
    // A positive count shows the source took the time from the host's clock.
    EXPECT_GT(testhost::clockReads(), 0);
}

TEST(AutoData, EditingHostCallbacks)
{
    // Four slots: signal, frequency, MIN and MAX.
    VARIABLE_STRUCT* variable = createVariable(4);
    // A new variable is set up as float with the -1.0..1.0 range.
    ASSERT_EQ(pxdAutoVarNewVariable(variable), 0);
    EXPECT_EQ(variable->type, PX_VALUE_FLOAT);
    EXPECT_STREQ(variable->para[2].text, "-1.0");
    EXPECT_STREQ(variable->para[3].text, "1.0");
    struct Case {
        int signal;
        int type;
        const char* min;
        const char* max;
    };
    for (const Case& c : {Case{TRIANGLE, PX_VALUE_FLOAT, "0.0", "1.0"}, Case{DATE, PX_VALUE_STRING, "0.0", "0.0"},
                          Case{TIME, PX_VALUE_STRING, "0.0", "0.0"}, Case{RANDOM, PX_VALUE_FLOAT, "-1.0", "1.0"},
                          Case{SIN_HALF_WAVE, PX_VALUE_FLOAT, "0.0", "1.0"}}) {
        // Parameter index 0 is the signal. Choosing one sets the value type and rewrites MIN and
        // MAX to its range; DATE and TIME become strings with 0.0 texts.
        pxdAutoVarCallbackVar(0, c.signal, nullptr, variable);
        EXPECT_EQ(variable->type, c.type) << c.signal;
        EXPECT_STREQ(variable->para[2].text, c.min) << c.signal;
        EXPECT_STREQ(variable->para[3].text, c.max) << c.signal;
    }
    // The same DATE code given for parameter 1 leaves the float type from the last case unchanged.
    pxdAutoVarCallbackVar(1, DATE, nullptr, variable);
    EXPECT_EQ(variable->type, PX_VALUE_FLOAT) << "only TYPE changes the value type";
    delVariable(nullptr, variable);
    VARIABLE_STRUCT* bare = createVariable(2);
    // Two slots are too few for the four parameters, so setup fails with -1.
    EXPECT_EQ(pxdAutoVarNewVariable(bare), -1) << "fewer slots than parameters";
    delVariable(nullptr, bare);
}

TEST(ConstantData, ValueTextsInEveryCycle)
{
    testfs::TempDir scratch;
    // A decimal-comma locale is active, so the case "2.5" reading as 2.5 shows that texts are
    // parsed in C form.
    testlocale::CommaLocale commaLocale(scratch.path().string());
    ASSERT_TRUE(commaLocale.active());
    struct Case {
        int type;
        const char* text;
        double expected;
    };
    // "0x10" and "010" parse in base 10, giving 0 and 10. "70000" wraps in a uint16 to 70000 −
    // 65536 = 4464, and "abc" gives 0.
    const Case cases[] = {
        {PX_VALUE_INT32, "0x10", 0},    // base 10 stops at the x
        {PX_VALUE_DOUBLE, "2.5", 2.5},  // C form under a decimal-comma locale
        {PX_VALUE_FLOAT, "-1e-3", -1e-3f},
        {PX_VALUE_INT8, "-5", -5},
        {PX_VALUE_UINT16, "70000", 70000 % 65536},
        {PX_VALUE_INT64, "-9000000000", -9000000000.0},
        {PX_VALUE_UINT64, "18446744073709551615", 18446744073709551615.0},
        {PX_VALUE_INT32, "abc", 0},
        {PX_VALUE_INT32, "010", 10},
    };
    View view;
    DD_DATA_TYPE_STRUCT* source = view.addSource(2);
    std::vector<VARIABLE_STRUCT*> variables;
    for (const Case& c : cases)
        variables.push_back(view.addVariable(source, std::string("c") + std::to_string(variables.size()), c.type, {c.text}, "9"));
    VARIABLE_STRUCT* text = view.addVariable(source, "text", PX_VALUE_STRING, {"hello world"});
    view.load();
    view.start();
    // Checked before any cycle: the value is still 0 after start.
    EXPECT_EQ(sourcetest::valueOf<int32_t>(variables[0]), 0) << "no Set: the default 9 is never written";
    view.cycle();
    for (size_t i = 0; i < std::size(cases); ++i) {
        double value = 0;
        switch (cases[i].type) {
        case PX_VALUE_INT32: value = sourcetest::valueOf<int32_t>(variables[i]); break;
        case PX_VALUE_DOUBLE: value = sourcetest::valueOf<double>(variables[i]); break;
        case PX_VALUE_FLOAT: value = sourcetest::valueOf<float>(variables[i]); break;
        case PX_VALUE_INT8: value = sourcetest::valueOf<int8_t>(variables[i]); break;
        case PX_VALUE_UINT16: value = sourcetest::valueOf<uint16_t>(variables[i]); break;
        case PX_VALUE_INT64: value = static_cast<double>(sourcetest::valueOf<int64_t>(variables[i])); break;
        case PX_VALUE_UINT64: value = static_cast<double>(sourcetest::valueOf<uint64_t>(variables[i])); break;
        }
        EXPECT_EQ(value, cases[i].expected) << cases[i].text;
    }
    EXPECT_EQ(sourcetest::textOf(text), "hello world");
    // Changing slot 0's text of the DOUBLE case shows the text is parsed again in the next cycle.
    sourcetest::setText(variables[1]->para, 0, "7.25");
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<double>(variables[1]), 7.25) << "read again in every cycle";
}

TEST(InternalData, HoldsItsDefaultThenWhatTheHostWrites)
{
    View view;
    DD_DATA_TYPE_STRUCT* source = view.addSource(5);
    // The INT32 default "7" and the text default "ready" are written at start. "none" has no
    // default and starts at 0.
    VARIABLE_STRUCT* number = view.addVariable(source, "number", PX_VALUE_INT32, {}, "7");
    VARIABLE_STRUCT* text = view.addVariable(source, "text", PX_VALUE_STRING, {}, "ready");
    VARIABLE_STRUCT* none = view.addVariable(source, "none", PX_VALUE_DOUBLE);
    view.load();
    view.start();
    EXPECT_EQ(sourcetest::valueOf<int32_t>(number), 7);
    // Writing the default at start marks the variable as changed.
    EXPECT_EQ(number->changed, 1);
    view.cycle(3);
    EXPECT_EQ(sourcetest::valueOf<int32_t>(number), 7);
    EXPECT_EQ(sourcetest::textOf(text), "ready");
    // The host's writes survive later cycles; the source does not overwrite them.
    sourcetest::putValue(number, int32_t{12});
    sourcetest::putText(text, "go");
    sourcetest::putValue(none, 0.5);
    view.cycle(3);
    EXPECT_EQ(sourcetest::valueOf<int32_t>(number), 12);
    EXPECT_EQ(sourcetest::textOf(text), "go");
    EXPECT_EQ(sourcetest::valueOf<double>(none), 0.5);
    view.stop();
    // A restart writes the defaults again, and a variable without one goes back to 0.
    view.start();
    EXPECT_EQ(sourcetest::valueOf<int32_t>(number), 7) << "each start begins from the defaults";
    EXPECT_EQ(sourcetest::valueOf<double>(none), 0.0);
}
