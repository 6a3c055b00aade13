/*
 * Runs the shared command-line behaviour suite against ZOLT::Misc::CmdLine.
 */
#include "Misc/CmdLine.h"

#include "cmdline_behaviour.h"

namespace cmdline_behaviour {
INSTANTIATE_TYPED_TEST_SUITE_P(Sdk, CmdLineBehaviour, ZOLT::Misc::CmdLine);
} // namespace cmdline_behaviour
