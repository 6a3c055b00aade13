#include "elements/utility.h"

#include <cmath>

namespace {

// The crossing of segment P1P2 with P3P4 as parameters: P1 + s (P2 - P1)
// equals P3 + t (P4 - P3). Solved along x unless the first segment is
// vertical, so the division by its extent is always by a non-zero number.
// Returns false when the lines are parallel (or the first segment is a point).
template <class Real>
bool crossing(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4, Real& s, Real& t)
{
    const Real d1x = x2 - x1, d1y = y2 - y1;
    const Real d2x = x4 - x3, d2y = y4 - y3;
    if (std::fabs(d1x) > 0) {
        const Real den = d1y * d2x - d1x * d2y;
        if (std::fabs(den) == 0)
            return false;
        t = (d1x * y3 - y1 * d1x - d1y * x3 + x1 * d1y) / den;
        s = (d2x * t + x3 - x1) / d1x;
        return true;
    }
    const Real den = d1x * d2y - d1y * d2x;
    if (std::fabs(den) == 0)
        return false;
    t = (d1y * x3 - x1 * d1y - d1x * y3 + y1 * d1x) / den;
    s = (d2y * t + y3 - y1) / d1y;
    return true;
}

template <class Real>
bool within(Real v)
{
    return v >= 0 && v <= 1;
}

} // namespace

extern "C" {

int pointInRect(float px, float py, float x1, float y1, float x2, float y2)
{
    const float xmin = x1 < x2 ? x1 : x2, xmax = x1 < x2 ? x2 : x1;
    const float ymin = y1 < y2 ? y1 : y2, ymax = y1 < y2 ? y2 : y1;
    return px >= xmin && px <= xmax && py >= ymin && py <= ymax ? 1 : 0;
}

int lineCross(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    float s = 0, t = 0;
    if (!crossing(x1, y1, x2, y2, x3, y3, x4, y4, s, t))
        return 0;
    return within(t) && within(s) ? 1 : 0;
}

int PLineCross2(double* x, double* y, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                float y4)
{
    double s = 0, t = 0;
    if (!crossing<double>(x1, y1, x2, y2, x3, y3, x4, y4, s, t))
        return 0;
    if (x)
        *x = x1 + s * (double(x2) - x1);
    if (y)
        *y = y1 + s * (double(y2) - y1);
    return within(t) && within(s) ? 1 : 0;
}

int pointInPolygon(const float* xs, const float* ys, int n, float px, float py)
{
    if (!xs || !ys || n < 2)
        return 0;
    int crossings = 0;
    for (int i = 0; i + 1 < n; ++i)
        crossings += lineCross(px, py, 0.0f, 1000000.0f, xs[i], ys[i], xs[i + 1], ys[i + 1]);
    return crossings & 1;
}

int getLineStipple(int style, int* factor, uint16_t* pattern)
{
    static const uint16_t patterns[10] = {0xFFFF, 0xAAAA, 0xCCCC, 0xF0F0, 0xFF00,
                                          0x8888, 0x8080, 0x8181, 0xEEEE, 0x0C0F};
    if (factor)
        *factor = 1;
    if (pattern)
        *pattern = style >= 0 && style <= 9 ? patterns[style] : 0xFFFF;
    return 0;
}

} // extern "C"
