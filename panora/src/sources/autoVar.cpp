// Auto Data: test signals (sines, triangle, saws, rectangle, noise) at ten
// frequencies, the signal's frequency, and the local date and time, all on
// the runtime's clock (apiGetTime), which a host may replace.
#include "sources/builtinDrivers.h"
#include "sources/dataType.h"
#include "sources/pxdFunctions.h"
#include "sources/valueConvert.h"
#include "util/alloc.h"
#include "util/apiLinux.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum {
    SIGNAL_SIN = 0,
    SIGNAL_SIN_INCREASE = 1,
    SIGNAL_SIN_HALF_WAVE = 2,
    SIGNAL_SIN_RANDOM = 3,
    SIGNAL_TRIANGLE = 4,
    SIGNAL_SAW_1 = 5,
    SIGNAL_SAW_2 = 6,
    SIGNAL_RECTANGLE = 7,
    SIGNAL_RANDOM = 8,
    SIGNAL_FREQUENCY = 9,
    SIGNAL_DATE = 10,
    SIGNAL_TIME = 11
};
// The table's rows are indexed by the signal numbers themselves, so the first nine enum entries
// must stay in the order fillTable writes them.
constexpr int kTabled = 9; // signals 0 to 8 come from the table
constexpr int kFrequencies = 10;
// The index is the FREQUENCY choice, and the order matches the choice list in pxdAutoVarInfo.
constexpr double kHertz[kFrequencies] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0};

// Variable parameters.
enum { PARA_TYPE = 0, PARA_FREQUENCY = 1, PARA_MIN = 2, PARA_MAX = 3, PARA_COUNT = 4 };

// Held in source->data from Open to Close. Run fills the table and texts, and Get only reads them,
// so every variable shows the values of the last Run.
struct AutoState {
    float table[kTabled][kFrequencies];
    char date[PX_VALUE_STRING_BYTES];
    char time[PX_VALUE_STRING_BYTES];
    // The clock reading at StartView. The periodic signals and SIN Increase measure their time
    // from it.
    double start;
    uint64_t random; // the source's own generator, never shared
};

// xorshift64*: r in [0, 1) with 24 bits, as a float holds them.
float nextRandom(uint64_t& state)
{
    // The xorshift step. A zero state would stay zero forever, which Open prevents by forcing the
    // low bit.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const uint64_t bits = state * 0x2545F4914F6CDD1DULL;
    // The top 24 bits divided by 2^24. The largest result is (2^24 - 1) / 2^24, so r stays below
    // 1.
    return static_cast<float>(static_cast<double>(bits >> 40) / 16777216.0);
}

bool unipolar(int signal)
{
    // Get scales unipolar signals from 0..1 and the others from -1..1.
    return signal == SIGNAL_SIN_HALF_WAVE || (signal >= SIGNAL_TRIANGLE && signal <= SIGNAL_RECTANGLE);
}

// The MIN and MAX a signal gets when both are 0.
void defaultRange(int signal, const char*& min, const char*& max)
{
    // DATE and TIME get 0 and 0 because their values are texts and are never scaled.
    if (unipolar(signal)) {
        min = "0.0";
        max = "1.0";
    } else if (signal == SIGNAL_DATE || signal == SIGNAL_TIME) {
        min = "0.0";
        max = "0.0";
    } else {
        min = "-1.0";
        max = "1.0";
    }
}

bool hasParameters(const VARIABLE_STRUCT* variable)
{
    // All four slots are required. Get, NewVariable and the callback refuse a variable with fewer.
    return variable && pxiParameterCount(variable->para) >= PARA_COUNT;
}

float parameterNumber(const VARIABLE_STRUCT* variable, int index)
{
    const char* text = pxiSlotText(variable->para, index);
    // A missing slot reads as 0. Together with a 0 in the other bound, this makes Get write the
    // default range.
    return text ? static_cast<float>(pxiTextToDouble(text, nullptr)) : 0.0f;
}

void fillTable(AutoState& state, double t)
{
    // There is one draw per Run. RANDOM and the SIN Random noise share it across all ten
    // frequencies.
    const float r = nextRandom(state.random);
    // The noise spans -0.15 to just under 0.15.
    const float noise = (r - 0.5f) * 0.3f;
    for (int i = 0; i < kFrequencies; ++i) {
        // Reduced in double: an integer count of degrees would overflow
        // after a week at 10 Hz, and a float phase loses the period sooner.
        const float p = static_cast<float>(std::fmod(t * kHertz[i] * 360.0, 360.0));
        // This converts degrees to radians. Example: t = 2.5 s at 0.1 Hz gives p = 90, so SIN 1,
        // TRIANGLE 0.5, SAW 1 0.25, SAW 2 0.75 and RECTANGLE 0.
        const float s = std::sin(p * 0.017453292f);
        state.table[SIGNAL_SIN][i] = s;
        // This grows by 0.1 per second since StartView, so after 10 s it has drifted by 1.
        state.table[SIGNAL_SIN_INCREASE][i] = s + static_cast<float>(0.1 * t);
        state.table[SIGNAL_SIN_HALF_WAVE][i] = std::fabs(s);
        state.table[SIGNAL_SIN_RANDOM][i] = s + noise;
        // It rises from 0 to 1 over the first half period and falls back over the second.
        state.table[SIGNAL_TRIANGLE][i] = p < 180.0f ? p / 180.0f : 1.0f - (p - 180.0f) / 180.0f;
        state.table[SIGNAL_SAW_1][i] = p / 360.0f;
        state.table[SIGNAL_SAW_2][i] = 1.0f - p / 360.0f;
        state.table[SIGNAL_RECTANGLE][i] = p < 180.0f ? 0.0f : 1.0f;
        state.table[SIGNAL_RANDOM][i] = r;
    }
}

void fillTexts(AutoState& state, double now)
{
    // Fractions of a second are dropped by floor before localtime_r.
    const time_t seconds = static_cast<time_t>(std::floor(now));
    tm local{};
    // When the time cannot be converted, both texts become empty instead of keeping the previous
    // ones.
    if (!localtime_r(&seconds, &local)) {
        state.date[0] = state.time[0] = '\0';
        return;
    }
    std::snprintf(state.date, sizeof state.date, "%02d.%02d.%02d ", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    std::snprintf(state.time, sizeof state.time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

extern "C" {

int pxdAutoVarInfo(DD_DATA_TYPE_STRUCT* source)
{
    pxdInit(source, "Auto Data", 1, 0);
    pxdOption(source, 1, PX_OPTION_CHOICE, 0, "TYPE", "SIN", "SIN Increase", "SIN Half Wave", "SIN Random",
              "TRIANGLE", "SAW 1", "SAW 2", "RECTANGLE", "RANDOM", "FREQUENCY", "DATE", "TIME", (const char*)nullptr);
    pxdOption(source, 1, PX_OPTION_CHOICE, 0, "FREQUENCY", "0.01 Hz", "0.02 Hz", "0.05 Hz", "0.10 Hz", "0.20 Hz",
              "0.50 Hz", "1.00 Hz", "2.00 Hz", "5.00 Hz", "10.0 Hz", (const char*)nullptr);
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "MIN");
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "MAX");
    return 0;
}

int pxdAutoVarOpen(DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return -1;
    // A second Open keeps the existing state, with its start time and generator.
    if (source->data)
        return 0;
    auto* state = static_cast<AutoState*>(pxiAlloc(sizeof(AutoState)));
    if (!state)
        return -1;
    uint64_t seed = 0;
    const double now = apiGetTime();
    std::memcpy(&seed, &now, sizeof seed);
    // The bits of the clock's double are mixed with the state's address, and or-ing 1 keeps the
    // seed nonzero.
    state->random = (seed ^ reinterpret_cast<uintptr_t>(state)) | 1u;
    source->data = state;
    return 0;
}

int pxdAutoVarClose(DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return -1;
    std::free(source->data);
    // Run and Get return -1 until the next Open.
    source->data = nullptr;
    return 0;
}

int pxdAutoVarStartView(DD_DATA_TYPE_STRUCT* source)
{
    if (!source || !source->data)
        return -1;
    static_cast<AutoState*>(source->data)->start = apiGetTime();
    return 0;
}

int pxdAutoVarRun(DD_DATA_TYPE_STRUCT* source)
{
    if (!source || !source->data)
        return -1;
    auto& state = *static_cast<AutoState*>(source->data);
    const double now = apiGetTime();
    // Signals use the time since StartView, while the date and time use the absolute clock.
    fillTable(state, now - state.start);
    fillTexts(state, now);
    return 0;
}

int pxdAutoVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source)
{
    if (!source || !source->data || !hasParameters(variable) || !variable->value)
        return -1;
    const auto& state = *static_cast<const AutoState*>(source->data);
    const int signal = variable->para[PARA_TYPE].value;
    const int frequency = variable->para[PARA_FREQUENCY].value;
    // DATE and TIME are handled before the range check. A numeric variable given one of them keeps
    // its value and still reports success.
    if (signal == SIGNAL_DATE || signal == SIGNAL_TIME) {
        // Texts go into text variables only.
        if (variable->type == PX_VALUE_STRING)
            pxValueCopy(variable->value, signal == SIGNAL_DATE ? state.date : state.time, PX_VALUE_STRING);
        return 0;
    }
    // Out-of-range choices leave the value unchanged and return 0.
    if (signal < 0 || signal > SIGNAL_FREQUENCY || frequency < 0 || frequency >= kFrequencies)
        return 0;

    float min = parameterNumber(variable, PARA_MIN);
    float max = parameterNumber(variable, PARA_MAX);
    // Both bounds at zero means no range was set. The signal's default is written back into the
    // parameters, so later cycles read it directly.
    if (min == 0.0f && max == 0.0f) {
        const char* minText = nullptr;
        const char* maxText = nullptr;
        defaultRange(signal, minText, maxText);
        pxiSetSlotText(variable->para, PARA_MIN, minText);
        pxiSetSlotText(variable->para, PARA_MAX, maxText);
        min = parameterNumber(variable, PARA_MIN);
        max = parameterNumber(variable, PARA_MAX);
    }
    // FREQUENCY yields the frequency itself in hertz, unscaled.
    float value = static_cast<float>(kHertz[frequency]);
    if (signal != SIGNAL_FREQUENCY) {
        const float u = state.table[signal][frequency];
        // Example with MIN 0 and MAX 10: SAW 1 at u = 0.25 gives 2.5, while SIN at u = -1 gives 0
        // and at u = 0 gives 5. SIN Increase and SIN Random can pass MAX or MIN.
        value = unipolar(signal) || signal == SIGNAL_RANDOM ? min + (max - min) * u : min + (max - min) * (u + 1.0f) / 2.0f;
    }
    pxiStoreDouble(variable->value, variable->type, value);
    return 0;
}

int pxdAutoVarNewVariable(VARIABLE_STRUCT* variable)
{
    if (!hasParameters(variable))
        return -1;
    // A new variable is a float sine at the first frequency over -1..1.
    variable->para[PARA_TYPE].value = SIGNAL_SIN;
    variable->para[PARA_FREQUENCY].value = 0;
    pxiSetSlotText(variable->para, PARA_MIN, "-1.0");
    pxiSetSlotText(variable->para, PARA_MAX, "1.0");
    variable->type = PX_VALUE_FLOAT;
    return 0;
}

int pxdAutoVarCallbackVar(int index, int value, void* unused, VARIABLE_STRUCT* variable)
{
    // Only a change of TYPE matters. MIN and MAX are then reset to the new signal's default,
    // replacing whatever was set before.
    if (index != PARA_TYPE || !hasParameters(variable))
        return 0;
    const char* min = nullptr;
    const char* max = nullptr;
    defaultRange(value, min, max);
    pxiSetSlotText(variable->para, PARA_MIN, min);
    pxiSetSlotText(variable->para, PARA_MAX, max);
    // DATE and TIME turn the variable into a text, so that Get copies into it.
    variable->type = value == SIGNAL_DATE || value == SIGNAL_TIME ? PX_VALUE_STRING : PX_VALUE_FLOAT;
    return 0;
}

} // extern "C"
