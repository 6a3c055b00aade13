// Data-source and variable records: creation with parameter slots,
// deletion of everything they own, type lookup, and the copy rule of values.
#include "sources/dataType.h"

#include "ModelTestSupport.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks that a fresh parameter array holds n slots, each with value 0, size 64 and a 64-byte text
// of zeros.
void expectFreshSlots(const DD_PARAMETER_STRUCT* para, int n)
{
    ASSERT_EQ(pxiParameterCount(para), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(para[i].value, 0) << i;
        EXPECT_EQ(para[i].size, 64) << i;
        ASSERT_NE(para[i].text, nullptr) << i;
        for (int k = 0; k < 64; ++k)
            ASSERT_EQ(para[i].text[k], 0) << "slot " << i << " byte " << k;
    }
}

// Allocates n choice options, each with `choices` 32-byte choice texts, or a null choice pointer
// when there are none. delDataType frees them together with the source.
DD_OPTION_STRUCT* makeOptions(int n, int choices)
{
    auto* options = static_cast<DD_OPTION_STRUCT*>(std::calloc(size_t(n), sizeof(DD_OPTION_STRUCT)));
    for (int i = 0; i < n; ++i) {
        options[i].kind = PX_OPTION_CHOICE;
        options[i].nChoice = choices;
        options[i].choice = choices ? static_cast<char(*)[32]>(std::calloc(size_t(choices), 32)) : nullptr;
    }
    return options;
}

} // namespace

TEST(DataType, CreatedWithTheAskedSlots)
{
    struct Case {
        int n;
        bool slots;
    };
    // A count of zero or below still makes a record, but one without slots.
    for (const Case& c : {Case{0, false}, Case{-3, false}, Case{1, true}, Case{10, true}}) {
        DD_DATA_TYPE_STRUCT* source = createDataType(c.n);
        ASSERT_NE(source, nullptr) << c.n;
        EXPECT_EQ(source->nPara, 0) << "the caller stores the count it uses";
        EXPECT_EQ(source->para != nullptr, c.slots) << c.n;
        if (c.slots)
            expectFreshSlots(source->para, c.n);
        // A value-initialised record whose name bytes the new record's name is compared against.
        const DD_DATA_TYPE_STRUCT zero{};
        EXPECT_EQ(std::memcmp(source->name, zero.name, sizeof zero.name), 0);
        EXPECT_EQ(source->var, nullptr);
        EXPECT_EQ(source->Info, nullptr);
        EXPECT_EQ(source->CallbackVar, nullptr);
        EXPECT_EQ(source->handle, nullptr);
        delDataType(nullptr, source, 0);
    }
}

TEST(DataType, VariableSlotsAndCount)
{
    for (int n : {0, 3, 12}) {
        VARIABLE_STRUCT* variable = createVariable(n);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->nPara, n);
        EXPECT_EQ(variable->value, nullptr);
        // Unlike a data source, a variable records the slot count it was made with.
        EXPECT_EQ(variable->para != nullptr, n > 0);
        if (n > 0)
            expectFreshSlots(variable->para, n);
        delVariable(nullptr, variable);
    }
}

// A reader makes 10 slots and stores the 2 it read; a driver fills option
// descriptors. Deleting frees all of it (the leak check of this test
// process is the witness), whatever nPara says.
TEST(DataType, DeletionFreesEverythingTheSourceOwns)
{
    // The pass whose delDataType call has last argument 1 is the only one that makes choice
    // arrays. Both passes must leave nothing allocated.
    for (int freeChoices : {0, 1}) {
        DD_DATA_TYPE_STRUCT* head = nullptr;
        DD_DATA_TYPE_STRUCT* source = createDataType(10);
        ASSERT_NE(source, nullptr);
        source->nPara = 2;
        source->nVarPara = 1;
        // A text in slot 7, past nPara 2, shows that deletion frees all 10 slots, not just nPara
        // of them.
        std::snprintf(source->para[7].text, 64, "beyond nPara");
        source->paraOption = makeOptions(2, freeChoices ? 3 : 0);
        source->varParaOption = makeOptions(1, freeChoices ? 1 : 0);
        for (const char* name : {"a", "b", "c"}) {
            VARIABLE_STRUCT* variable = createVariable(10);
            ASSERT_NE(variable, nullptr);
            variable->nPara = 1;
            std::snprintf(variable->name, sizeof variable->name, "%s", name);
            // A value buffer of text size, owned by the variable and freed with it.
            variable->value = std::calloc(1, PX_VALUE_STRING_BYTES);
            appendVariable(&source->var, variable);
        }
        // With the source as the only list element, deleting it must also unlink it and empty the
        // head.
        appendDataType(&head, source);
        EXPECT_EQ(delDataType(&head, source, freeChoices), 0);
        EXPECT_EQ(head, nullptr);
    }
    // Null records delete as a no-op returning 0.
    EXPECT_EQ(delDataType(nullptr, nullptr, 1), 0);
    EXPECT_EQ(delVariable(nullptr, nullptr), 0);
}

TEST(DataType, GrownSlotsKeepTheirValues)
{
    DD_PARAMETER_STRUCT* para = pxiCreateParameters(2);
    ASSERT_NE(para, nullptr);
    para[1].value = 7;
    std::snprintf(para[1].text, 64, "port");
    // Growing from 2 to 5 keeps slots 0 and 1 as they were and adds fresh 64-byte empty slots.
    // Asking for 3 afterwards returns the same array.
    DD_PARAMETER_STRUCT* grown = pxiGrowParameters(para, 5);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(pxiParameterCount(grown), 5);
    EXPECT_EQ(grown[1].value, 7);
    EXPECT_STREQ(grown[1].text, "port");
    EXPECT_EQ(grown[4].size, 64);
    EXPECT_STREQ(grown[4].text, "");
    EXPECT_EQ(pxiGrowParameters(grown, 3), grown) << "never shrinks";
    pxiFreeParameters(grown);
    EXPECT_EQ(pxiCreateParameters(0), nullptr);
    EXPECT_EQ(pxiParameterCount(nullptr), 0);
}

TEST(DataType, CheckFindsATypeIdAnywhereInTheList)
{
    DD_DATA_TYPE_STRUCT* head = nullptr;
    for (int type : {1, 6, 99}) {
        DD_DATA_TYPE_STRUCT* source = createDataType(0);
        source->type = type;
        appendDataType(&head, source);
    }
    struct Case {
        int type, expected;
    };
    // Ids 1, 6 and 99 are found wherever they stand in the list; 2, 0 and -1 were never added and
    // give 0.
    for (const Case& c : {Case{1, 1}, Case{6, 1}, Case{99, 1}, Case{2, 0}, Case{0, 0}, Case{-1, 0}})
        EXPECT_EQ(checkDataType(head, c.type), c.expected) << c.type;
    EXPECT_EQ(checkDataType(nullptr, 1), 0);
    delDataTypeAll(&head, 0);
    EXPECT_EQ(head, nullptr);
    // A null head pointer is accepted.
    delDataTypeAll(nullptr, 0);
}

// Numbers move exactly their width, leaving the rest of an 8-byte buffer;
// texts stop at 255 characters; other codes move nothing.
TEST(DataType, ValuesMoveTheirTypesWidth)
{
    struct Case {
        int type, width;
    };
    const Case cases[] = {{PX_VALUE_FLOAT, 4}, {PX_VALUE_DOUBLE, 8}, {PX_VALUE_INT8, 1}, {PX_VALUE_UINT8, 1},
                          {PX_VALUE_INT16, 2}, {PX_VALUE_UINT16, 2}, {PX_VALUE_INT32, 4}, {PX_VALUE_UINT32, 4},
                          {PX_VALUE_INT64, 8}, {PX_VALUE_UINT64, 8}, {11, 0},           {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pxValueWidth(c.type), c.width) << c.type;
        // Distinct source bytes and a 0x11-filled target show exactly how many bytes moved. For
        // codes 11 and -1, width 0 and a -1 result mean the target stays untouched.
        uint8_t from[8], to[8];
        for (int i = 0; i < 8; ++i) {
            from[i] = uint8_t(0xA0 + i);
            to[i] = 0x11;
        }
        EXPECT_EQ(pxValueCopy(to, from, c.type), c.width ? 0 : -1) << c.type;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(to[i], i < c.width ? from[i] : 0x11) << "type " << c.type << " byte " << i;
    }
    // A full 64-bit pattern must come through unchanged.
    const uint64_t big = 0xFEDCBA9876543210ull;
    uint64_t copy = 0;
    pxValueCopy(&copy, &big, PX_VALUE_UINT64);
    EXPECT_EQ(copy, big);
    EXPECT_EQ(pxValueCopy(nullptr, &big, PX_VALUE_INT64), -1);
}

TEST(DataType, TextsAreCutTo255Characters)
{
    struct Case {
        size_t length;
        size_t kept;
    };
    for (const Case& c : {Case{0, 0}, Case{10, 10}, Case{255, 255}, Case{256, 255}, Case{400, 255}}) {
        std::vector<char> from(c.length + 1, 'x');
        from[c.length] = '\0';
        // The target is prefilled with '#' so that any byte left unwritten would show. Byte 255
        // must be the terminator even for inputs of 256 or 400 characters.
        std::vector<char> to(PX_VALUE_STRING_BYTES, '#');
        ASSERT_EQ(pxValueCopy(to.data(), from.data(), PX_VALUE_STRING), 0);
        EXPECT_EQ(std::string(to.data()), std::string(c.kept, 'x')) << c.length;
        EXPECT_EQ(to[255], '\0');
    }
}

// Every allocation of a create function fails in turn: the function
// returns NULL with its log line and leaves nothing behind.
TEST(DataType, FailedAllocationsLeaveNothingBehind)
{
    struct Case {
        const char* message;
        std::function<bool()> create; // true when made (and freed again)
    };
    const Case cases[] = {
        {"createDataType: out of memory\n",
         [] {
             // The record is deleted whether or not creation succeeded; a null record deletes as a
             // no-op.
             DD_DATA_TYPE_STRUCT* s = createDataType(10);
             delDataType(nullptr, s, 1);
             return s != nullptr;
         }},
        {"createVariable: out of memory\n",
         [] {
             VARIABLE_STRUCT* v = createVariable(4);
             delVariable(nullptr, v);
             return v != nullptr;
         }},
    };
    for (const Case& c : cases) {
        const int failures = modeltest::failEachAllocation(c.create, c.message);
        // More than one allocation must be failed in turn, because the 10- or 4-slot parameter
        // arrays are allocated besides the record itself.
        EXPECT_GT(failures, 1) << c.message << ": the slots are allocated too";
    }
}
