#include "OpenGL/MatrixStack.h"

#include <gtest/gtest.h>

#include <cmath>

using ZOLT::Math::Matrix4;
using namespace ZOLT::OpenGL;

namespace {

const Matrix4<float> kIdentity = Matrix4<float>::identity();

Matrix4<float> translation(float x, float y, float z)
{
    Matrix4<float> m = Matrix4<float>::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

} // namespace

// The stack holds identities from the start, 32 levels deep: a push beyond
// the top and a pop below the bottom change nothing, while the pop matching
// an ignored push still goes down.
TEST(MatrixStack, ThirtyTwoLevelsOfIdentityWithGuardedEnds)
{
    EXPECT_TRUE(MatrixGet() == kIdentity);
    MatrixPop();
    EXPECT_TRUE(MatrixGet() == kIdentity);

    MatrixTranslate(1, 0, 0); // level 0
    for (int level = 1; level <= 31; ++level) {
        MatrixPush();
        EXPECT_TRUE(MatrixGet() == translation(float(level), 0, 0)) << "level " << level << " copies the one below";
        MatrixTranslate(1, 0, 0);
    }
    // At level 31 now, holding a translation by 32.
    MatrixPush();
    EXPECT_TRUE(MatrixGet() == translation(32, 0, 0)) << "a push at the top does nothing";
    MatrixPop();
    EXPECT_TRUE(MatrixGet() == translation(31, 0, 0)) << "its pop still goes down";
    for (int i = 0; i < 30; ++i)
        MatrixPop();
    EXPECT_TRUE(MatrixGet() == translation(1, 0, 0));
    MatrixPop();
    EXPECT_TRUE(MatrixGet() == translation(1, 0, 0)) << "a pop at level 0 keeps the matrix";
    MatrixLoadIdent();
    EXPECT_TRUE(MatrixGet() == kIdentity);
}

// Each transform multiplies the current matrix on the right.
TEST(MatrixStack, TransformsMultiplyOnTheRight)
{
    MatrixTranslate(1, 2, 3);
    Matrix4<float> m = MatrixGet();
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    MatrixScale(2, 2, 2);
    m = MatrixGet();
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    EXPECT_EQ(m.m[0], 2.0f);
    EXPECT_EQ(m.m[5], 2.0f);
    EXPECT_EQ(m.m[10], 2.0f);
    // Applied last, acting first: the scale doubles the translate that follows.
    MatrixTranslate(1, 1, 1);
    EXPECT_TRUE(MatrixGet().m[12] == 3.0f && MatrixGet().m[13] == 4.0f && MatrixGet().m[14] == 5.0f);

    MatrixLoadIdent();
    const Matrix4<float> skew = [] {
        Matrix4<float> s = Matrix4<float>::identity();
        s.m[4] = 0.5f;
        s.m[2] = -2.0f;
        return s;
    }();
    MatrixMult(skew);
    EXPECT_TRUE(MatrixGet() == skew);
    MatrixLoadIdent();
    MatrixMult(translation(1, 2, 3));
    MatrixMult(translation(10, 20, 30));
    EXPECT_TRUE(MatrixGet() == translation(11, 22, 33));
}

// The axis is used as given: a longer axis scales as it rotates.
TEST(MatrixStack, RotationUsesTheAxisWithoutNormalising)
{
    struct Case {
        double angle, x, y, z;
        int element;
        float expected;
    } cases[] = {
        {90, 0, 0, 1, 1, 1.0f},   // x axis onto y
        {90, 0, 0, 1, 4, -1.0f},  // y axis onto -x
        {90, 0, 0, 1, 0, 0.0f},
        {90, 0, 0, 2, 10, 4.0f},  // z·z·(1 - cos) + cos
        {90, 0, 0, 2, 1, 2.0f},   // x·y·t + z·sin
        {180, 1, 0, 0, 5, -1.0f},
        {180, 2, 0, 0, 0, 7.0f},  // 4·2 - 1
    };
    for (const Case& c : cases) {
        MatrixLoadIdent();
        MatrixRotate(c.angle, c.x, c.y, c.z);
        EXPECT_NEAR(MatrixGet().m[c.element], c.expected, 1e-6)
            << "rotate " << c.angle << " about (" << c.x << ", " << c.y << ", " << c.z << "), element " << c.element;
    }
}
