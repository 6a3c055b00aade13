/*
 * Runs the shared CmdLine behaviour suite on QARN::CmdLine, then checks that its singleton is a
 * separate object from the library's, so switches registered and arguments parsed on one never
 * show in the other.
 */
#include "CmdLine.h"
#include "Misc/CmdLine.h"

#include "cmdline_behaviour.h"

namespace cmdline_behaviour {
INSTANTIATE_TYPED_TEST_SUITE_P(Program, CmdLineBehaviour, QARN::CmdLine);
} // namespace cmdline_behaviour

TEST(ProgramCmdLine, SingletonIsIndependentOfTheLibrary)
{
    QARN::CmdLine& program = QARN::CmdLine::instance();
    ZOLT::Misc::CmdLine& library = ZOLT::Misc::CmdLine::instance();
    EXPECT_NE(static_cast<void*>(&program), static_cast<void*>(&library));

    program.addSwitch("-emu", "Emulation");
    std::string a0 = "QARN", a1 = "-emu";
    // A null-terminated argv of writable strings, as a real main gets.
    char* argv[] = {&a0[0], &a1[0], nullptr};
    EXPECT_TRUE(program.parse(2, argv));
    EXPECT_TRUE(program.getSwitch("-emu"));

    // The library's table never saw the registration nor the arguments.
    EXPECT_FALSE(library.getSwitch("-emu"));
    testing::internal::CaptureStdout();
    library.printUsage();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Usage of  :\n\n");
}
