// The calculator source: expressions over any variables of the view, their
// lag by the order of the sources, results stored in every value type
// through the checked conversions, OUTPUT into a further variable whose own
// driver passes it on, and a name table that holds the variables as they
// stand once every source has started.
#include "SourceTestSupport.h"

#include "CommaLocale.h"
#include "PanoraTestHost.h"
#include "TestTempDir.h"
#include "sources/builtinDrivers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

using sourcetest::View;

namespace {

constexpr double kStart = 5000.0;

VARIABLE_STRUCT* addCalculation(View& view, DD_DATA_TYPE_STRUCT* calculator, const std::string& name, int type,
                                const std::string& expression, const std::string& output = "")
{
    return view.addVariable(calculator, name, type, {expression, output});
}

// The exact decimal digits of a double with six decimals, as "%f" gives
// them in C form (from the C++ library's own formatter).
std::string fixedDigits(double value)
{
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

} // namespace

// rpm is a saw from 0 to 100 over 10 s: 10 per second.
TEST(Calculator, LagsOneCycleBehindSourcesAfterIt)
{
    testhost::setClock(kStart);
    View view;
    DD_DATA_TYPE_STRUCT* before = view.addSource(6);
    DD_DATA_TYPE_STRUCT* automatic = view.addSource(1);
    DD_DATA_TYPE_STRUCT* after = view.addSource(6);
    VARIABLE_STRUCT* early = addCalculation(view, before, "early", PX_VALUE_DOUBLE, "2 * (rpm / 60)");
    VARIABLE_STRUCT* rpm = view.addVariable(automatic, "rpm", PX_VALUE_FLOAT, {"", "", "0", "100"});
    rpm->para[0].value = 5; // SAW 1
    rpm->para[1].value = 3; // 0.10 Hz
    VARIABLE_STRUCT* late = addCalculation(view, after, "late", PX_VALUE_DOUBLE, "2 * (rpm / 60)");
    view.load();
    view.start();
    float previous = 0.0f;
    for (int step = 1; step <= 5; ++step) {
        testhost::setClock(kStart + step);
        view.cycle();
        const float now = sourcetest::valueOf<float>(rpm);
        EXPECT_NEAR(now, 10.0f * step, 1e-3);
        EXPECT_DOUBLE_EQ(sourcetest::valueOf<double>(late), 2 * (now / 60.0)) << "this cycle's value";
        EXPECT_DOUBLE_EQ(sourcetest::valueOf<double>(early), 2 * (previous / 60.0)) << "the last cycle's value";
        previous = now;
    }
}

TEST(Calculator, ResultsInEveryValueType)
{
    struct Case {
        int type;
        const char* expression;
        std::vector<uint8_t> bytes;
    };
    auto bytesOf = [](auto value) {
        std::vector<uint8_t> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    auto textBytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end() + 1); };
    const Case cases[] = {
        {PX_VALUE_STRING, "PI", textBytes("3.141593")},
        {PX_VALUE_UINT64, "pow(2, 63)", bytesOf(uint64_t{1} << 63)},
        {PX_VALUE_UINT64, "-1", bytesOf(~uint64_t{0})},
        {PX_VALUE_UINT64, "1e30", bytesOf(~uint64_t{0})},
        {PX_VALUE_INT64, "-pow(2, 62) * 3", bytesOf(INT64_MIN)},
        {PX_VALUE_INT32, "1e20", bytesOf(INT32_MAX)},
        {PX_VALUE_INT32, "-3.7", bytesOf(int32_t{-3})},
        {PX_VALUE_UINT32, "4294967295", bytesOf(uint32_t{4294967295u})},
        {PX_VALUE_UINT32, "-1", bytesOf(uint32_t{4294967295u})},
        {PX_VALUE_INT16, "sqrt(-1)", bytesOf(int16_t{0})},
        {PX_VALUE_UINT16, "70000", bytesOf(uint16_t{70000 % 65536})},
        {PX_VALUE_UINT8, "300", bytesOf(uint8_t{44})},
        {PX_VALUE_INT8, "-3.7", bytesOf(int8_t{-3})},
        {PX_VALUE_FLOAT, "1 / 3", bytesOf(1.0f / 3.0f)},
        {PX_VALUE_DOUBLE, "1 / 3", bytesOf(1.0 / 3.0)},
        {PX_VALUE_STRING, "1e300", textBytes(fixedDigits(1e300).substr(0, 255))},
    };
    testfs::TempDir scratch;
    testlocale::CommaLocale commaLocale(scratch.path().string());
    ASSERT_TRUE(commaLocale.active()) << "results in C form whatever the locale";
    View view;
    DD_DATA_TYPE_STRUCT* calculator = view.addSource(6);
    std::vector<VARIABLE_STRUCT*> variables;
    for (const Case& c : cases)
        variables.push_back(addCalculation(view, calculator, "r" + std::to_string(variables.size()), c.type, c.expression));
    VARIABLE_STRUCT* other = view.addVariable(calculator, "other", 11, {"5"});
    view.load();
    view.start();
    view.cycle();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto* stored = static_cast<const uint8_t*>(variables[i]->value);
        EXPECT_EQ(std::vector<uint8_t>(stored, stored + cases[i].bytes.size()), cases[i].bytes) << cases[i].expression;
    }
    EXPECT_EQ(sourcetest::valueOf<uint64_t>(other), 0u) << "codes above 10 are no values";
}

TEST(Calculator, ReadsVariablesOfEveryType)
{
    testfs::TempDir scratch;
    testlocale::CommaLocale commaLocale(scratch.path().string());
    ASSERT_TRUE(commaLocale.active());
    View view;
    DD_DATA_TYPE_STRUCT* internal = view.addSource(5);
    view.addVariable(internal, "text", PX_VALUE_STRING, {}, "2.5");
    view.addVariable(internal, "huge", PX_VALUE_UINT64, {}, "18446744073709551615");
    view.addVariable(internal, "small", PX_VALUE_INT8, {}, "-7");
    view.addVariable(internal, "wide", PX_VALUE_UINT16, {}, "65535");
    DD_DATA_TYPE_STRUCT* calculator = view.addSource(6);
    VARIABLE_STRUCT* fromText = addCalculation(view, calculator, "fromText", PX_VALUE_DOUBLE, "text * 2");
    VARIABLE_STRUCT* fromHuge = addCalculation(view, calculator, "fromHuge", PX_VALUE_DOUBLE, "huge");
    VARIABLE_STRUCT* sum = addCalculation(view, calculator, "sum", PX_VALUE_DOUBLE, "small + wide");
    VARIABLE_STRUCT* unknown = addCalculation(view, calculator, "unknown", PX_VALUE_DOUBLE, "nobody + 1");
    // A later calculator variable is seen as it was in the last cycle.
    VARIABLE_STRUCT* before = addCalculation(view, calculator, "before", PX_VALUE_DOUBLE, "counter");
    VARIABLE_STRUCT* counter = addCalculation(view, calculator, "counter", PX_VALUE_DOUBLE, "counter + 1");
    view.load();
    view.start();
    view.cycle(3);
    EXPECT_EQ(sourcetest::valueOf<double>(fromText), 5.0);
    EXPECT_EQ(sourcetest::valueOf<double>(fromHuge), 18446744073709551615.0);
    EXPECT_EQ(sourcetest::valueOf<double>(sum), 65528.0);
    EXPECT_EQ(sourcetest::valueOf<double>(unknown), 1.0) << "a name no variable bears is 0";
    EXPECT_EQ(sourcetest::valueOf<double>(counter), 3.0);
    EXPECT_EQ(sourcetest::valueOf<double>(before), 2.0);
}

// The OUTPUT variable of an SHM source is handed to its Set in the next
// cycle that exchanges that source, and only when its value changed.
TEST(Calculator, OutputReachesTheSegmentThroughItsDriver)
{
    sourcetest::Segment segment(64);
    ASSERT_TRUE(segment.made());
    int32_t* cell = reinterpret_cast<int32_t*>(segment.bytes());
    View view;
    DD_DATA_TYPE_STRUCT* shm = view.addSource(3, 4);
    sourcetest::setText(shm->para, 0, segment.keyText());
    shm->para[1].value = 1; // little-endian
    VARIABLE_STRUCT* target = view.addVariable(shm, "target", PX_VALUE_INT32, {"0"});
    DD_DATA_TYPE_STRUCT* internal = view.addSource(5);
    VARIABLE_STRUCT* k = view.addVariable(internal, "k", PX_VALUE_DOUBLE, {}, "21");
    DD_DATA_TYPE_STRUCT* calculator = view.addSource(6);
    VARIABLE_STRUCT* y = addCalculation(view, calculator, "y", PX_VALUE_DOUBLE, "k * 2", "target");
    addCalculation(view, calculator, "z", PX_VALUE_DOUBLE, "k", "no such variable");
    view.load();
    view.start();
    EXPECT_EQ(target->readWrite, 0);
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<double>(y), 42.0);
    EXPECT_EQ(target->readWrite, 1);
    EXPECT_EQ(sourcetest::valueOf<int32_t>(target), 42);
    EXPECT_EQ(*cell, 0) << "not yet: the SHM source came before the calculator";
    view.cycle();
    EXPECT_EQ(*cell, 42);
    *cell = 555; // the other program writes
    view.cycle();
    EXPECT_EQ(*cell, 555) << "unchanged: not written again";
    view.cycle();
    EXPECT_EQ(*cell, 42) << "555 read back, then 42 again is a change";
    sourcetest::putValue(k, 50.0);
    view.cycle(2);
    EXPECT_EQ(*cell, 100);
}

// A calculator before an SHM source that loads its variables from the
// segment at start: the name table must hold the loaded variables, not the
// ones they replaced.
TEST(Calculator, NamesAreTheVariablesAsTheyStandAfterEveryStart)
{
    sourcetest::Segment segment(128);
    ASSERT_TRUE(segment.made());
    uint8_t* s = segment.bytes();
    const int32_t one = 1, code = 0;
    std::memcpy(s + 60, &one, 4);
    std::memcpy(s + 64, "RPM", 4);
    std::memcpy(s + 64 + 52, &code, 4);
    const uint8_t value[] = {0, 0, 0x0B, 0xB8}; // 3000, big-endian
    std::memcpy(s + 120, value, 4);

    View view;
    DD_DATA_TYPE_STRUCT* calculator = view.addSource(6);
    VARIABLE_STRUCT* doubled = addCalculation(view, calculator, "doubled", PX_VALUE_DOUBLE, "RPM * 2");
    DD_DATA_TYPE_STRUCT* shm = view.addSource(3, 4);
    sourcetest::setText(shm->para, 0, segment.keyText());
    shm->para[2].value = 1; // auto-load
    view.addVariable(shm, "RPM", PX_VALUE_DOUBLE, {"8"}); // replaced at every start
    view.load();
    for (int start = 0; start < 2; ++start) {
        view.start();
        view.cycle(2);
        EXPECT_EQ(sourcetest::valueOf<double>(doubled), 6000.0) << "start " << start;
        view.stop();
    }
}
