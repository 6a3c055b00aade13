/*
 * Tests Color's accessors and comparison: a default colour is opaque white, and three components
 * give alpha 1. Setters store values unclamped and never touch the none flag. Indexing maps 0 to 3
 * onto red, green, blue and alpha. Equality allows small differences per component and ignores the
 * flag.
 */
#include "util/Color.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Color, ConstructionAndSetters)
{
    const Color white;
    EXPECT_EQ(white.r(), 1.0f);
    EXPECT_EQ(white.a(), 1.0f);
    EXPECT_FALSE(white.none());
    EXPECT_TRUE(Color() == Color(1, 1, 1, 1));

    Color c(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(c.a(), 1.0f) << "three components: opaque";
    c.setNone(true);
    c.setRgba(0.5f, 0.6f, 0.7f, 0.8f);
    EXPECT_TRUE(c.none()) << "setters leave the flag alone";
    EXPECT_EQ(c.g(), 0.6f);
    EXPECT_EQ(c.a(), 0.8f);
    c.setRgb(0.2f, 0.3f, 0.4f);
    EXPECT_EQ(c.a(), 1.0f);
    c.setRed(2.0f); // not clamped
    c.setGreen(-1.0f);
    c.setBlue(0.25f);
    c.setAlpha(0.5f);
    EXPECT_EQ(c.r(), 2.0f);
    EXPECT_EQ(c.g(), -1.0f);
    EXPECT_EQ(c.b(), 0.25f);
    EXPECT_EQ(c.a(), 0.5f);
    EXPECT_TRUE(c.none());

    const float expected[] = {2.0f, -1.0f, 0.25f, 0.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[i], expected[i]) << i;
    // Any index outside 0 to 3, negative ones included, returns a reference to red itself, so a
    // write through it changes red.
    EXPECT_EQ(&c[7], &c[0]) << "other indexes give red";
    EXPECT_EQ(&c[-1], &c[0]);
    c[2] = 0.75f;
    EXPECT_EQ(c.b(), 0.75f);
}

TEST(Color, EqualWithinAThousandth)
{
    struct Case {
        Color x, y;
        bool equal;
    };
    Color flagged(0.5f, 0, 0, 1);
    flagged.setNone(true);
    // Traced on red: 0.5 against 0.5009 differs by 0.0009 and compares equal, while against 0.502
    // it differs by 0.002 and does not; NaN never compares equal, even to NaN.
    const Case cases[] = {
        {Color(0.5f, 0, 0, 1), Color(0.5009f, 0, 0, 1), true},
        {Color(0.5f, 0, 0, 1), Color(0.502f, 0, 0, 1), false},
        {Color(0, 0, 0, 1), Color(0, 0, 0, 0.998f), false},
        {Color(0, 0.2f, 0, 1), Color(0, 0.2005f, 0, 1), true},
        {Color(0, 0, 0.3f, 1), Color(0, 0, 0.31f, 1), false},
        {flagged, Color(0.5f, 0, 0, 1), true}, // the flag is not compared
        {Color(NAN, 0, 0, 1), Color(NAN, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x == c.y, c.equal) << c.x.r() << " " << c.y.r();
        EXPECT_EQ(c.x != c.y, !c.equal);
    }
}
