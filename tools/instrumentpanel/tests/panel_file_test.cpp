#include "InstrumentPanel.h"
#include "PanelInspect.h"
#include "TestCommand.h"
#include "TestTempDir.h"
#include "ViewFileTestSupport.h"

#include "files/viewFile.h"

#include <gtest/gtest.h>

// The file the build writes beside the program: the same bytes from every
// run of the generator, a layout the independent checker reads as the
// model it came from, and a model that loads and saves to the same bytes.
using namespace instrumentpanel;

TEST(InstrumentPanelFile, EveryRunOfTheGeneratorWritesTheSameBytes)
{
    testfs::TempDir dir("qarn_panel");
    // Fresh heap blocks filled differently in each run (under the address
    // sanitizer): a byte taken from memory the generator never set shows.
    const char* fills[] = {"17", "238"};
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
        files[run] = (dir.path() / ("run" + std::to_string(run) + ".v")).string();
        int status = -1;
        const std::string output = testcmd::run(std::string("ASAN_OPTIONS=malloc_fill_byte=") + fills[run] + " " +
                                                    testcmd::quoted(INSTRUMENT_PANEL_GENERATOR) + " " +
                                                    testcmd::quoted(files[run]) + " 2>&1",
                                                status);
        ASSERT_EQ(status, 0) << output;
        EXPECT_EQ(output, "") << "the generator says nothing";
    }
    const std::string bytes = panelinspect::fileBytes(files[0]);
    ASSERT_GT(bytes.size(), 90u) << "more than an empty definition";
    EXPECT_TRUE(bytes == panelinspect::fileBytes(files[1])) << "two runs differ";
    EXPECT_TRUE(bytes == panelinspect::fileBytes(panelinspect::shippedPanelPath())) << "the build's panel differs from a new run";
}

TEST(InstrumentPanelFile, LayoutCheckerReadsTheModel)
{
    const viewtest::Layout layout = viewtest::checkLayout(panelinspect::shippedPanelPath());
    ASSERT_EQ(layout.status, 0) << layout.output;
    Panel panel;
    buildPanel(panel);
    EXPECT_EQ(viewtest::firstDifference(layout.lines, viewtest::describe(panel.elements, panel.sources, panel.header)),
              "");
}

// Loaded without a GL context, as the view-file tools load it: the fonts
// of its texts cannot be made, and the font library, set up as a view load
// sets it up, says nothing about that.
TEST(InstrumentPanelFile, LoadsQuietlyAndSavesToTheSameBytes)
{
    Panel panel;
    testing::internal::CaptureStdout();
    const bool loaded = panelinspect::makePanel(panelinspect::Origin::Loaded, panel);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(said.find("libft"), std::string::npos) << said;
    testfs::TempDir dir("qarn_panel");
    const std::string again = (dir.path() / "again.v").string();
    ASSERT_EQ(savePanel(panel, again), 0);
    EXPECT_TRUE(panelinspect::fileBytes(again) == panelinspect::fileBytes(panelinspect::shippedPanelPath()));
}
