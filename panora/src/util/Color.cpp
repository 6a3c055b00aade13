/*
 * Defines Color's setters, indexed access and tolerant equality. Equality compares the four
 * components through near and never the none flag.
 */
#include "util/Color.h"

#include <cmath>

namespace {

constexpr float kTolerance = 0.001f;

// Absolute difference within kTolerance, so 0.5 and 0.5009 count as equal.
bool near(float x, float y)
{
    return std::fabs(x - y) <= kTolerance;
}

} // namespace

void Color::setRgba(float r, float g, float b, float a)
{
    m_r = r;
    m_g = g;
    m_b = b;
    m_a = a;
}

void Color::setRgb(float r, float g, float b)
{
    setRgba(r, g, b, 1.0f);
}

float& Color::operator[](int i)
{
    switch (i) {
    case 1: return m_g;
    case 2: return m_b;
    case 3: return m_a;
    default: return m_r;
    }
}

bool operator==(const Color& x, const Color& y)
{
    return near(x.r(), y.r()) && near(x.g(), y.g()) && near(x.b(), y.b()) && near(x.a(), y.a());
}

bool operator!=(const Color& x, const Color& y)
{
    return !(x == y);
}
