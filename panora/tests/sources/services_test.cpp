// The services a driver describes itself and manages its variables with:
// init, option (every kind, growing slots, running out of memory), adding,
// listing and deleting variables.
#include "sources/dataType.h"
#include "sources/pxdFunctions.h"

#include "ModelTestSupport.h"
#include "util/alloc.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> choicesOf(const DD_OPTION_STRUCT& option)
{
    std::vector<std::string> texts;
    for (int i = 0; i < option.nChoice; ++i)
        texts.emplace_back(option.choice[i]);
    return texts;
}

} // namespace

// Each case runs on a fresh source, so the mode stored by one case cannot leak into the next.
TEST(DriverServices, InitCopiesNameAndTypeAndClampsTheMode)
{
    struct Case {
        int mode;
        int stored;
    };
    const std::string longName(70, 'n');
    // Each case pairs a requested mode with the value expected back: -5 and 0 give 0, while 1 and
    // 7 give 1.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1, 1}, Case{7, 1}}) {
        DD_DATA_TYPE_STRUCT* source = createDataType(10);
        // nPara is set to 4 beforehand so the check below shows that pxdInit resets the parameter
        // count to 0.
        source->nPara = 4;
        EXPECT_EQ(pxdInit(source, longName.c_str(), 42, c.mode), 0);
        // The 70-character name comes back as 63 characters, so the stored name holds at most 63
        // characters.
        EXPECT_EQ(std::string(source->name), std::string(63, 'n'));
        EXPECT_EQ(source->type, 42);
        EXPECT_EQ(source->mode, c.stored) << c.mode;
        EXPECT_EQ(source->nPara, 0);
        delDataType(nullptr, source, 1);
    }
    // A null source is refused with -1.
    EXPECT_EQ(pxdInit(nullptr, "x", 1, 0), -1);
}

TEST(DriverServices, OptionsOfEveryKind)
{
    // createDataType(10) gives ten parameter slots. Slot 0's text is set first so that the later
    // growth can be shown to keep existing contents.
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    std::snprintf(source->para[0].text, 64, "kept");
    const std::string longText(40, 'c');
    // The 40-character text becomes a 31-character option name, as checked below. The flags value
    // 9 is kept as given.
    EXPECT_EQ(pxdOption(source, 0, PX_OPTION_TEXT, 9, longText.c_str()), 0);
    // Choice lists are variadic and end at a null const char*. The cast makes the terminator a
    // pointer rather than an int.
    EXPECT_EQ(pxdOption(source, 0, PX_OPTION_CHOICE, 0, "MODE", "one", longText.c_str(), "three", (const char*)nullptr), 0);
    EXPECT_EQ(pxdOption(source, 0, PX_OPTION_BUTTON, 0, "LOAD", "Load now"), 0);
    EXPECT_EQ(pxdOption(source, 0, PX_OPTION_LONGTEXT, 0, "NOTES"), 0);
    // A choice list holding only the terminator still succeeds. It yields nChoice 0 with a
    // non-null, empty array, whereas TEXT and LONGTEXT options keep a null choice.
    EXPECT_EQ(pxdOption(source, 0, PX_OPTION_CHOICE, 0, "NONE", (const char*)nullptr), 0);
    // Index 1 describes a variable parameter: it goes to varParaOption and nVarPara rather than
    // paraOption and nPara.
    EXPECT_EQ(pxdOption(source, 1, PX_OPTION_CHOICE, 0, "UNIT", "m", "ft", (const char*)nullptr), 0);
    // Five of the calls above used index 0, so nPara is 5, and the single index-1 call makes
    // nVarPara 1.
    ASSERT_EQ(source->nPara, 5);
    ASSERT_EQ(source->nVarPara, 1);

    const DD_OPTION_STRUCT* o = source->paraOption;
    EXPECT_EQ(o[0].kind, PX_OPTION_TEXT);
    EXPECT_EQ(std::string(o[0].name), std::string(31, 'c'));
    EXPECT_EQ(o[0].flags, 9);
    EXPECT_EQ(o[0].nChoice, 0);
    EXPECT_EQ(o[0].choice, nullptr);
    // Choice texts are cut like names, so the 40-character entry becomes 31 characters.
    EXPECT_EQ(choicesOf(o[1]), (std::vector<std::string>{"one", std::string(31, 'c'), "three"}));
    EXPECT_EQ(o[2].kind, PX_OPTION_BUTTON);
    // A button's one extra argument becomes its single choice.
    EXPECT_EQ(choicesOf(o[2]), std::vector<std::string>{"Load now"});
    EXPECT_EQ(o[3].kind, PX_OPTION_LONGTEXT);
    EXPECT_EQ(o[3].choice, nullptr);
    EXPECT_EQ(o[4].nChoice, 0);
    EXPECT_NE(o[4].choice, nullptr) << "an empty choice array";
    EXPECT_EQ(choicesOf(source->varParaOption[0]), (std::vector<std::string>{"m", "ft"}));

    // More parameters than the ten slots a view file gives: the slots grow.
    for (int i = 5; i < 13; ++i)
        ASSERT_EQ(pxdOption(source, 0, PX_OPTION_TEXT, 0, "MORE"), 0);
    // The 5 options above plus 8 more make 13, three beyond the ten slots the source started with.
    EXPECT_EQ(source->nPara, 13);
    // pxiParameterCount reports the slot capacity, which must have grown to at least nPara.
    ASSERT_GE(pxiParameterCount(source->para), 13);
    EXPECT_STREQ(source->para[0].text, "kept");
    // Writing into slot 12 with its own recorded size shows that the grown slot has a usable text
    // buffer.
    std::snprintf(source->para[12].text, static_cast<size_t>(source->para[12].size), "last");
    delDataType(nullptr, source, 1);
}

// Each allocation of an option fails in turn: the option is not appended,
// the failing step is logged and nothing is left behind.
TEST(DriverServices, OptionOutOfMemory)
{
    struct Case {
        int kind;
        int slotsBefore; // the 11th parameter grows the slots first
        std::vector<std::string> messages;
    };
    // Each case lists, in order, the log text expected when the n-th allocation of one pxdOption
    // call fails. The list's length is the number of allocations the call makes: one for TEXT, two
    // for CHOICE and BUTTON, and three when ten options already fill the slots.
    const Case cases[] = {
        {PX_OPTION_TEXT, 0, {"data->option 1"}},
        {PX_OPTION_CHOICE, 0, {"data->option 1", "data->option 4"}},
        {PX_OPTION_BUTTON, 0, {"data->option 1", "data->option 5"}},
        {PX_OPTION_TEXT, 10, {"data->option 1", "data->option 1", "data->option 1"}},
    };
    for (const Case& c : cases) {
        // failing is the number of allocations allowed before the next one fails. Raising it until
        // the call succeeds makes each allocation of the call fail exactly once.
        for (size_t failing = 0;; ++failing) {
            DD_DATA_TYPE_STRUCT* source = createDataType(10);
            for (int i = 0; i < c.slotsBefore; ++i)
                pxdOption(source, 0, PX_OPTION_TEXT, 0, "P");
            // takeLog drains earlier output, so only this call's messages are searched.
            modeltest::takeLog();
            pxiFailAllocationAfter(static_cast<long>(failing));
            const int result = pxdOption(source, 0, c.kind, 0, "X", "a", "b", (const char*)nullptr);
            // Failure injection is switched off before the checks and the teardown, which allocate
            // as well.
            pxiFailAllocationAfter(-1);
            const std::string log = modeltest::takeLog();
            if (result == 0) {
                // Success must not come before every listed failure point has been tried.
                EXPECT_GE(failing, c.messages.size()) << "kind " << c.kind;
                EXPECT_EQ(source->nPara, c.slotsBefore + 1);
                delDataType(nullptr, source, 1);
                break;
            }
            EXPECT_EQ(source->nPara, c.slotsBefore) << "nothing appended";
            // An ASSERT here ends the case when the call fails at more points than listed, so
            // messages[failing] is never read out of range.
            ASSERT_LT(failing, c.messages.size()) << "kind " << c.kind << " failed more often than expected";
            EXPECT_NE(log.find(c.messages[failing]), std::string::npos) << log;
            delDataType(nullptr, source, 1);
        }
    }
}

TEST(DriverServices, AddVariableFillsTheSlotsByDescriptorKind)
{
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    // The five variable parameters are TEXT, CHOICE, BUTTON, LONGTEXT, TEXT, and pxdAddVariable
    // fills them from its trailing arguments by kind.
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "A");
    pxdOption(source, 1, PX_OPTION_CHOICE, 0, "B", "x", "y", "z", (const char*)nullptr);
    pxdOption(source, 1, PX_OPTION_BUTTON, 0, "C", "Go");
    pxdOption(source, 1, PX_OPTION_LONGTEXT, 0, "D");
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "E");
    const std::string longText(100, 't');
    // Only three values are given for five parameters. "alpha" fills A's text, 2 becomes B's
    // value, and the long text lands in E, cut to 63 characters. The BUTTON and LONGTEXT slots
    // take no argument and stay empty.
    ASSERT_EQ(pxdAddVariable(source, "first", PX_VALUE_INT32, "alpha", 2, longText.c_str()), 0);
    // A null text leaves parameter 0 empty, and the 80-character name is cut to 63 characters.
    ASSERT_EQ(pxdAddVariable(source, std::string(80, 'n').c_str(), PX_VALUE_STRING, (const char*)nullptr, 1, "beta"), 0);

    // var is the head of the list in insertion order, linked both ways through next and prev.
    VARIABLE_STRUCT* first = source->var;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "first");
    EXPECT_EQ(first->type, PX_VALUE_INT32);
    EXPECT_EQ(first->nPara, 5);
    EXPECT_STREQ(first->para[0].text, "alpha");
    EXPECT_EQ(first->para[1].value, 2);
    EXPECT_STREQ(first->para[2].text, "");
    EXPECT_STREQ(first->para[3].text, "");
    EXPECT_EQ(std::string(first->para[4].text), std::string(63, 't'));

    VARIABLE_STRUCT* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->name), std::string(63, 'n'));
    EXPECT_STREQ(second->para[0].text, "");
    EXPECT_EQ(second->para[1].value, 1);
    EXPECT_STREQ(second->para[4].text, "beta");
    EXPECT_EQ(second->prev, first);
    delDataType(nullptr, source, 1);
}

TEST(DriverServices, VariableListsStayValidUntilTheNextCall)
{
    // Sources without parameter slots are enough for variable lists.
    DD_DATA_TYPE_STRUCT* a = createDataType(0);
    DD_DATA_TYPE_STRUCT* b = createDataType(0);
    for (const char* name : {"rpm", "egt", "oil"})
        pxdAddVariable(a, name, PX_VALUE_FLOAT);
    pxdAddVariable(b, "gear", PX_VALUE_UINT8);

    // The result is a null-terminated array of names in insertion order. It is read completely
    // before the next call, which is as long as the test's title says it stays valid.
    char** names = pxdGetAllVariables(a);
    ASSERT_NE(names, nullptr);
    std::vector<std::string> seen;
    for (char** name = names; *name; ++name)
        seen.emplace_back(*name);
    EXPECT_EQ(seen, (std::vector<std::string>{"rpm", "egt", "oil"}));
    // names is replaced by b's list instead of being read again after this call.
    names = pxdGetAllVariables(b);
    EXPECT_STREQ(names[0], "gear");
    EXPECT_EQ(names[1], nullptr);
    EXPECT_EQ(pxdGetAllVariables(nullptr), nullptr);

    // The S variant returns the VARIABLE_STRUCT pointers themselves in list order, also
    // null-terminated.
    VARIABLE_STRUCT** records = pxdGetAllVariablesS(a);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records[0], a->var);
    EXPECT_EQ(records[2], a->var->next->next);
    EXPECT_EQ(records[3], nullptr);
    EXPECT_EQ(pxdGetAllVariablesS(nullptr), nullptr);

    EXPECT_EQ(pxdDeleteAllVariables(a), 0);
    EXPECT_EQ(a->var, nullptr);
    // After deletion the name list is still an array, holding only its terminator; it is not a
    // null pointer.
    EXPECT_EQ(pxdGetAllVariables(a)[0], nullptr);
    delDataType(nullptr, a, 1);
    delDataType(nullptr, b, 1);
}
