// Old texts read with real fonts in a GL context: a bitmap text anchored
// at its aligned point and a vector text stored as four corners come out
// where the old file drew them, and keep that through today's revision.
#include "GlTestContext.h"
#include "LettrixTestSupport.h"
#include "OldViewFixtures.h"
#include "ViewFileTestSupport.h"

#include "elements/text.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace viewtest;
using sampleview::Definition;

namespace {

const TEXT_STRUCT& textOf(const ELEMENT_STRUCT* e)
{
    return *static_cast<const TEXT_STRUCT*>(e->typeRecord);
}

} // namespace

TEST(OldTextGl, TextsLandWhereTheOldFileDrewThem)
{
    testgl::Context gl(64, 64);
    ASSERT_TRUE(gl.valid());
    lettrixtest::Library library{{}, 0};
    setLogLevel(0);

    // 1.03: a bitmap text of font 9 (italic 14) anchored at its left upper
    // corner, and a vector text whose box is 120 x 40 turned by 90 degrees
    // about (200, 100): p0 (220, 40), p1 (180, 40), p3 (220, 160).
    oldview::Element bitmap;
    bitmap.code = 4;
    bitmap.fields = oldview::sampleFields(4, 103);
    bitmap.fields["text"] = std::string("Oil");
    bitmap.fields["fontIndex"] = int32_t(9);
    bitmap.fields["align"] = int32_t(1);
    bitmap.fields["x"] = 50.0f;
    bitmap.fields["y"] = 80.0f;
    oldview::Element vector;
    vector.code = 10;
    vector.fields = oldview::sampleFields(10, 103);
    vector.fields["text"] = std::string("Fuel");
    vector.fields["corners"] = std::vector<float>{220, 40, 180, 40, 180, 160, 220, 160};
    oldview::View view;
    view.major = 1;
    view.minor = 3;
    view.sections[0].elements = {bitmap, vector};

    Files files;
    Definition d;
    const std::vector<uint8_t> bytes = oldview::write(view);
    ASSERT_EQ(load(files.write("old.v", std::string(bytes.begin(), bytes.end())), d), 0);
    ASSERT_NE(d.elements, nullptr);
    ASSERT_NE(d.elements->next, nullptr);

    float w = 0, h = 0;
    ASSERT_TRUE(lettrixtest::measureText("Courier [fixed]", FNT_STYLE_ITALIC, 14, "Oil", w, h));
    const TEXT_STRUCT& b = textOf(d.elements);
    EXPECT_EQ(b.fontStyle, FNT_STYLE_ITALIC);
    EXPECT_FLOAT_EQ(b.x, 50 + w / 2);
    EXPECT_FLOAT_EQ(b.y, 80 - h / 2);
    EXPECT_FLOAT_EQ(d.elements->box[0], 50.0f) << "the stored point is the box's left upper corner";
    EXPECT_FLOAT_EQ(d.elements->box[3], 80.0f);

    ASSERT_TRUE(lettrixtest::measureText("Arial", FNT_STYLE_PLAIN, 30, "Fuel", w, h));
    const TEXT_STRUCT& v = textOf(d.elements->next);
    EXPECT_FLOAT_EQ(v.x, 200.0f);
    EXPECT_FLOAT_EQ(v.y, 100.0f);
    // Turned by 90 degrees, |p3 - p0| = 120 wide over the text's width, 40 high over its 30.
    const float sx = 120 / w, sy = 40.0f / 30.0f;
    EXPECT_NEAR(v.matrix[0], 0.0f, 1e-5);
    EXPECT_NEAR(v.matrix[1], -sy, 1e-5);
    EXPECT_NEAR(v.matrix[2], sx, 1e-5);
    EXPECT_NEAR(v.matrix[3], 0.0f, 1e-5);
    const ELEMENT_STRUCT* ve = d.elements->next;
    EXPECT_NEAR(ve->box[0], 180.0f, 0.01);
    EXPECT_NEAR(ve->box[2], 220.0f, 0.01);
    EXPECT_NEAR(ve->box[1], 40.0f, 0.01);
    EXPECT_NEAR(ve->box[3], 160.0f, 0.01);

    // Through today's revision the texts stay where they are.
    const std::vector<std::string> checked = files.save("current.v", d);
    EXPECT_EQ(firstDifference(checked, describe(d)), "");
    Definition again;
    ASSERT_EQ(load(files.path("current.v"), again), 0);
    EXPECT_EQ(firstDifference(describe(again), describe(d)), "");
    EXPECT_NEAR(again.elements->next->box[0], 180.0f, 0.01);
    EXPECT_FLOAT_EQ(again.elements->box[0], 50.0f);
}
