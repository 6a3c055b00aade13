// Variables between drivers and actions: which variables the view writes,
// binding actions at start (the last source wins, each side with its own
// type), defaults written once through Set, the exchange cycle with Set in
// every cycle and `changed`, the graph sampling hand-off, and a cycle that
// allocates nothing.
#include "AllocationWatch.h"
#include "SourceTestSupport.h"

#include "CommaLocale.h"
#include "ModelTestSupport.h"
#include "TestTempDir.h"
#include "elements/graph.h"
#include "sources/assignVar.h"
#include "sources/runmode.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using sourcetest::View;

namespace {

// A driver of the test's own that records its calls.
std::vector<std::string> calls;

// Each record function appends one line naming the call and always returns 0; the tests compare
// the whole calls list in order.
int recordRun(DD_DATA_TYPE_STRUCT* source)
{
    calls.push_back(std::string("Run ") + source->name);
    return 0;
}

int recordPostRun(DD_DATA_TYPE_STRUCT* source)
{
    calls.push_back(std::string("PostRun ") + source->name);
    return 0;
}

int recordGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT*)
{
    calls.push_back(std::string("Get ") + variable->name);
    return 0;
}

// Also checks that the runtime passes the variable's own buffer and its current previous value;
// changed is recorded as it stands when Set runs.
int recordSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT*, void* value, uint64_t previous)
{
    EXPECT_EQ(value, variable->value);
    EXPECT_EQ(previous, variable->previous);
    calls.push_back(std::string("Set ") + variable->name + " changed=" + std::to_string(variable->changed));
    return 0;
}

// A source served by the recording driver (bound by hand, as a built-in).
DD_DATA_TYPE_STRUCT* recordingSource(View& view, const char* name, bool withSet = true)
{
    // Type 200 has no built-in driver; the entry points below are set by hand, and withSet false
    // leaves Set null to show what happens without it.
    DD_DATA_TYPE_STRUCT* source = view.addSource(200);
    std::snprintf(source->name, sizeof source->name, "%s", name);
    source->isStatic = 1;
    source->Run = recordRun;
    source->PostRun = recordPostRun;
    source->Get = recordGet;
    source->Set = withSet ? recordSet : nullptr;
    return source;
}

size_t allocated(const void* block)
{
    // Size of the heap block holding the pointer, read through the sanitizer's allocator hooks.
    return testfs::allocatedBytes(block);
}

} // namespace

// The graph sampling as the tests see it: the host program's definition of
// fillGraph takes the place of the runtime's.
struct Sampled {
    // Arguments of one fillGraph call, kept in call order.
    ELEMENT_STRUCT* element;
    GRAPH_STRUCT* graph;
    int halt;
    double t;
};
// Cleared by each test before it counts samples.
std::vector<Sampled> sampled;

// extern "C" keeps the unmangled C name, so the runtime's calls land here; it always returns 0.
extern "C" int fillGraph(ELEMENT_STRUCT* element, GRAPH_STRUCT* graph, int halt, double t)
{
    sampled.push_back({element, graph, halt, t});
    return 0;
}

TEST(VariableBinding, InputActionsMarkTheVariablesTheViewWrites)
{
    View view;
    DD_DATA_TYPE_STRUCT* first = view.addSource(5);
    DD_DATA_TYPE_STRUCT* second = view.addSource(5);
    VARIABLE_STRUCT* knob1 = view.addVariable(first, "knob", PX_VALUE_FLOAT);
    VARIABLE_STRUCT* knob2 = view.addVariable(second, "knob", PX_VALUE_FLOAT);
    VARIABLE_STRUCT* shown = view.addVariable(second, "shown", PX_VALUE_FLOAT);
    // Preset to 1 so the test shows load resets it to 0 for a variable only a reading action uses.
    shown->readWrite = 1;
    ELEMENT_STRUCT* outer = view.addElement(ELEMENT_GROUP);
    ELEMENT_STRUCT* inner = view.addElement(ELEMENT_GROUP, outer);
    // The writing action sits two groups deep, so nested elements are searched.
    view.addAction(view.addElement(ELEMENT_RECT, inner), ACTION_MOUSE, "knob");
    view.addAction(view.addElement(ELEMENT_RECT), ACTION_ROTATE, "shown");
    view.load();
    EXPECT_EQ(knob1->readWrite, 1) << "in every source that has the name";
    EXPECT_EQ(knob2->readWrite, 1);
    EXPECT_EQ(shown->readWrite, 0) << "a reading action does not write";
}

TEST(VariableBinding, ActionsBindAtStart)
{
    if (!testfs::haveAllocatorHooks())
        GTEST_SKIP() << "needs the sanitizer's allocator interface";
    View view;
    DD_DATA_TYPE_STRUCT* first = view.addSource(5);
    DD_DATA_TYPE_STRUCT* second = view.addSource(5);
    // Same name, different type in the first source; the action must bind to the second source's
    // double.
    view.addVariable(first, "rpm", PX_VALUE_INT8);
    VARIABLE_STRUCT* rpm = view.addVariable(second, "rpm", PX_VALUE_DOUBLE);
    VARIABLE_STRUCT* label = view.addVariable(second, "label", PX_VALUE_STRING);
    ELEMENT_STRUCT* outer = view.addElement(ELEMENT_GROUP);
    ELEMENT_STRUCT* graph = view.addElement(ELEMENT_GRAPH, view.addElement(ELEMENT_GROUP, outer));
    // 50 samples give rings of 51 entries.
    static_cast<GRAPH_STRUCT*>(graph->typeRecord)->samples = 50;
    ACTION_STRUCT* curve = view.addAction(graph, ACTION_GRAPH, "rpm", "label");
    // Reading the four values as x0, x1, y0, y1: b = (360-0)/(100-0) = 3.6 and a = 0; for scale2,
    // b2 = (0-1)/(20-10) = -0.1 and a2 = 1 - (-0.1)(10) = 2.
    curve->scale = {0.0f, 100.0f, 0.0f, 360.0f};
    curve->scale2 = {10.0f, 20.0f, 1.0f, 0.0f};
    ACTION_STRUCT* text = view.addAction(view.addElement(ELEMENT_TEXT), ACTION_TEXT, "label", "rpm");
    ACTION_STRUCT* lost = view.addAction(view.addElement(ELEMENT_RECT), ACTION_TRANSLATE_X, "nope");
    view.load();

    // A second start after stop binds and allocates the same way and logs the missing name again.
    for (int start = 0; start < 2; ++start) {
        view.start();
        ASSERT_NE(rpm->value, nullptr);
        // The buffer size follows the type: 8 bytes for double, 256 for string.
        EXPECT_EQ(allocated(rpm->value), 8u);
        EXPECT_EQ(allocated(label->value), 256u);
        EXPECT_EQ(curve->value, rpm->value) << "the last source with the name wins";
        EXPECT_EQ(curve->variable, rpm);
        EXPECT_EQ(curve->valueType, PX_VALUE_DOUBLE);
        EXPECT_EQ(curve->value2, label->value);
        EXPECT_EQ(curve->valueType2, PX_VALUE_STRING) << "each side keeps its own type";
        EXPECT_EQ(allocated(curve->snapshot), 8u);
        EXPECT_EQ(allocated(curve->snapshot2), 256u) << "each snapshot sized by its own variable";
        EXPECT_EQ(text->valueType, PX_VALUE_STRING);
        EXPECT_EQ(text->valueType2, PX_VALUE_DOUBLE);
        EXPECT_EQ(allocated(text->snapshot), 256u);
        EXPECT_EQ(allocated(text->snapshot2), 8u);
        EXPECT_FLOAT_EQ(curve->a, 0.0f);
        EXPECT_FLOAT_EQ(curve->b, 3.6f);
        EXPECT_FLOAT_EQ(curve->a2, 2.0f);
        EXPECT_FLOAT_EQ(curve->b2, -0.1f);
        EXPECT_EQ(curve->ring.size, 51);
        EXPECT_EQ(curve->ring2.size, 51);
        EXPECT_EQ(allocated(curve->ring.y), 51 * sizeof(float));
        EXPECT_EQ(allocated(curve->ring2.x), 51 * sizeof(float));
        EXPECT_EQ(text->ring.size, 0) << "only graphs sample";
        EXPECT_EQ(lost->value, nullptr);
        EXPECT_NE(modeltest::takeLog().find("error: var <nope> not found\n"), std::string::npos);
        view.stop();
    }
}

TEST(VariableBinding, DefaultsAreWrittenOnceThroughSet)
{
    testfs::TempDir scratch;
    // A decimal-comma locale shows the defaults parse "2.5" the same as in the C locale.
    testlocale::CommaLocale commaLocale(scratch.path().string());
    ASSERT_TRUE(commaLocale.active()) << "decimal comma locale";
    struct Case {
        int type;
        const char* text;
        std::vector<uint8_t> bytes; // the value buffer's first bytes afterwards
    };
    auto bytesOf = [](auto value) {
        std::vector<uint8_t> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    // Worked cases: "0x10" is hex 16, "010" is octal 8, "-1" wraps to 255 in uint8, "300" wraps to
    // 44 in int8 (300-256), and "12abc" stops at the first non-digit.
    const Case cases[] = {
        {PX_VALUE_INT32, "0x10", bytesOf(int32_t{16})},
        {PX_VALUE_INT16, "010", bytesOf(int16_t{8})},
        {PX_VALUE_UINT8, "-1", bytesOf(uint8_t{255})},
        {PX_VALUE_INT8, "300", bytesOf(int8_t{44})},
        {PX_VALUE_INT64, "-9000000000", bytesOf(int64_t{-9000000000LL})},
        {PX_VALUE_UINT64, "18446744073709551615", bytesOf(~uint64_t{0})},
        {PX_VALUE_DOUBLE, "2.5", bytesOf(2.5)},
        {PX_VALUE_FLOAT, "-1.25e2", bytesOf(-125.0f)},
        {PX_VALUE_DOUBLE, "12abc", bytesOf(12.0)},
        {PX_VALUE_STRING, "hello", {'h', 'e', 'l', 'l', 'o', 0}},
    };
    View view;
    DD_DATA_TYPE_STRUCT* recording = recordingSource(view, "rec");
    std::vector<VARIABLE_STRUCT*> variables;
    for (size_t i = 0; i < std::size(cases); ++i)
        variables.push_back(view.addVariable(recording, "v" + std::to_string(i), cases[i].type, {}, cases[i].text));
    VARIABLE_STRUCT* plain = view.addVariable(recording, "plain", PX_VALUE_INT32);
    DD_DATA_TYPE_STRUCT* withoutSet = recordingSource(view, "noset", false);
    VARIABLE_STRUCT* unwritten = view.addVariable(withoutSet, "unwritten", PX_VALUE_INT32, {}, "5");
    DD_DATA_TYPE_STRUCT* mirror = recordingSource(view, "mirror");
    mirror->mode = 1;
    VARIABLE_STRUCT* mirrored = view.addVariable(mirror, "mirrored", PX_VALUE_INT32, {}, "6");

    calls.clear();
    view.start();
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        expected.push_back("Set v" + std::to_string(i) + " changed=1");
    // Start calls no Run: Sets go out in variable order only for rec, then one PostRun per source;
    // plain, noset and mirror get no Set.
    expected.insert(expected.end(), {"PostRun rec", "PostRun noset", "PostRun mirror"});
    EXPECT_EQ(calls, expected);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto* bytes = static_cast<const uint8_t*>(variables[i]->value);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + cases[i].bytes.size()), cases[i].bytes) << cases[i].text;
        // previous must hold the buffer's first 8 bytes as they are after Set.
        uint64_t first8 = 0;
        std::memcpy(&first8, bytes, 8);
        EXPECT_EQ(variables[i]->previous, first8) << cases[i].text;
    }
    EXPECT_EQ(plain->changed, 0);
    EXPECT_EQ(sourcetest::valueOf<int32_t>(unwritten), 0) << "no Set, no default";
    EXPECT_EQ(sourcetest::valueOf<int32_t>(mirrored), 0) << "a mode 1 source takes no defaults";

    const std::string longText(300, 'x');
    View texts;
    DD_DATA_TYPE_STRUCT* source = recordingSource(texts, "texts");
    VARIABLE_STRUCT* text = texts.addVariable(source, "t", PX_VALUE_STRING);
    // The buffer has no terminator, and the text read back is 64 'y' characters.
    std::memset(text->defaultValue, 'y', sizeof text->defaultValue); // no terminator at all
    texts.start();
    EXPECT_EQ(sourcetest::textOf(text), std::string(64, 'y'));
}

TEST(ExchangeCycle, SetInEveryCycleWithChanged)
{
    View view;
    DD_DATA_TYPE_STRUCT* a = recordingSource(view, "a");
    DD_DATA_TYPE_STRUCT* b = recordingSource(view, "b");
    VARIABLE_STRUCT* shown = view.addVariable(a, "shown", PX_VALUE_FLOAT);
    VARIABLE_STRUCT* knob = view.addVariable(a, "knob", PX_VALUE_UINT16);
    VARIABLE_STRUCT* text = view.addVariable(b, "text", PX_VALUE_STRING);
    ELEMENT_STRUCT* panel = view.addElement(ELEMENT_RECT);
    view.addAction(panel, ACTION_MOUSE, "knob");
    view.addAction(panel, ACTION_MOUSE, "text");
    // Without load, the readWrite marks have to be set here for the actions to count.
    assignVariablesReadWrite(view.elements, view.sources); // what load does; the driver is the test's
    view.start();
    ASSERT_EQ(knob->readWrite, 1);
    ASSERT_EQ(shown->readWrite, 0);

    struct Step {
        std::function<void()> write;
        std::vector<std::string> calls;
    };
    // shown is only read, so it gets just Get; knob and text get Set then Get in every cycle, even
    // with no change.
    const std::vector<std::string> unchanged = {
        "Run a", "Get shown", "Set knob changed=0", "Get knob", "PostRun a",
        "Run b", "Set text changed=0", "Get text", "PostRun b"};
    // After knob is written, only the next cycle has changed=1, because previous is updated then;
    // the same goes for text.
    const Step steps[] = {
        {[] {}, unchanged},
        {[&] { sourcetest::putValue(knob, uint16_t{513}); },
         {"Run a", "Get shown", "Set knob changed=1", "Get knob", "PostRun a", "Run b", "Set text changed=0", "Get text",
          "PostRun b"}},
        {[] {}, unchanged},
        {[&] { sourcetest::putText(text, "12345678"); },
         {"Run a", "Get shown", "Set knob changed=0", "Get knob", "PostRun a", "Run b", "Set text changed=1", "Get text",
          "PostRun b"}},
        // Only the first 8 bytes take part: a change after them goes unnoticed.
        {[&] { sourcetest::putText(text, "12345678 and more"); }, unchanged},
    };
    for (const Step& step : steps) {
        step.write();
        calls.clear();
        view.cycle();
        EXPECT_EQ(calls, step.calls);
    }
    // previous holds the last value written, 513.
    EXPECT_EQ(knob->previous, 513u);
}

TEST(ExchangeCycle, GraphsAnywhereInTheTreeGoToTheirSampling)
{
    View view;
    // A null element list gives -1; a list without graphs gives 0 and no samples.
    EXPECT_EQ(fillActions(nullptr, 0, 1.0), -1);
    view.addElement(ELEMENT_RECT);
    sampled.clear();
    EXPECT_EQ(fillActions(view.elements, 0, 1.0), 0);
    EXPECT_TRUE(sampled.empty());

    ELEMENT_STRUCT* top = view.addElement(ELEMENT_GRAPH);
    ELEMENT_STRUCT* outer = view.addElement(ELEMENT_GROUP);
    view.addElement(ELEMENT_CIRCLE, outer);
    ELEMENT_STRUCT* deep = view.addElement(ELEMENT_GRAPH, view.addElement(ELEMENT_GROUP, outer));
    ELEMENT_STRUCT* last = view.addElement(ELEMENT_GRAPH);
    // Graphs are sampled in depth-first order: top, then deep inside both groups, then last; halt
    // and t are passed on unchanged.
    EXPECT_EQ(fillActions(view.elements, 1, 2.75), 0);
    ASSERT_EQ(sampled.size(), 3u);
    const ELEMENT_STRUCT* order[] = {top, deep, last};
    for (size_t i = 0; i < sampled.size(); ++i) {
        EXPECT_EQ(sampled[i].element, order[i]);
        EXPECT_EQ(sampled[i].graph, order[i]->typeRecord);
        EXPECT_EQ(sampled[i].halt, 1);
        EXPECT_EQ(sampled[i].t, 2.75);
    }
}

TEST(ExchangeCycle, ACycleAllocatesNothing)
{
    if (!testfs::haveAllocatorHooks())
        GTEST_SKIP() << "needs the sanitizer's allocator interface";
    View view;
    DD_DATA_TYPE_STRUCT* internal = view.addSource(5);
    DD_DATA_TYPE_STRUCT* constant = view.addSource(2);
    DD_DATA_TYPE_STRUCT* automatic = view.addSource(1);
    DD_DATA_TYPE_STRUCT* calculator = view.addSource(6);
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        // i % 11 spreads the 20 variables of each source across type codes 0 to 10; the
        // calculator's expression also names "missing", which matches no variable.
        view.addVariable(internal, "in" + n, i % 11, {}, "3");
        view.addVariable(constant, "const" + n, i % 11, {"2.5"});
        VARIABLE_STRUCT* signal = view.addVariable(automatic, "auto" + n, i % 2 ? PX_VALUE_FLOAT : PX_VALUE_STRING);
        signal->para[0].value = i % 12;
        signal->para[1].value = i % 10;
        view.addVariable(calculator, "calc" + n, i % 11, {"in" + n + " * 2 + sin(auto" + n + ") + missing", "in0"});
    }
    ELEMENT_STRUCT* panel = view.addElement(ELEMENT_RECT);
    view.addAction(panel, ACTION_MOUSE, "in1");
    view.addElement(ELEMENT_GRAPH);
    view.load();
    view.start();
    // Two cycles run before measuring, so work done on the first cycles is not counted.
    view.cycle(2);
    sampled.clear();
    // Reserved so this test's own fillGraph push_back does not allocate inside the measured loop.
    sampled.reserve(100);
    ASSERT_EQ(testfs::allocationsDuring([] {
                  void* volatile block = std::malloc(16);
                  std::free(block);
              }).count,
              1)
        << "the counter counts";
    // Each of the 10 passes writes in1, which the mouse action marks as written, then runs fillDP
    // and fillActions; the one graph gives 10 samples and no allocation may happen.
    EXPECT_EQ(testfs::allocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) {
                      sourcetest::putValue(internal->var->next, 1.0f * i);
                      fillDP(view.sources);
                      fillActions(view.elements, 0, i * 0.01);
                  }
              }).count,
              0);
    EXPECT_EQ(sampled.size(), 10u);
}
