#pragma once

namespace ZOLT {
namespace Math {

class Filter
{
public:
    // One step of a first-order lag with time constant T and step dt (in
    // seconds; steps above 1 count as 1). The caller owns the state, which
    // receives the new value; the new value is also returned.
    static double pt1(double input, double T, double dt, double* state);
};

} // namespace Math
} // namespace ZOLT
