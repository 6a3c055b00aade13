/*
 * Checks Matrix2, a 3x3 homogeneous matrix indexed m[row][column], and Vector2, whose w defaults
 * to 1. The product is a full matrix-vector multiply over all three rows. normalize divides each
 * of the first two columns by its length, leaves the translation column alone and reports the
 * scale factors it applied.
 */
#include "util/Matrix2.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Matrix2, DefaultIsTheIdentityAndPointsHaveWeightOne)
{
    const Matrix2<double> identity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(identity.m[r][c], r == c ? 1.0 : 0.0);
    const Vector2<double> p(3, 4);
    EXPECT_EQ(p.w, 1.0);
    const Vector2<double> q = identity * p;
    EXPECT_EQ(q.x, 3.0);
    EXPECT_EQ(q.y, 4.0);
    EXPECT_EQ(q.w, 1.0);
}

TEST(Matrix2, ProductAppliesTheAffineTransform)
{
    // a = 2, b = 1, c = -1, d = 3, e = 10, f = 20.
    Matrix2<double> m;
    // Column 0 holds (a, b), column 1 holds (c, d) and column 2 holds the translation (e, f), so
    // x' = a x + c y + e.
    m.m[0][0] = 2;
    m.m[1][0] = 1;
    m.m[0][1] = -1;
    m.m[1][1] = 3;
    m.m[0][2] = 10;
    m.m[1][2] = 20;
    const Vector2<double> p = m * Vector2<double>(5, 7);
    // 2*5 - 7 + 10 = 13 and 5 + 3*7 + 20 = 46.
    EXPECT_EQ(p.x, 2 * 5 - 7 + 10.0);
    EXPECT_EQ(p.y, 5 + 3 * 7 + 20.0);
    EXPECT_EQ(p.w, 1.0);
    // All three rows: a direction (w = 0) is not translated, a full third row is used.
    const Vector2<double> direction = m * Vector2<double>(1, 0, 0);
    EXPECT_EQ(direction.x, 2.0);
    EXPECT_EQ(direction.y, 1.0);
    EXPECT_EQ(direction.w, 0.0);
    m.m[2][0] = 1;
    m.m[2][2] = 2;
    // w' = m[2][0]*5 + m[2][1]*7 + m[2][2]*1 = 5 + 0 + 2 = 7.
    EXPECT_EQ((m * Vector2<double>(5, 7)).w, 5 + 2.0);
}

TEST(Matrix2, NormalizeScalesTheColumnsToUnitLength)
{
    Matrix2<double> m;
    m.m[0][0] = 2;
    m.m[1][1] = 3;
    m.m[0][2] = 9;
    double sx = 0, sy = 0;
    // Each factor is 1 / column length: column (2, 0) gives 0.5 and column (0, 3) gives 1/3.
    m.normalize(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 0.5);
    EXPECT_NEAR(sy, 1.0 / 3, 1e-7) << "single precision";
    // sy equals exactly the square root of the float 1/9, so the factor is computed in single
    // precision and is only within 1e-7 of 1/3.
    EXPECT_EQ(sy, std::sqrt(static_cast<double>(1.0f / 9.0f)));
    EXPECT_DOUBLE_EQ(m.m[0][0], 1.0);
    EXPECT_NEAR(m.m[1][1], 1.0, 1e-7);
    EXPECT_EQ(m.m[0][2], 9.0) << "translation untouched";

    Matrix2<double> rotated;
    rotated.m[0][0] = 3;
    rotated.m[1][0] = 4; // first column (3, 4): length 5
    rotated.m[0][1] = 0;
    rotated.m[1][1] = 0; // a zero column stays zero
    rotated.normalize(sx, sy);
    // Column (3, 4) has length 5, which gives a factor of 0.2 and a new column of (0.6, 0.8); the
    // zero column gets a factor of 1 instead of a division by zero.
    EXPECT_NEAR(sx, 0.2, 1e-7);
    EXPECT_EQ(sy, 1.0);
    EXPECT_NEAR(rotated.m[0][0], 0.6, 1e-7);
    EXPECT_NEAR(rotated.m[1][0], 0.8, 1e-7);
    EXPECT_EQ(rotated.m[0][1], 0.0);
    EXPECT_EQ(rotated.m[1][1], 0.0);
}
