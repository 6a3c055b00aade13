/*
 * Checks the vector and matrix templates: component-wise arithmetic, dot and cross products,
 * lengths, the colour accessors of a four-component vector, and the column-by-column storage of a
 * 4x4 matrix.
 */
#include "Math/Vector.h"
#include <gtest/gtest.h>

using namespace ZOLT::Math;

TEST(Vector, ArithmeticDotAndLength)
{
    Vector3<double> a(1, 2, 2), b(3, -1, 0.5);
    EXPECT_EQ(a + b, Vector3<double>(4, 1, 2.5));
    EXPECT_EQ(a - b, Vector3<double>(-2, 3, 1.5));
    EXPECT_EQ(a * 2.0, Vector3<double>(2, 4, 4));
    // The dot product is 1*3 + 2*(-1) + 2*0.5 = 2.
    EXPECT_DOUBLE_EQ(a.dot(b), 3 - 2 + 1);
    // The length is sqrt(1 + 4 + 4) = 3.
    EXPECT_DOUBLE_EQ(a.length(), 3.0);
    EXPECT_EQ(Vector3<double>(1, 0, 0).cross(Vector3<double>(0, 1, 0)), Vector3<double>(0, 0, 1));
    Vector2<float> p(3, 4);
    EXPECT_FLOAT_EQ(p.length(), 5.0f);
}

TEST(Vector, ColourComponentsAreRgba)
{
    Vector4<float> c(0.1f, 0.2f, 0.3f, 1.0f);
    EXPECT_FLOAT_EQ(c.r(), 0.1f);
    EXPECT_FLOAT_EQ(c.a(), 1.0f);
    EXPECT_EQ(c.data()[2], 0.3f);
}

TEST(Matrix4, StoredColumnByColumn)
{
    Matrix4<float> t = Matrix4<float>::identity();
    t(0, 3) = 5; // translation in x sits in the fourth column
    // Element (row 0, column 3) sits at index 3*4 + 0 = 12, so the storage runs column by column.
    EXPECT_EQ(t.data()[12], 5.0f);
    Vector4<float> p = t * Vector4<float>(1, 2, 3, 1);
    EXPECT_EQ(p, Vector4<float>(6, 2, 3, 1));
    Matrix4<float> s = Matrix4<float>::identity();
    s(1, 1) = 2;
    // The product applies s first: (1,1,0,1) becomes (1,2,0,1), then t shifts x by 5 to give
    // (6,2,0,1).
    EXPECT_EQ((t * s) * Vector4<float>(1, 1, 0, 1), Vector4<float>(6, 2, 0, 1));
}
