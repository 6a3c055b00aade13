#include "Math/Filter.h"

#include <algorithm>

namespace ZOLT {
namespace Math {

double Filter::pt1(double input, double T, double dt, double* state)
{
    const double step = std::min(dt, 1.0);
    // No time constant and no time: follow the input instead of 0 / 0.
    if (step + T == 0.0)
        *state = input;
    else
        *state = (*state * T + input * step) / (step + T);
    return *state;
}

} // namespace Math
} // namespace ZOLT
