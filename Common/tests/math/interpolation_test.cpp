// Catmull-Rom interpolation and the first-order lag.
#include "Math/Cubic.h"
#include "Math/Filter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZOLT::Math;

namespace {

// A quadratic in each variable (with a mixed term): Catmull-Rom's central
// tangents are exact for it, so the interpolation must reproduce it.
double surface(double x, double y) { return 1.5 + 2 * x - y + 3 * x * y + x * x - 2 * y * y + 0.5 * x * x * y * y; }
// Partial derivatives of surface, used as the exact reference slopes for getBiCubicDerivate.
double surfaceDx(double x, double y) { return 2 + 3 * y + 2 * x + x * y * y; }
double surfaceDy(double x, double y) { return -1 + 3 * x - 4 * y + x * x * y; }

} // namespace

TEST(Cubic, ReproducesQuadraticsAndTheirSlopes)
{
    struct Quadratic {
        double a, b, c;
    };
    const Quadratic quadratics[] = {{1, 0, 0}, {0.5, -2, 3}, {-4, 0.25, 1e3}, {0, 0, 7}};
    for (const Quadratic& q : quadratics) {
        auto f = [&](double x) { return q.a + q.b * x + q.c * x * x; };
        // The samples sit at x = -1, 0, 1 and 2, and the cubic is evaluated between the inner two.
        // The step 0.125 is exact in binary, so the loop reaches x = 1 itself.
        const double p[4] = {f(-1), f(0), f(1), f(2)};
        for (double x = 0; x <= 1.0; x += 0.125) {
            EXPECT_NEAR(getCubicValue(p, x), f(x), 1e-9) << "x " << x;
            EXPECT_NEAR(getCubicDerivate(p, x), q.b + 2 * q.c * x, 1e-9) << "x " << x;
        }
    }
}

TEST(Cubic, PassesThroughTheInnerSamples)
{
    const double ramp[4] = {0, 1, 2, 3};
    EXPECT_DOUBLE_EQ(getCubicValue(ramp, 0.5), 1.5);
    const double p[4] = {3, -1, 4, 10};
    // At 0 and 1 the value is p[1] and p[2]. Example: with p = {3, -1, 4, 10} the slope at 1 is
    // (10 - -1)/2 = 5.5.
    EXPECT_DOUBLE_EQ(getCubicValue(p, 0), -1);
    EXPECT_DOUBLE_EQ(getCubicValue(p, 1), 4);
    // Central differences at the inner samples.
    EXPECT_DOUBLE_EQ(getCubicDerivate(p, 0), (4 - 3) / 2.0);
    EXPECT_DOUBLE_EQ(getCubicDerivate(p, 1), (10 - -1) / 2.0);
}

TEST(BiCubic, ReproducesASurfaceWithTheFirstIndexAlongX)
{
    double p[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            p[i][j] = surface(i - 1, j - 1);
    for (double x = 0; x <= 1.0; x += 0.25) {
        for (double y = 0; y <= 1.0; y += 0.25) {
            EXPECT_NEAR(getBiCubicValue(p, x, y), surface(x, y), 1e-9) << x << " " << y;
            const Vector2<double> slope = getBiCubicDerivate(p, x, y);
            EXPECT_NEAR(slope.x(), surfaceDx(x, y), 1e-9) << x << " " << y;
            EXPECT_NEAR(slope.y(), surfaceDy(x, y), 1e-9) << x << " " << y;
        }
    }
}

TEST(Pt1, StepResponseFollowsTheClosedForm)
{
    // T = 0.2, dt = 0.02: each step keeps 10/11 of the remaining distance.
    double state = 0.0;
    for (int n = 1; n <= 200; ++n) {
        // pt1 updates state through the pointer and returns the new state. The loop relies on that
        // state carrying over from one step to the next.
        const double out = Filter::pt1(1.0, 0.2, 0.02, &state);
        EXPECT_EQ(out, state);
        ASSERT_NEAR(out, 1.0 - std::pow(10.0 / 11.0, n), 1e-12) << "step " << n;
    }
}

TEST(Pt1, LongStepsCountAsOneSecond)
{
    double a = 3.0, b = 3.0;
    // Both calls give (3*0.5 + -2*1)/(0.5+1) = -1/3, because a 5 s step is treated as a 1 s step.
    Filter::pt1(-2.0, 0.5, 5.0, &a);
    Filter::pt1(-2.0, 0.5, 1.0, &b);
    EXPECT_EQ(a, b);
    EXPECT_DOUBLE_EQ(a, (3.0 * 0.5 - 2.0) / 1.5);
}

TEST(Pt1, WithoutTimeConstantFollowsTheInput)
{
    double state = 42.0;
    // With T = 0 the state reaches the input in a single step and keeps no memory of 42.
    EXPECT_DOUBLE_EQ(Filter::pt1(7.5, 0.0, 0.02, &state), 7.5);
    EXPECT_DOUBLE_EQ(state, 7.5);
    // Neither time constant nor step: 0 / 0 would give NaN.
    state = 42.0;
    EXPECT_EQ(Filter::pt1(-3.0, 0.0, 0.0, &state), -3.0);
    EXPECT_EQ(state, -3.0);
}
