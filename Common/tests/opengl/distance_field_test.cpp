// The distance-field generator on shapes whose distances are known exactly:
// an anti-aliased disc and a half plane with a grey edge column.
#include "OpenGL/DistanceField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr float kRadius = 8.0f;

// Coverage of a disc by 16 x 16 samples a pixel, pixel centres at i + 0.5.
std::vector<unsigned char> disc(double cx, double cy, double r)
{
    std::vector<unsigned char> image(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 16; ++sy)
                for (int sx = 0; sx < 16; ++sx) {
                    const double px = x + (sx + 0.5) / 16 - cx, py = y + (sy + 0.5) / 16 - cy;
                    inside += px * px + py * py <= r * r;
                }
            image[size_t(y * kSize + x)] = static_cast<unsigned char>(std::lround(inside * 255.0 / 256.0));
        }
    }
    return image;
}

// What the field holds at a signed distance (positive inside).
double fieldValue(double signedDistance)
{
    return std::clamp(127.5 + 127.5 * signedDistance / kRadius, 0.0, 255.0);
}

} // namespace

// In place on a disc of radius 20: every pixel within a quarter pixel (4
// levels at radius 8) of the exact distance to the circle, so about 128 on
// the rim, rising inward, 255 from 8 pixels inside and 0 from 8 outside.
TEST(DistanceField, DiscAgainstItsExactDistances)
{
    const double cx = 32.3, cy = 31.6, r = 20.0;
    std::vector<unsigned char> image = disc(cx, cy, r);
    ASSERT_EQ(sdfBuildDistanceField(image.data(), kSize, kRadius, image.data(), kSize, kSize, kSize), 1);

    int worst = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double rho = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double want = fieldValue(r - rho);
            const int got = image[size_t(y * kSize + x)];
            worst = std::max(worst, int(std::lround(std::abs(got - want))));
            if (rho < r - kRadius - 0.5) {
                EXPECT_EQ(got, 255) << x << ", " << y;
            }
            if (rho > r + kRadius + 0.5) {
                EXPECT_EQ(got, 0) << x << ", " << y;
            }
        }
    }
    EXPECT_LE(worst, 4) << "largest difference from the exact field";

    // Along a ray from the rim to the centre the field never falls.
    int last = -1;
    for (int x = 52; x >= 32; --x) {
        const int v = image[size_t(31 * kSize + x)];
        EXPECT_GE(v, last) << x;
        last = v;
    }
    // The rim: the pixel whose centre lies closest to the circle.
    const int rim = image[size_t(31 * kSize + int(cx + r))];
    EXPECT_NEAR(rim, 128, 12);
}

// A half plane whose edge runs through a column of 25 % coverage: the edge
// lies a quarter into that column, and the field says so on both sides
// (within rounding: a level is 1/16 pixel).
TEST(DistanceField, GreyEdgeKeepsItsSubPixelPlace)
{
    std::vector<unsigned char> image(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < 30; ++x)
            image[size_t(y * kSize + x)] = 255;
        image[size_t(y * kSize + 30)] = 64;
    }
    std::vector<unsigned char> field(kSize * kSize, 0);
    ASSERT_EQ(sdfBuildDistanceField(field.data(), kSize, kRadius, image.data(), kSize, kSize, kSize), 1);
    const double edge = 30.25;
    for (int x = 20; x < 42; ++x)
        EXPECT_NEAR(field[size_t(20 * kSize + x)], fieldValue(edge - (x + 0.5)), 1.0) << x;
}

// Strides wider than the width: the field is the same as with packed rows,
// and the bytes between the rows are left alone.
TEST(DistanceField, StridesAndSeparateOutput)
{
    const std::vector<unsigned char> packed = disc(20.0, 24.0, 11.0);
    std::vector<unsigned char> expected = packed;
    ASSERT_EQ(sdfBuildDistanceField(expected.data(), kSize, kRadius, expected.data(), kSize, kSize, kSize), 1);

    const int stride = kSize + 5, outStride = kSize + 9;
    std::vector<unsigned char> input(size_t(stride * kSize), 77), output(size_t(outStride * kSize), 99);
    for (int y = 0; y < kSize; ++y)
        std::copy_n(&packed[size_t(y * kSize)], kSize, &input[size_t(y * stride)]);
    ASSERT_EQ(sdfBuildDistanceField(output.data(), outStride, kRadius, input.data(), kSize, kSize, stride), 1);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x)
            ASSERT_EQ(output[size_t(y * outStride + x)], expected[size_t(y * kSize + x)]) << x << ", " << y;
        for (int x = kSize; x < outStride; ++x)
            ASSERT_EQ(output[size_t(y * outStride + x)], 99);
    }
}

// Uniform images have no outline: all outside is 0, all inside 255.
TEST(DistanceField, UniformImagesAndRefusedArguments)
{
    std::vector<unsigned char> empty(100, 0), full(100, 255);
    ASSERT_EQ(sdfBuildDistanceField(empty.data(), 10, kRadius, empty.data(), 10, 10, 10), 1);
    ASSERT_EQ(sdfBuildDistanceField(full.data(), 10, kRadius, full.data(), 10, 10, 10), 1);
    EXPECT_EQ(*std::max_element(empty.begin(), empty.end()), 0);
    EXPECT_EQ(*std::min_element(full.begin(), full.end()), 255);

    std::vector<unsigned char> image(100, 42);
    const auto untouched = image;
    EXPECT_EQ(sdfBuildDistanceField(nullptr, 10, kRadius, image.data(), 10, 10, 10), 0);
    EXPECT_EQ(sdfBuildDistanceField(image.data(), 10, kRadius, nullptr, 10, 10, 10), 0);
    EXPECT_EQ(sdfBuildDistanceField(image.data(), 10, 0.0f, image.data(), 10, 10, 10), 0);
    EXPECT_EQ(sdfBuildDistanceField(image.data(), 10, kRadius, image.data(), 0, 10, 10), 0);
    EXPECT_EQ(sdfBuildDistanceField(image.data(), 9, kRadius, image.data(), 10, 10, 10), 0);
    EXPECT_EQ(sdfBuildDistanceField(image.data(), 10, kRadius, image.data(), 10, 10, 9), 0);
    EXPECT_EQ(image, untouched);
}
