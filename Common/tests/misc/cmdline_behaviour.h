/*
 * Runs a command-line table type through one typed gtest suite, so every table type it is
 * instantiated with must give the same parse results, printed text and usage listing. Each test
 * builds a table, registers switches and parameters, and feeds an argument list through
 * parseCaptured, which builds a C-style argv and captures whatever parse prints. It then checks
 * the returned flag, what each name reads as afterwards, and the usage text. Most parse rules come
 * from the parseCases table, which one test walks. The other tests cover re-registration, repeated
 * parsing, the order of the usage listing and the shared instance. A source file instantiates the
 * suite with a concrete table type.
 */
#pragma once
// Behaviour of the command-line parser, written once as a typed suite: the
// SDK's table and the program's compiled-in copy are both run through it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace cmdline_behaviour {

// Parses args (program name first) and returns what was printed.
template <typename Table>
std::string parseCaptured(Table& table, std::vector<std::string> args, bool* result)
{
    // The pointers point into the by-value copy args, which outlives the parse call; &a[0] gives
    // the writable char* that a main-style argv holds.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // The list ends in a null pointer as a real argv does, and argc is taken from args.size(), so
    // the terminator is not counted.
    argv.push_back(nullptr);
    // Capturing has to begin before parse runs and ends with GetCapturedStdout, which also
    // supplies the returned text.
    testing::internal::CaptureStdout();
    *result = table.parse(static_cast<int>(args.size()), argv.data());
    return testing::internal::GetCapturedStdout();
}

// Returns exactly what printUsage writes to stdout.
template <typename Table>
std::string usageOf(const Table& table)
{
    testing::internal::CaptureStdout();
    table.printUsage();
    return testing::internal::GetCapturedStdout();
}

// What one name reads as after parsing: set is what getSwitch and getParameter return, and value
// is the text getParameter leaves in its output string.
struct Expect {
    std::string name;
    bool set;
    std::string value;
};

// One table-driven scenario: the names to register (parameters paired with their defaults), the
// argv with the program name first, the flag parse must return, the exact text it must print, and
// the state each named option must end in.
struct ParseCase {
    const char* what;
    std::vector<std::string> switches;
    std::map<std::string, std::string> parameters; // name -> default
    std::vector<std::string> args;
    bool result;
    std::string printed;
    std::vector<Expect> expect;
};

// The cases fix these rules: a switch flips its value at each appearance but stays set once given,
// a parameter takes the next argument whatever it is, and every argument that is not a registered
// name is reported on its own line while parsing goes on and the result turns false.
inline std::vector<ParseCase> parseCases()
{
    return {
        {"switch given once", {"-h"}, {}, {"prog", "-h"}, true, "", {{"-h", true, "true"}}},
        {"switch given twice is set but reads false", {"-h"}, {}, {"prog", "-h", "-h"}, true, "", {{"-h", true, "false"}}},
        {"switch given three times", {"-h"}, {}, {"prog", "-h", "-h", "-h"}, true, "", {{"-h", true, "true"}}},
        {"switch not given", {"-h"}, {}, {"prog"}, true, "", {{"-h", false, "false"}}},
        {"parameter takes next argument", {}, {{"-s", "default.qss"}}, {"prog", "-s", "style.qss"}, true, "", {{"-s", true, "style.qss"}}},
        {"parameter not given keeps default", {}, {{"-s", "default.qss"}}, {"prog"}, true, "", {{"-s", false, "default.qss"}}},
        {"parameter last keeps empty default", {}, {{"-s", ""}}, {"prog", "-s"}, true, "", {{"-s", true, ""}}},
        {"parameter last keeps its default", {}, {{"-s", "default.qss"}}, {"prog", "-s"}, true, "", {{"-s", true, "default.qss"}}},
        {"parameter consumes an option name", {"-h"}, {{"-s", ""}}, {"prog", "-s", "-h"}, true, "", {{"-s", true, "-h"}, {"-h", false, "false"}}},
        {"parameter given twice keeps the last", {}, {{"-s", ""}}, {"prog", "-s", "a", "-s", "b"}, true, "", {{"-s", true, "b"}}},
        {"unknown option reported, rest still parsed", {"-h"}, {}, {"prog", "-x", "-h"}, false, "unknown option -x\n", {{"-h", true, "true"}}},
        {"every unknown option reported in order", {}, {}, {"prog", "-x", "plain", "-y"}, false,
         "unknown option -x\nunknown option plain\nunknown option -y\n", {}},
        {"names are case-sensitive", {"-h"}, {}, {"prog", "-H"}, false, "unknown option -H\n", {{"-h", false, "false"}}},
        {"the dash is part of the name", {"-h"}, {}, {"prog", "h"}, false, "unknown option h\n", {{"-h", false, "false"}}},
        {"no split at an equals sign", {}, {{"-s", "d"}}, {"prog", "-s=x"}, false, "unknown option -s=x\n", {{"-s", false, "d"}}},
        {"switches are not grouped", {"-a", "-b"}, {}, {"prog", "-ab"}, false, "unknown option -ab\n", {{"-a", false, "false"}, {"-b", false, "false"}}},
        {"switch and parameter mixed", {"-emu"}, {{"-connect", "localhost"}, {"-s", ""}},
         {"prog", "-connect", "10.0.0.2", "-emu"}, true, "",
         {{"-emu", true, "true"}, {"-connect", true, "10.0.0.2"}, {"-s", false, ""}}},
    };
}

// Empty fixture; the typed suite needs a class template to hang the tests on.
template <typename Table>
class CmdLineBehaviour : public testing::Test
{
};

TYPED_TEST_SUITE_P(CmdLineBehaviour);

TYPED_TEST_P(CmdLineBehaviour, ParseCases)
{
    // Each case builds a fresh table, so nothing set by one case can leak into the next, and
    // SCOPED_TRACE names the failing case.
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.what);
        TypeParam table;
        for (const std::string& name : c.switches)
            table.addSwitch(name, "help");
        for (const auto& p : c.parameters)
            table.addParameter(p.first, "help", p.second);

        // The flag starts at the opposite of the expected result, so a parse that never writes it
        // fails the check.
        bool result = !c.result;
        EXPECT_EQ(parseCaptured(table, c.args, &result), c.printed);
        EXPECT_EQ(result, c.result);
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(e.name);
            EXPECT_EQ(table.getSwitch(e.name), e.set);
            // The sentinel shows whether getParameter wrote anything: for a registered name it
            // always writes the present value ("true" or "false" for a switch), even when that
            // name was not given.
            std::string value = "untouched";
            EXPECT_EQ(table.getParameter(e.name, value), e.set);
            EXPECT_EQ(value, e.value);
        }
    }
}

TYPED_TEST_P(CmdLineBehaviour, NoArgumentsChangeNothing)
{
    TypeParam table;
    table.addSwitch("-h", "help");
    bool result = false;
    // The program name "first" becomes the one that the usage line shows.
    EXPECT_EQ(parseCaptured(table, {"first", "-h"}, &result), "");

    // An empty argument list returns true and keeps all earlier state: the switch stays set, and
    // the usage line still shows "first".
    EXPECT_TRUE(table.parse(0, nullptr));
    EXPECT_TRUE(table.getSwitch("-h"));
    // Each option line holds the name left-aligned in eight columns, then a space and the help; a
    // blank line ends the listing.
    EXPECT_EQ(usageOf(table), "Usage of first :\n-h       help\n\n");
}

TYPED_TEST_P(CmdLineBehaviour, UnregisteredNamesAreNotSet)
{
    TypeParam table;
    table.addSwitch("-h", "help");
    bool result = true;
    parseCaptured(table, {"prog", "-x"}, &result);
    EXPECT_FALSE(result);

    EXPECT_FALSE(table.getSwitch("-x"));
    std::string value = "untouched";
    EXPECT_FALSE(table.getParameter("-x", value));
    EXPECT_EQ(value, "untouched");
    // Asking must not register the name.
    EXPECT_EQ(usageOf(table), "Usage of prog :\n-h       help\n\n");
}

// A second registration of a name replaces its kind, help, value and set flag.
TYPED_TEST_P(CmdLineBehaviour, RegistrationOverwritesWholeEntry)
{
    TypeParam table;
    table.addParameter("-s", "style", "a.qss");
    table.addSwitch("-s", "now a switch");
    bool result = false;
    // As a switch, "-s" is set and takes no value, so "b.qss" is reported as unknown and the
    // result is false.
    parseCaptured(table, {"prog", "-s", "b.qss"}, &result);
    // As a switch "-s" no longer takes b.qss, which is then unknown.
    EXPECT_FALSE(result);
    std::string value;
    EXPECT_TRUE(table.getParameter("-s", value));
    // A switch read through getParameter gives its state as text.
    EXPECT_EQ(value, "true");

    // Registering again after parse returns the entry to its initial state.
    table.addParameter("-s", "style", "c.qss");
    // After re-registration the name reads as not given again, and it holds the new default.
    EXPECT_FALSE(table.getParameter("-s", value));
    EXPECT_EQ(value, "c.qss");
    EXPECT_EQ(usageOf(table), "Usage of prog :\n-s       [style] default [c.qss]\n\n");
}

TYPED_TEST_P(CmdLineBehaviour, ParseAgainContinuesFromPresentValues)
{
    TypeParam table;
    table.addSwitch("-h", "help");
    table.addParameter("-s", "style", "d");
    bool result = false;
    parseCaptured(table, {"one", "-h", "-s", "x"}, &result);
    // The second parse starts from the values left by the first: "-h" flips from true back to
    // false, "-s" keeps "x", and the program name becomes "two".
    parseCaptured(table, {"two", "-h"}, &result);
    EXPECT_TRUE(result);

    std::string value;
    EXPECT_TRUE(table.getParameter("-h", value));
    EXPECT_EQ(value, "false"); // toggled back by the second parse
    EXPECT_TRUE(table.getParameter("-s", value));
    EXPECT_EQ(value, "x");
    // The first 15 characters are "Usage of two :" plus the newline.
    EXPECT_EQ(usageOf(table).substr(0, 15), "Usage of two :\n");
}

TYPED_TEST_P(CmdLineBehaviour, UsageListsOptionsInByteOrderWithCurrentValues)
{
    TypeParam table;
    table.addParameter("-s", "Style sheet", "default.qss");
    table.addSwitch("-emu", "Emulation");
    table.addSwitch("-Z", "Upper case sorts first");
    table.addParameter("-connection", "Long name", "host");
    bool result = false;
    parseCaptured(table, {"prog", "-s", "style.qss"}, &result);
    ASSERT_TRUE(result);

    // Names sort byte-wise, so the capital in "-Z" puts it first, and "-connection" comes before
    // "-emu". A parameter line shows its help in brackets and its present value, here the parsed
    // "style.qss" rather than the default; a name longer than eight columns is followed by a
    // single space.
    EXPECT_EQ(usageOf(table),
              "Usage of prog :\n"
              "-Z       Upper case sorts first\n"
              "-connection [Long name] default [host]\n"
              "-emu     Emulation\n"
              "-s       [Style sheet] default [style.qss]\n"
              "\n");
}

TYPED_TEST_P(CmdLineBehaviour, UsageOfEmptyTable)
{
    TypeParam table;
    // No parse has run, so the program name is empty, and no option lines come between the heading
    // and the closing blank line.
    EXPECT_EQ(usageOf(table), "Usage of  :\n\n");
}

TYPED_TEST_P(CmdLineBehaviour, InstanceIsOneTable)
{
    // instance() hands out the same table each time; the switch gets a name that no other test
    // uses, since the shared table's state outlasts this test.
    TypeParam& a = TypeParam::instance();
    TypeParam& b = TypeParam::instance();
    EXPECT_EQ(&a, &b);
    a.addSwitch("-instance-check", "help");
    bool result = false;
    parseCaptured(b, {"prog", "-instance-check"}, &result);
    EXPECT_TRUE(result);
    EXPECT_TRUE(a.getSwitch("-instance-check"));
}

// Every test listed here runs for each type that the suite is instantiated with.
REGISTER_TYPED_TEST_SUITE_P(CmdLineBehaviour, ParseCases, NoArgumentsChangeNothing,
                            UnregisteredNamesAreNotSet, RegistrationOverwritesWholeEntry,
                            ParseAgainContinuesFromPresentValues,
                            UsageListsOptionsInByteOrderWithCurrentValues, UsageOfEmptyTable,
                            InstanceIsOneTable);

} // namespace cmdline_behaviour
