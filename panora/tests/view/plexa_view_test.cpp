// The class interface: value types against long, double and text, set and
// get; when the variable calls answer; geometry without a view; the names
// of all variables; the object under a point.
#include "ViewTestSupport.h"

#include "CommaLocale.h"
#include "TestTempDir.h"
#include "view/PlexaViewImpl.h"
#include "view/pxObj.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>

using namespace viewtest;
using Plexa2D::PlexaViewImpl;

namespace {

// An object holding a running view with one variable of every type, T0 to T10.
class Typed : public testing::Test
{
protected:
    // SetUp builds a 10 x 10 view with one internal source holding one variable for each type code
    // from PX_VALUE_FLOAT to PX_VALUE_STRING, binds it, hands it to panel and starts it
    // unanimated, so every test here begins with a running view. The tests address the variables
    // by code, 0 for the float up to 10 for the text.
    void SetUp() override
    {
        ViewPtr view = makeView(0, 0, 10, 10);
        DD_DATA_TYPE_STRUCT* source = addSource(view.get(), INTERNAL_DATA);
        for (int type = PX_VALUE_FLOAT; type <= PX_VALUE_STRING; ++type)
            addVariable(source, name(type), type);
        bind(view.get());
        // release gives ownership to panel, so the ViewPtr no longer frees the view at the end of
        // SetUp.
        panel.useView(view.release());
        ASSERT_TRUE(panel.startView(false));
    }
    // For example, code 6 gives "T6".
    static std::string name(int type) { return "T" + std::to_string(type); }
    // raw copies the variable's stored bytes straight from pxVarGetAddr, bypassing getVar's
    // conversions, so a test sees exactly what setVar wrote. T must have the width of the
    // variable's type. memcpy avoids reading through a pointer of the wrong type or alignment.
    template <class T>
    T raw(int type)
    {
        T v;
        std::memcpy(&v, pxVarGetAddr(panel.view(), name(type).c_str()), sizeof v);
        return v;
    }

    PlexaViewImpl panel;
};

} // namespace

TEST_F(Typed, SetFromLong)
{
    // big needs more than 32 bits. Each integer type keeps only its low bits: 5000000000 -
    // 4294967296 = 705032704 for both 32-bit types.
    const long big = 5000000000L;
    for (int type = PX_VALUE_FLOAT; type <= PX_VALUE_STRING; ++type)
        EXPECT_TRUE(panel.setVar(name(type), big)) << type;
    EXPECT_EQ(raw<float>(0), 5e9f);
    EXPECT_EQ(raw<double>(1), 5e9);
    EXPECT_EQ(raw<uint8_t>(2), uint8_t(big & 0xFF));
    EXPECT_EQ(raw<uint16_t>(5), uint16_t(big & 0xFFFF));
    EXPECT_EQ(raw<int32_t>(6), 705032704) << "the low 32 bits";
    EXPECT_EQ(raw<uint32_t>(7), 705032704u);
    EXPECT_EQ(raw<int64_t>(8), big);
    EXPECT_EQ(raw<uint64_t>(9), uint64_t(big));
    // setVar still answers true for the text variable, although it writes nothing there.
    EXPECT_EQ(raw<char>(10), '\0') << "a text is left alone";
    // -1 into the unsigned 64-bit variable reads back as all bits set.
    EXPECT_TRUE(panel.setVar("T9", -1L));
    EXPECT_EQ(raw<uint64_t>(9), UINT64_MAX);
}

TEST_F(Typed, SetFromDouble)
{
    // Each row names a type, the double handed to setVar and the value getVar returns as long.
    // Conversion cuts toward zero (3.7 to 3, -3.7 to -3, -1.5 to -1). 300.9 becomes 300 and then
    // 300 - 256 = 44 in 8 bits. Out-of-range input is clamped, and NaN gives 0.
    struct Row {
        int type;
        double in;
        int64_t stored; // read back in the type's own width
    } rows[] = {
        {PX_VALUE_INT32, 3.7, 3},
        {PX_VALUE_INT32, -3.7, -3},
        {PX_VALUE_INT8, 300.9, 44},          // (int)300 cut to 8 bits
        {PX_VALUE_INT16, -1.5, -1},
        {PX_VALUE_INT64, 5e9, 5000000000},
        {PX_VALUE_INT32, 1e300, INT32_MAX},   // checked: no undefined conversion
        {PX_VALUE_INT64, NAN, 0},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(panel.setVar(name(r.type), r.in));
        long back = 0;
        ASSERT_TRUE(panel.getVar(name(r.type), back));
        EXPECT_EQ(back, r.stored) << r.type << " from " << r.in;
    }
    // The float and double variables take the value without any cut to an integer.
    EXPECT_TRUE(panel.setVar("T1", 3.7));
    EXPECT_EQ(raw<double>(1), 3.7) << "a double is stored in full";
    EXPECT_TRUE(panel.setVar("T0", 0.1));
    EXPECT_EQ(raw<float>(0), 0.1f);
    EXPECT_TRUE(panel.setVar("T10", 2.0));
    EXPECT_EQ(raw<char>(10), '\0');
}

TEST_F(Typed, SetFromText)
{
    // Text is parsed and then cut to the type's width in the same way as a long: "300" leaves 44
    // in the 8-bit T3.
    EXPECT_TRUE(panel.setVar("T3", std::string("300")));
    EXPECT_EQ(raw<uint8_t>(3), 44);
    EXPECT_TRUE(panel.setVar("T1", std::string("-2.5e1")));
    EXPECT_EQ(raw<double>(1), -25.0);
    EXPECT_TRUE(panel.setVar("T8", std::string("5000000000")));
    EXPECT_EQ(raw<int64_t>(8), 5000000000);
    EXPECT_TRUE(panel.setVar("T10", std::string(300, 'a')));
    std::string text;
    EXPECT_TRUE(panel.getVar("T10", text));
    EXPECT_EQ(text, std::string(254, 'a')) << "255 or more characters keep their first 254";
    // A text of 254 characters is kept whole.
    EXPECT_TRUE(panel.setVar("T10", std::string(254, 'b')));
    EXPECT_TRUE(panel.getVar("T10", text));
    EXPECT_EQ(text, std::string(254, 'b'));
}

TEST_F(Typed, GetAsLongDoubleAndText)
{
    // Each row sets a variable from text and reads it back as long, double and text. Floating
    // types print with six decimals. The unsigned 32-bit maximum reads as 4294967295 in a long but
    // as "-1" in text, and the unsigned 64-bit maximum reads as -1 in both.
    struct Row {
        int type;
        std::string set;
        long asLong;
        double asDouble;
        std::string asText;
    } rows[] = {
        {PX_VALUE_FLOAT, "-2.75", -2, -2.75, "-2.750000"},
        {PX_VALUE_DOUBLE, "1e10", 10000000000L, 1e10, "10000000000.000000"},
        {PX_VALUE_INT8, "-5", -5, -5.0, "-5"},
        {PX_VALUE_UINT8, "255", 255, 255.0, "255"},
        {PX_VALUE_INT16, "-300", -300, -300.0, "-300"},
        {PX_VALUE_UINT16, "65535", 65535, 65535.0, "65535"},
        {PX_VALUE_INT32, "-70000", -70000, -70000.0, "-70000"},
        {PX_VALUE_UINT32, "4294967295", 4294967295L, 4294967295.0, "-1"},
        {PX_VALUE_INT64, "5000000000", 5000000000L, 5e9, "5000000000"},
        {PX_VALUE_UINT64, "18446744073709551615", -1L, 18446744073709551615.0, "-1"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(panel.setVar(name(r.type), r.set));
        long l = 0;
        double d = 0;
        std::string t;
        EXPECT_TRUE(panel.getVar(name(r.type), l));
        EXPECT_TRUE(panel.getVar(name(r.type), d));
        EXPECT_TRUE(panel.getVar(name(r.type), t));
        EXPECT_EQ(l, r.asLong) << r.type;
        EXPECT_EQ(d, r.asDouble) << r.type;
        EXPECT_EQ(t, r.asText) << r.type;
    }
    // A text variable leaves the numbers alone and hands out its text.
    ASSERT_TRUE(panel.setVar("T10", std::string("12.5")));
    // The 7s show that getVar answers true for the text variable without writing either number.
    long l = 7;
    double d = 7.0;
    std::string t;
    EXPECT_TRUE(panel.getVar("T10", l));
    EXPECT_TRUE(panel.getVar("T10", d));
    EXPECT_TRUE(panel.getVar("T10", t));
    EXPECT_EQ(l, 7);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(t, "12.5");
}

TEST_F(Typed, TextOfNumbersUnderADecimalCommaLocale)
{
    // scratch gives CommaLocale a directory for its files. comma.active() is false when no
    // decimal-comma locale could be set up.
    testfs::TempDir scratch("panora_locale");
    testlocale::CommaLocale comma(scratch.path().string());
    if (!comma.active())
        GTEST_SKIP() << "no decimal-comma locale";
    // Under the comma locale the text "0.5" must still parse as one half, and the double must
    // still print with a point.
    ASSERT_TRUE(panel.setVar("T1", std::string("0.5")));
    EXPECT_EQ(raw<double>(1), 0.5);
    std::string t;
    EXPECT_TRUE(panel.getVar("T1", t));
    EXPECT_EQ(t, "0.500000");
}

TEST_F(Typed, VariableCallsAnswerOnlyWhileRunning)
{
    // An unknown name answers false in both directions, even on a running view.
    EXPECT_FALSE(panel.setVar("nobody", 1.0));
    long l = 0;
    EXPECT_FALSE(panel.getVar("nobody", l));
    EXPECT_TRUE(panel.stopView());
    EXPECT_FALSE(panel.setVar("T1", 1.0)) << "stopping empties the table";
    EXPECT_FALSE(panel.getVar("T1", l));
    // A restart, this time animated, fills the table again.
    EXPECT_TRUE(panel.startView(true));
    EXPECT_TRUE(panel.setVar("T1", 2.0));
    EXPECT_TRUE(panel.stopView());
    EXPECT_EQ(panel.view()->state, PX_STOPPED) << "an animated start is stopped as one";
}

TEST_F(Typed, RefusedAnimatedStartLeavesTheViewStoppable)
{
    // SetUp already started the view, so a second start is refused. The later stopView must still
    // bring it to PX_STOPPED.
    EXPECT_FALSE(panel.startView(true)) << "the view already runs";
    EXPECT_TRUE(panel.stopView());
    EXPECT_EQ(panel.view()->state, PX_STOPPED);
}

TEST(PlexaView, WithoutAView)
{
    // With no view, every query gives a neutral answer: false, sizes of 0, positions of -1 and an
    // empty name list. stopView still answers true. getObject leaves its out-argument untouched,
    // and the setters must simply return.
    PlexaViewImpl panel;
    EXPECT_FALSE(panel.draw(true));
    EXPECT_EQ(panel.width(), 0.0);
    EXPECT_EQ(panel.height(), 0.0);
    EXPECT_EQ(panel.xPos(), -1.0);
    EXPECT_EQ(panel.yPos(), -1.0);
    EXPECT_FALSE(panel.startView(true));
    EXPECT_TRUE(panel.stopView());
    EXPECT_FALSE(panel.setVar("X", 1L));
    EXPECT_FALSE(panel.load("/nonexistent/instruments.v"));
    EXPECT_TRUE(panel.getAllVars().empty());
    std::string name = "kept";
    EXPECT_FALSE(panel.getObject(1, 1, name));
    EXPECT_EQ(name, "kept");
    panel.setBackgroundMode(false);
    panel.setZoom(2.0f);
    panel.setEvent(Plexa2D::BUTTON_LEFT, Plexa2D::EVENT_PRESS, 0, 0);
}

TEST(PlexaView, SetVarBeforeTheStartAnswersFalse)
{
    ViewPtr view = makeView(0, 0, 10, 10);
    addVariable(addSource(view.get(), INTERNAL_DATA), "X", PX_VALUE_DOUBLE);
    bind(view.get());
    PlexaViewImpl panel;
    panel.useView(view.release());
    // A bound view that is not yet started refuses setVar. forceFrames reads 1 before the start
    // and 3 after it.
    EXPECT_FALSE(panel.setVar("X", 1.0));
    EXPECT_EQ(panel.forceFrames(), 1);
    EXPECT_TRUE(panel.startView(false));
    EXPECT_EQ(panel.forceFrames(), 3);
    EXPECT_TRUE(panel.setVar("X", 1.0));
}

TEST(PlexaView, GeometryNamesAndObjects)
{
    // The header is at (10, 20), 99.9 wide and 50 high. width drops the fraction, giving 99. xPos
    // and yPos give the centre in whole units: 10 + 99/2 = 59, with the half dropped, and 20 +
    // 50/2 = 45.
    ViewPtr view = makeView(10, 20, 99.9f, 50);
    DD_DATA_TYPE_STRUCT* first = addSource(view.get(), INTERNAL_DATA);
    DD_DATA_TYPE_STRUCT* second = addSource(view.get(), CONSTANT_DATA);
    addVariable(first, "B", PX_VALUE_DOUBLE);
    addVariable(second, "C", PX_VALUE_INT8);
    addVariable(first, "A", PX_VALUE_FLOAT);
    ELEMENT_STRUCT* member = filledRect(20, 30, 40, 50, {1, 1, 1});
    std::snprintf(member->name, sizeof member->name, "%s", "needle");
    ELEMENT_STRUCT* g = append(view.get(), group({member}));
    std::snprintf(g->name, sizeof g->name, "%s", "dial");
    bind(view.get());
    PlexaViewImpl panel;
    panel.useView(view.release());
    EXPECT_EQ(panel.width(), 99.0);
    EXPECT_EQ(panel.height(), 50.0);
    EXPECT_EQ(panel.xPos(), 59.0);
    EXPECT_EQ(panel.yPos(), 45.0);
    // Names come source by source, each source in insertion order. The view was never started.
    EXPECT_EQ(panel.getAllVars(), (std::list<std::string>{"B", "A", "C"})) << "sources in order, any state";
    std::string name;
    // The point (30.9, 40.2) lies inside needle's rectangle, 20..40 by 30..50.
    EXPECT_TRUE(panel.getObject(30.9, 40.2, name));
    EXPECT_EQ(name, "dial") << "the last element of the pick list: the group after its member";
    // The position is cut toward zero (3.9 to 3, -2.9 to -2), and the zoom is stored unchanged.
    panel.setPosition(3.9f, -2.9f);
    panel.setZoom(1.5f);
    EXPECT_EQ(panel.view()->posX, 3);
    EXPECT_EQ(panel.view()->posY, -2);
    EXPECT_EQ(panel.view()->zoom, 1.5f);
    // Each setter writes its view field directly: false becomes backgroundMode 0, SCISSOR_RECT
    // becomes scissorType 1, and the alpha goes to colorFactor[3].
    panel.setBackgroundMode(false);
    panel.setUseDepthBuffer(true);
    panel.setUseLineScaling(true);
    panel.setScissorType(Plexa2D::SCISSOR_RECT);
    panel.setColor(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(panel.view()->backgroundMode, 0);
    EXPECT_EQ(panel.view()->useDepthBuffer, 1);
    EXPECT_EQ(panel.view()->useLineScaling, 1);
    EXPECT_EQ(panel.view()->scissorType, 1);
    EXPECT_EQ(panel.view()->colorFactor[3], 0.5f);
}
