// The plug-in header as a plug-in author uses it: a driver written in C
// and built as a shared object against the header alone sees the records
// laid out as the runtime does, in the documented field order and widths,
// and reaches the runtime's services through the source record.
#include "sources/dataType.h"
#include "util/apiLinux.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Field {
    const char* name;
    size_t offset; // as C++ lays it out
    size_t width;  // as documented
};

// The offset is measured by this compiler, but the width is written by hand. A field whose type
// differs from the documented width therefore fails even when C and C++ agree.
#define FIELD(type, field, width) Field{#field, offsetof(type, field), width}
// Width of a pointer field, so the tables fit both 32-bit and 64-bit builds.
constexpr size_t P = sizeof(void*);

// Must list the fields in the same order as pxdProbeSourceLayout, since expectLayout pairs the two
// by index.
const std::vector<Field> kSource = {
    FIELD(DD_DATA_TYPE_STRUCT, name, 64),      FIELD(DD_DATA_TYPE_STRUCT, type, 4),
    FIELD(DD_DATA_TYPE_STRUCT, para, P),       FIELD(DD_DATA_TYPE_STRUCT, data, P),
    FIELD(DD_DATA_TYPE_STRUCT, init, P),       FIELD(DD_DATA_TYPE_STRUCT, option, P),
    FIELD(DD_DATA_TYPE_STRUCT, addVariable, P), FIELD(DD_DATA_TYPE_STRUCT, deleteAllVariables, P),
    FIELD(DD_DATA_TYPE_STRUCT, getAllVariables, P), FIELD(DD_DATA_TYPE_STRUCT, getAllVariablesS, P),
    FIELD(DD_DATA_TYPE_STRUCT, log, P),        FIELD(DD_DATA_TYPE_STRUCT, var, P),
    FIELD(DD_DATA_TYPE_STRUCT, mode, 4),       FIELD(DD_DATA_TYPE_STRUCT, nPara, 4),
    FIELD(DD_DATA_TYPE_STRUCT, nVarPara, 4),   FIELD(DD_DATA_TYPE_STRUCT, paraOption, P),
    FIELD(DD_DATA_TYPE_STRUCT, varParaOption, P), FIELD(DD_DATA_TYPE_STRUCT, libPath, 512),
    FIELD(DD_DATA_TYPE_STRUCT, libName, 256),  FIELD(DD_DATA_TYPE_STRUCT, isStatic, 4),
    FIELD(DD_DATA_TYPE_STRUCT, handle, P),     FIELD(DD_DATA_TYPE_STRUCT, libVersion, 4),
    FIELD(DD_DATA_TYPE_STRUCT, Version, P),    FIELD(DD_DATA_TYPE_STRUCT, Info, P),
    FIELD(DD_DATA_TYPE_STRUCT, Open, P),       FIELD(DD_DATA_TYPE_STRUCT, Close, P),
    FIELD(DD_DATA_TYPE_STRUCT, Run, P),        FIELD(DD_DATA_TYPE_STRUCT, PostRun, P),
    FIELD(DD_DATA_TYPE_STRUCT, Get, P),        FIELD(DD_DATA_TYPE_STRUCT, Set, P),
    FIELD(DD_DATA_TYPE_STRUCT, StartView, P),  FIELD(DD_DATA_TYPE_STRUCT, StartViewAll, P),
    FIELD(DD_DATA_TYPE_STRUCT, NewData, P),    FIELD(DD_DATA_TYPE_STRUCT, NewVariable, P),
    FIELD(DD_DATA_TYPE_STRUCT, CallbackData, P), FIELD(DD_DATA_TYPE_STRUCT, CallbackVar, P),
    FIELD(DD_DATA_TYPE_STRUCT, prev, P),       FIELD(DD_DATA_TYPE_STRUCT, next, P),
};

// changed is one byte and previous eight bytes wide. Like the other tables, the order matches the
// probe's array.
const std::vector<Field> kVariable = {
    FIELD(VARIABLE_STRUCT, type, 4),      FIELD(VARIABLE_STRUCT, name, 64),  FIELD(VARIABLE_STRUCT, para, P),
    FIELD(VARIABLE_STRUCT, value, P),     FIELD(VARIABLE_STRUCT, changed, 1), FIELD(VARIABLE_STRUCT, data, P),
    FIELD(VARIABLE_STRUCT, readWrite, 4), FIELD(VARIABLE_STRUCT, nPara, 4),  FIELD(VARIABLE_STRUCT, global, P),
    FIELD(VARIABLE_STRUCT, previous, 8),  FIELD(VARIABLE_STRUCT, prev, P),   FIELD(VARIABLE_STRUCT, next, P),
    FIELD(VARIABLE_STRUCT, defaultValue, 64), FIELD(VARIABLE_STRUCT, dirty, 1),
};

const std::vector<Field> kParameter = {
    FIELD(DD_PARAMETER_STRUCT, value, 4), FIELD(DD_PARAMETER_STRUCT, text, P), FIELD(DD_PARAMETER_STRUCT, size, 4)};

const std::vector<Field> kOption = {FIELD(DD_OPTION_STRUCT, kind, 4), FIELD(DD_OPTION_STRUCT, name, 32),
                                    FIELD(DD_OPTION_STRUCT, flags, 4), FIELD(DD_OPTION_STRUCT, nChoice, 4),
                                    FIELD(DD_OPTION_STRUCT, choice, P)};
#undef FIELD

// Opens the probe on construction and closes it on destruction. If opening fails, symbol returns
// nullptr, so tests stop at their null checks instead of calling through a bad handle.
class Probe {
public:
    Probe()
    {
        handle = apiDllOpen(PANORA_PXD_PROBE);
        EXPECT_NE(handle, nullptr);
    }
    ~Probe()
    {
        if (handle)
            apiDllClose(handle);
    }
    template <class T>
    T symbol(const char* name)
    {
        return handle ? reinterpret_cast<T>(apiDllGetSymbol(handle, name)) : nullptr;
    }
    void* handle = nullptr;
};

// seenByC holds offset, width pairs at 2i and 2i+1 and ends with a 0, 0 pair. end tracks where the
// previous field stops: a 64-byte name at offset 0 ends at 64, so the next field must start at 64
// or later.
void expectLayout(const char* record, const std::vector<Field>& fields, const size_t* seenByC)
{
    ASSERT_NE(seenByC, nullptr) << record;
    size_t end = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        // A real field never has both offset and width 0, so a 0, 0 pair here means the C list
        // ended early. ASSERT stops before reading past it.
        ASSERT_FALSE(seenByC[2 * i] == 0 && seenByC[2 * i + 1] == 0) << record << ": C lists fewer fields";
        EXPECT_EQ(seenByC[2 * i], f.offset) << record << "." << f.name << ": C and C++ disagree";
        EXPECT_EQ(seenByC[2 * i + 1], f.width) << record << "." << f.name << ": width";
        EXPECT_GE(f.offset, end) << record << "." << f.name << " is out of order";
        end = f.offset + f.width;
    }
    // After the last expected field, C must show its terminator; anything else means C has more
    // fields.
    EXPECT_TRUE(seenByC[2 * fields.size()] == 0 && seenByC[2 * fields.size() + 1] == 0)
        << record << ": C lists more fields";
}

// Services standing in for the runtime's, recording what the driver declared.
std::vector<std::string> calls;

// nPara is reset so that only the options declared after init are counted.
int serviceInit(DD_DATA_TYPE_STRUCT* source, const char* name, int type, int mode)
{
    std::snprintf(source->name, sizeof source->name, "%s", name);
    source->type = type;
    source->mode = mode;
    source->nPara = 0;
    calls.push_back("init " + std::string(name));
    return 0;
}

// A choice reads texts until the null pointer ending its list, a button reads exactly one label,
// and other kinds read none. Each call counts one parameter, on the source when which is 0 and on
// its variables otherwise.
int serviceOption(DD_DATA_TYPE_STRUCT* source, int which, int kind, int flags, const char* name, ...)
{
    std::string call = "option " + std::to_string(which) + " " + std::to_string(kind) + " " + name;
    va_list args;
    va_start(args, name);
    if (kind == PX_OPTION_CHOICE)
        while (const char* text = va_arg(args, const char*))
            call += std::string(" ") + text;
    else if (kind == PX_OPTION_BUTTON)
        call += std::string(" ") + va_arg(args, const char*);
    va_end(args);
    ++(which == 0 ? source->nPara : source->nVarPara);
    calls.push_back(call);
    return 0;
}

int serviceAddVariable(DD_DATA_TYPE_STRUCT* source, const char* name, int valueType, ...)
{
    // The new variable gets as many parameter slots as there are variable parameters so far. Its
    // first extra argument becomes para[0].text, up to 64 bytes.
    VARIABLE_STRUCT* variable = createVariable(source->nVarPara);
    std::snprintf(variable->name, sizeof variable->name, "%s", name);
    variable->type = valueType;
    va_list args;
    va_start(args, valueType);
    std::snprintf(variable->para[0].text, 64, "%s", va_arg(args, const char*));
    va_end(args);
    appendVariable(&source->var, variable);
    calls.push_back("variable " + std::string(name));
    return 0;
}

// Messages longer than 255 characters are cut by vsnprintf.
int serviceLog(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    calls.push_back(std::string("log ") + text);
    return 0;
}

} // namespace

TEST(PluginHeader, CAndTheRuntimeLayTheRecordsOutAlike)
{
    Probe probe;
    expectLayout("DD_DATA_TYPE_STRUCT", kSource, probe.symbol<const size_t*>("pxdProbeSourceLayout"));
    expectLayout("VARIABLE_STRUCT", kVariable, probe.symbol<const size_t*>("pxdProbeVariableLayout"));
    expectLayout("DD_PARAMETER_STRUCT", kParameter, probe.symbol<const size_t*>("pxdProbeParameterLayout"));
    expectLayout("DD_OPTION_STRUCT", kOption, probe.symbol<const size_t*>("pxdProbeOptionLayout"));
}

TEST(PluginHeader, ACDriverDescribesItselfAndExchangesValues)
{
    Probe probe;
    auto version = probe.symbol<PXD_VERSION_FN>("pxdVersion");
    ASSERT_NE(version, nullptr);
    // Pins the PXD_VERSION the probe was built with, as pxdVersion returns it.
    EXPECT_EQ(version(), 0x144);

    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    ASSERT_NE(source, nullptr);
    source->init = serviceInit;
    source->option = serviceOption;
    source->addVariable = serviceAddVariable;
    source->log = serviceLog;
    source->Info = probe.symbol<PXD_SOURCE_FN>("pxdProbeInfo");
    source->Get = probe.symbol<PXD_GET_FN>("pxdProbeGet");
    source->Set = probe.symbol<PXD_SET_FN>("pxdProbeSet");
    ASSERT_NE(source->Info, nullptr);
    ASSERT_NE(source->Get, nullptr);
    ASSERT_NE(source->Set, nullptr);

    // calls is shared by the whole file, so it is emptied before Info records into it.
    calls.clear();
    EXPECT_EQ(source->Info(source), 0);
    const std::vector<std::string> expected = {
        "init Probe Data",
        "option 0 0 Port",
        "option 0 1 Mode fast slow",
        "option 0 2 Reload Load now",
        "option 1 0 Factor",
        "variable speed",
        "log probe described with 3 source parameters\n",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_STREQ(source->name, "Probe Data");
    EXPECT_EQ(source->type, 77);
    // Only Factor was declared with which 1.
    EXPECT_EQ(source->nVarPara, 1);

    VARIABLE_STRUCT* speed = source->var;
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->type, PX_VALUE_DOUBLE);
    // The runtime side owns the value buffer; Get writes a double into it.
    speed->value = std::calloc(1, PX_VALUE_NUMBER_BYTES);
    source->para[0].value = 4;
    EXPECT_EQ(source->Get(speed, source), 0);
    double value = 0;
    std::memcpy(&value, speed->value, sizeof value);
    // The variable's first parameter text is "2.5", times para[0].value 4, gives 10.
    EXPECT_EQ(value, 10.0);

    const double written = 42.0;
    uint64_t previous = 0;
    std::memcpy(&previous, &value, sizeof previous);
    // previous holds the bits of 10.0, which are nonzero, so the probe sets changed to 1. It also
    // stores 42 truncated to an integer into para[1].
    EXPECT_EQ(source->Set(speed, source, const_cast<double*>(&written), previous), 0);
    EXPECT_EQ(source->para[1].value, 42);
    EXPECT_EQ(speed->changed, 1);

    delDataType(nullptr, source, 0);
}
