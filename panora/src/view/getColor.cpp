// The colour index table: 21 steps per component, for hosts that draw
// with colour indices.
#include "view/elementsRun.h"

namespace {

constexpr int kSteps = 21;
uint32_t zeroTable[kSteps * kSteps * kSteps];
uint32_t* table = zeroTable;

// The step of a component, held within 0..20 (NaN gives 0).
int step(float component)
{
    if (!(component > 0.0f))
        return 0;
    if (component >= 1.0f)
        return kSteps - 1;
    return static_cast<int>(component * float(kSteps - 1));
}

} // namespace

extern "C" {

int setRgbColorIndex(uint32_t* indices)
{
    table = indices ? indices : zeroTable;
    return 0;
}

uint32_t getFastRGBcolor(float r, float g, float b)
{
    return table[step(r) * kSteps * kSteps + step(g) * kSteps + step(b)];
}

} // extern "C"
