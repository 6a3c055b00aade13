#include "GlTestContext.h"
#include "InstrumentPanel.h"
#include "LettrixTestSupport.h"
#include "PanelInspect.h"
#include "TestTempDir.h"

#include "elements/text.h"

#include <gtest/gtest.h>

#include <cstring>

// The panel loaded as the instrument page loads it, with its fonts made in
// a GL context: measuring its texts changes nothing that is stored, so it
// saves to the bytes it was read from.
using namespace instrumentpanel;

TEST(InstrumentPanelFileGl, LoadedWithFontsSavesToTheSameBytes)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    lettrixtest::Library library{{}, 0};
    Panel panel;
    ASSERT_TRUE(panelinspect::makePanel(panelinspect::Origin::Loaded, panel));
    int texts = 0;
    for (ELEMENT_STRUCT* e : panelinspect::allElements(panel.elements))
        if (e->type == ELEMENT_TEXT) {
            ++texts;
            const auto* t = static_cast<const TEXT_STRUCT*>(e->typeRecord);
            EXPECT_NE(t->font, nullptr) << e->name;
            EXPECT_EQ(t->fontScalable, 1) << e->name << " must follow the page's scaling";
            EXPECT_GT(t->extent[2] - t->extent[0], 0.0f) << e->name << " measures empty";
        }
    EXPECT_GT(texts, 0);
    testfs::TempDir dir("qarn_panel");
    const std::string again = (dir.path() / "again.v").string();
    ASSERT_EQ(savePanel(panel, again), 0);
    EXPECT_TRUE(panelinspect::fileBytes(again) == panelinspect::fileBytes(panelinspect::shippedPanelPath()));
}
