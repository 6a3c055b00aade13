// The expression parser: precedence, associativity and arithmetic against
// the C++ compiler as the oracle (every case of the first table is both the
// text the parser reads and an expression the compiler evaluates), then the
// parser's own rules where they differ from C, the scanner, the converted
// form, the token stack and expressions too deep for a recursive evaluator.
#include "sources/parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Checks the expression parser from outside, always through parse, an optional setVarFunc
// callback, evaluate and cleanup. The first table takes each expected value from the C++ compiler
// evaluating the very same text through C_CASE, so precedence, associativity and integer
// arithmetic must come out as C gives them. The second table lists the values where the parser
// follows rules of its own. Further tests drive the scanner one token at a time, read the
// converted output list, check the name helpers and the token stack, and parse deep expressions on
// a thread whose stack is only 128 KiB.
struct Case {
    const char* text;
    double expected;
};

// The parser's constants and functions under their names, so that the
// compiler can evaluate the same texts.
const double PI = 3.141592653;
const double E = 2.7182818284;
const double R2D = 57.29577951;
const double D2R = 1.0 / 57.29577951;
using std::acos;
using std::asin;
using std::atan;
using std::atan2;
using std::ceil;
using std::cos;
using std::cosh;
using std::exp;
using std::fabs;
using std::floor;
using std::log;
using std::pow;
using std::sin;
using std::sinh;
using std::sqrt;
using std::tan;
using std::tanh;

// The parser only points at the caller's string, so text must outlive the parser until cleanup.
// The callback is installed after parse because parse leaves varFunc null. Evaluating twice shows
// that evaluate reads the converted form without using it up.
double evaluateText(const std::string& text, PARSER_VAR_FN callback = nullptr, void* userData = nullptr)
{
    PARSER_STRUCT parser{};
    parser.text = text.c_str();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. Evaluation still goes ahead after a failed parse.
    EXPECT_EQ(parse(&parser), 0) << text;
    if (callback)
        setVarFunc(&parser, userData, callback);
    const double value = evaluate(&parser);
    const double again = evaluate(&parser);
    // NaN is tested on both sides, because NaN == NaN is false even when both runs agree.
    EXPECT_TRUE((std::isnan(value) && std::isnan(again)) || value == again) << text << ": evaluates the same twice";
    cleanup(&parser);
    return value;
}

// An expected NaN accepts any NaN. Other values go through EXPECT_DOUBLE_EQ, which allows a few
// units in the last place between the parser's and the compiler's results.
void expectValue(const Case& c)
{
    const double value = evaluateText(c.text);
    if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(value)) << c.text << " gave " << value;
    else
        EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
}

// Only the types of parser.output are kept, in order, which is enough to show the reverse Polish
// sequence. Numbers and names are left out.
std::vector<int> outputTypes(const std::string& text)
{
    PARSER_STRUCT parser{};
    parser.text = text.c_str();
    EXPECT_EQ(parse(&parser), 0);
    std::vector<int> types;
    for (int i = 0; i < parser.output->count; ++i)
        types.push_back(parser.output->items[i].type);
    cleanup(&parser);
    return types;
}

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#pragma GCC diagnostic ignored "-Wint-in-bool-context"
#pragma GCC diagnostic ignored "-Wbool-operation"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wbool-compare"
#endif
#define C_CASE(e) Case{#e, static_cast<double>(e)}

TEST(ExpressionParser, PrecedenceAndArithmeticAsCEvaluatesThem)
{
    const Case cases[] = {
        // Left to right within a level; the usual levels.
        C_CASE(10 - 4 + 3),
        C_CASE(24.0 / 4 * 2),
        C_CASE(2 + 3 * 4),
        C_CASE(2 * 3 + 4 * 5 - 6.0 / 3),
        C_CASE(100.0 / 10 / 5),
        C_CASE(2 - 3 - 4),
        C_CASE((2 + 3) * (4 - 1)),
        C_CASE(((7))),
        C_CASE(1.5e2 + 0x10 - 2.5e-1),
        // Unary operators bind tightest: the exclusive or of -3 and 2.
        C_CASE(-3 ^ 2),
        C_CASE(2 - -3),
        C_CASE(2 * -3 + 1),
        C_CASE(- -2 * 3),
        C_CASE(!-1),
        C_CASE(~!0),
        C_CASE(!0 + !5 * 3),
        C_CASE(~0 & 7),
        C_CASE(~-1 == 0),
        // Bitwise levels: & above ^ above |, all below comparisons.
        C_CASE(1 | 2 ^ 3 & 6),
        C_CASE(6 & 3 | 8),
        C_CASE(5 & 3 == 3),
        C_CASE(12 ^ 10 | 1),
        // Comparisons: relations above equalities, left to right.
        C_CASE(3 > 2 > 1),
        C_CASE(1 + 2 < 4 == 1),
        C_CASE(1 != 2 == 1),
        C_CASE(2.5 <= 2.5),
        C_CASE(2 >= 3),
        // Logical operators, || below &&.
        C_CASE(1 || -1),
        C_CASE(0 && 1 || 1),
        C_CASE(1 || 0 && 0),
        C_CASE(4 >= 4 && 3 <= 2 || 0),
        // The conditional is lowest and nests in its else branch.
        C_CASE(1 ? 2 : 3),
        C_CASE(0 ? 2 : 3 + 4),
        C_CASE(0 ? 1 : 0 ? 2 : 3),
        C_CASE(1 > 0 ? 1 : 1 < 0 ? -1 : 0),
        C_CASE(-1 > 0 ? 1 : -1 < 0 ? -1 : 0),
        C_CASE(2 + 3 ? 4 * 5 : 6),
        C_CASE(1 || 0 ? 7 : 8),
        // Remainder: integers, the sign of the left operand.
        C_CASE(5 % -3),
        C_CASE(-5 % 3),
        C_CASE(17 % 5 * 2),
        C_CASE(2 + 3 % 2),
        // Functions and constants.
        C_CASE(sin(PI / 6) * 2),
        C_CASE(sqrt(16) + exp(0) + log(E)),
        C_CASE(floor(-2.5) + ceil(2.1)),
        C_CASE(pow(2, 0.5) * pow(2, 0.5)),
        C_CASE(pow(2, 10)),
        C_CASE(atan2(1, 0) * R2D),
        C_CASE(atan2(-1, -1)),
        C_CASE(fabs(-2.5)),
        C_CASE(sinh(1) - cosh(1) + tanh(0.5)),
        C_CASE(asin(1) + acos(0) + atan(1)),
        C_CASE(tan(D2R * 45)),
        C_CASE(int(-2.7) + int(2.7)),
        C_CASE(2 * (3 + 4) - sqrt(9)),
        C_CASE(-sqrt(4) * 2),
        C_CASE(pow(1 + 1, 3 - 1) * 2),
        C_CASE(cos(0) + -cos(PI)),
    };
    // Each case gets its own parser, so one failure cannot affect the next.
    for (const Case& c : cases)
        expectValue(c);
}
#undef C_CASE
#pragma GCC diagnostic pop

TEST(ExpressionParser, RulesOfItsOwn)
{
    // A NaN expectation means the expression has no value; expectValue then only checks isnan.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked examples of the rules that differ from C. Operands of |, & and % are cut to 32-bit
    // integers, so 1e10 | 0 gives 2147483647, 5.9 % 2.5 becomes 5 % 2 = 1, and 5 % 0.5 becomes 5 %
    // 0, which gives NaN. NaN acts as 0 in sqrt(-1) | 5. Without a callback an unknown word is 1,
    // so E2 and sin2 give 1. A broken text still parses and yields the last value left, so 1 2
    // gives 2.
    const Case cases[] = {
        // Integer parts of 32 bits.
        {"abs(-2.7)", 2.0},
        {"int(-2.7)", -2.0},
        {"abs(-2147483648)", 2147483648.0},
        {"1e10 | 0", 2147483647.0},
        {"-1e10 & -1", -2147483648.0},
        {"sqrt(-1) | 5", 5.0},
        {"5.9 % 2.5", 1.0},
        // No SIGFPE: these remainders have no value.
        {"5 % 0", nan},
        {"5 % 0.5", nan},
        {"-2147483648 % -1", nan},
        // min and max return the first operand unless the second wins.
        {"min(3, 2)", 2.0},
        {"max(3, 2)", 3.0},
        {"min(2, 2)", 2.0},
        // NaN is true and unequal to itself.
        {"sqrt(-1) || 0", 1.0},
        {"!sqrt(-1)", 0.0},
        {"sqrt(-1) ? 1 : 2", 1.0},
        {"sqrt(-1) != sqrt(-1)", 1.0},
        {"sqrt(-1) == sqrt(-1)", 0.0},
        // Constants, exact words only.
        {"PI", 3.141592653},
        {"E", 2.7182818284},
        {"R2D", 57.29577951},
        {"D2R", 0.017453292520882225},
        {"E2", 1.0},
        {"Emax", 1.0},
        // Numbers as strtod reads them; a leading zero is not octal.
        {"010", 10.0},
        {"0x1p4", 16.0},
        {"1e308 * 10", std::numeric_limits<double>::infinity()},
        // Names: a word needs a boundary; unknown names are 1 without callback.
        {"sin2", 1.0},
        {"sin (0)", 0.0},
        {"sin\t(0) + 1", 1.0},
        {"nosuchname * 3", 3.0},
        {"_x1 + a_b", 2.0},
        // Prefix operators in a row nest as they read.
        {"--3", 3.0},
        {"!!5", 1.0},
        {"-!0", -1.0},
        {"~~6", 6.0},
        {"- sin(PI / 2)", -1.0},
        // Broken expressions: missing operands are 0, a stray character
        // (a dot, "=") or an unclosed parenthesis ends up last and gives 0.
        {"3 +", 3.0},
        {"* 4", 0.0},
        {"", 0.0},
        {"   \n\t", 0.0},
        {".5", 0.0},
        {"2 = 3", 0.0},
        {"(1 + 2", 0.0},
        {"1 + 2)", 3.0},
        {"1 2", 2.0},
        {"pow(2)", 0.0},
        {"sin()", 0.0},
        {"1 ? 2", 2.0},
        {"2 : 3", 3.0},
        // Functions of two arguments take them in order.
        {"pow(2, 63)", 9223372036854775808.0},
        {"atan2(0, -1)", std::atan2(0.0, -1.0)},
    };
    // Same check as the C table, against the hand-written values.
    for (const Case& c : cases)
        expectValue(c);
}

TEST(ExpressionParser, NamesComeFromTheCallbackWhichCachesInTheToken)
{
    struct Lookups {
        int calls = 0;
        std::vector<std::string> names;
    } lookups;
    // A non-null cache is the callback's own "seen" mark: on first sight it stores the token's
    // address there, so names records each token once while calls counts every lookup. rpm gives
    // 3000, gear gives 2 and anything else gives 0.
    const PARSER_VAR_FN callback = [](void* userData, TOKEN_STRUCT* token, const char* name) -> double {
        auto& seen = *static_cast<Lookups*>(userData);
        ++seen.calls;
        if (!token->cache) {
            seen.names.push_back(name);
            token->cache = token;
        }
        return std::string(name) == "rpm" ? 3000.0 : std::string(name) == "gear" ? 2.0 : 0.0;
    };
    PARSER_STRUCT parser{};
    const std::string text = "2 * (rpm / 60) + gear * missing";
    parser.text = text.c_str();
    ASSERT_EQ(parse(&parser), 0);
    // parse must not install a callback, so setVarFunc is always called afterwards.
    EXPECT_EQ(parser.varFunc, nullptr) << "parse leaves no callback behind";
    setVarFunc(&parser, &lookups, callback);
    // 2 * (3000 / 60) + 2 * 0 = 100, the same on the second run.
    EXPECT_EQ(evaluate(&parser), 100.0);
    EXPECT_EQ(evaluate(&parser), 100.0);
    // Three variable tokens times two evaluations: the callback runs on every evaluation even when
    // cache is already set.
    EXPECT_EQ(lookups.calls, 6);
    // Only the first evaluation finds cache null, so each name appears once.
    EXPECT_EQ(lookups.names, (std::vector<std::string>{"rpm", "gear", "missing"})) << "each token looked up once";
    cleanup(&parser);
    // cleanup leaves output null, which makes it safe to reuse the struct below.
    EXPECT_EQ(parser.output, nullptr);

    // A name of 300 characters is kept to 255.
    std::string longName(300, 'v');
    std::string seen;
    // The struct is zeroed again before the next parse.
    parser = PARSER_STRUCT{};
    parser.text = longName.c_str();
    ASSERT_EQ(parse(&parser), 0);
    setVarFunc(&parser, &seen, [](void* userData, TOKEN_STRUCT*, const char* name) -> double {
        *static_cast<std::string*>(userData) = name;
        return 4.0;
    });
    EXPECT_EQ(evaluate(&parser), 4.0);
    // 300 characters in the text reach the callback as 255.
    EXPECT_EQ(seen, std::string(255, 'v'));
    cleanup(&parser);
}

TEST(ExpressionParser, ScannerTokens)
{
    PARSER_STRUCT parser{};
    const std::string text = "a>=-1.5e2&&sin(b_2)%R2D != ~x ?: ,@";
    parser.text = text.c_str();
    // The scanner decides between binary minus and negation from the previous token held in
    // current. Starting from TOKEN_NONE makes a leading minus a negation.
    parser.current.type = TOKEN_NONE;
    struct Expected {
        int type;
        double value;
        const char* name;
    };
    // R2D comes out as a NUMBER already, so constants are resolved while scanning. -1.5e2 after >=
    // splits into NEGATE and NUMBER 150. A bare ?: gives IF then IF_THEN. The stray @ gives
    // TOKEN_NONE. After the end, every call returns TOKEN_DONE.
    const Expected expected[] = {
        {TOKEN_VARIABLE, 0, "a"},   {TOKEN_GREATER_EQUAL, 0, ""}, {TOKEN_NEGATE, 0, ""},
        {TOKEN_NUMBER, 150.0, ""},  {TOKEN_LOG_AND, 0, ""},      {TOKEN_FUNCTION, 0, ""},
        {TOKEN_OPEN, 0, ""},        {TOKEN_VARIABLE, 0, "b_2"},  {TOKEN_CLOSE, 0, ""},
        {TOKEN_MOD, 0, ""},         {TOKEN_NUMBER, 57.29577951, ""}, {TOKEN_NOT_EQUAL, 0, ""},
        {TOKEN_BIT_NOT, 0, ""},     {TOKEN_VARIABLE, 0, "x"},    {TOKEN_IF, 0, ""},
        {TOKEN_IF_THEN, 0, ""},     {TOKEN_COMMA, 0, ""},        {TOKEN_NONE, 0, ""},
        {TOKEN_DONE, 0, ""},        {TOKEN_DONE, 0, ""},
    };
    for (const Expected& e : expected) {
        const TOKEN_STRUCT token = scanner(&parser);
        ASSERT_EQ(token.type, e.type) << getToken(&token) << " at " << parser.pos;
        if (e.type == TOKEN_NUMBER) {
            EXPECT_EQ(token.value, e.value);
        }
        if (e.type == TOKEN_VARIABLE) {
            EXPECT_STREQ(token.name, e.name);
        }
        // Freshly scanned tokens carry no cache yet.
        EXPECT_EQ(token.cache, nullptr);
    }
    // The minus after an operand, a closing parenthesis or nothing at all.
    for (const auto& [text, type] : std::vector<std::pair<std::string, int>>{
             {"1 -", TOKEN_MINUS}, {"x -", TOKEN_MINUS}, {") -", TOKEN_MINUS}, {"( -", TOKEN_NEGATE},
             {", -", TOKEN_NEGATE}, {"? -", TOKEN_NEGATE}, {": -", TOKEN_NEGATE}, {"* -", TOKEN_NEGATE},
             {"|| -", TOKEN_NEGATE}, {"-", TOKEN_NEGATE}, {"~ -", TOKEN_NEGATE}}) {
        PARSER_STRUCT p{};
        p.text = text.c_str();
        p.current.type = TOKEN_NONE;
        TOKEN_STRUCT token = scanner(&p);
        // The first scan puts the preceding token into current, so the second scan classifies the
        // minus by it. A lone "-" is scanned once, with nothing before it.
        if (text != "-")
            token = scanner(&p);
        EXPECT_EQ(token.type, type) << text;
    }
}

TEST(ExpressionParser, ConvertsIntoReversePolishNotation)
{
    const int N = TOKEN_NUMBER;
    const int V = TOKEN_VARIABLE;
    // The colon leaves no token behind: IF follows all three of its operands.
    EXPECT_EQ(outputTypes("c ? a : b"), (std::vector<int>{V, V, V, TOKEN_IF}));
    // The comma is dropped too, and a function follows its arguments.
    EXPECT_EQ(outputTypes("atan2(1, 0)"), (std::vector<int>{N, N, TOKEN_FUNCTION}));
    EXPECT_EQ(outputTypes("1 - 2 * 3"), (std::vector<int>{N, N, N, TOKEN_MULT, TOKEN_MINUS}));
    EXPECT_EQ(outputTypes("max(min(1, 2), 3)"), (std::vector<int>{N, N, TOKEN_FUNCTION, N, TOKEN_FUNCTION}));
    // The stray dot becomes a TOKEN_NONE placed last, which is why ".5" evaluates to 0.
    EXPECT_EQ(outputTypes(".5"), (std::vector<int>{N, TOKEN_NONE}));
    EXPECT_EQ(outputTypes("-x"), (std::vector<int>{V, TOKEN_NEGATE}));
}

TEST(ExpressionParser, TokenAndFunctionNames)
{
    struct NameCase {
        TOKEN_STRUCT token;
        const char* text;
    };
    // The name is written with snprintf bounded by the array, so a long name cannot overrun it.
    auto token = [](int type, double value = 0, int function = 0, const char* name = "") {
        TOKEN_STRUCT t{};
        t.type = type;
        t.value = value;
        t.function = function;
        std::snprintf(t.name, sizeof t.name, "%s", name);
        return t;
    };
    // Numbers print with two decimals. Types and functions outside the known ranges, such as 107,
    // 1022, 99 and function 2013, print as "Unknown".
    const NameCase cases[] = {
        {token(TOKEN_NUMBER, 2.5), "Token NUMBER 2.50"},
        {token(TOKEN_VARIABLE, 0, 0, "rpm"), "Token VARIABLE rpm"},
        {token(TOKEN_FUNCTION, 0, FUNCTION_ATAN2), "Token FUNCTION ATAN2"},
        {token(TOKEN_FUNCTION, 0, 2013), "Token FUNCTION Unknown"},
        {token(TOKEN_LOG_OR), "Token LOG_OR"},
        {token(TOKEN_OPEN), "Token OPEN"},
        {token(TOKEN_COMMA), "Token COMMA"},
        {token(TOKEN_IF_THEN), "Token IF_THEN"},
        {token(TOKEN_BIT_NOT), "Token BIT_NOT"},
        {token(107), "Unknown"},
        {token(1022), "Unknown"},
        {token(99), "Unknown"},
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(getToken(&c.token), c.text);
    EXPECT_STREQ(getFunction(FUNCTION_SIN), "SIN");
    EXPECT_STREQ(getFunction(FUNCTION_LOG10), "LOG10");
    EXPECT_STREQ(getFunction(FUNCTION_FINT), "FINT");
    EXPECT_STREQ(getFunction(2013), "Unknown");
    EXPECT_STREQ(getFunction(1999), "Unknown");
    EXPECT_STREQ(getFunction(2023), "Unknown");

    // A match needs the whole word followed by the end or a character that cannot continue a name.
    // That is why "sin2", "sin_" and the short "si" fail.
    EXPECT_EQ(checkWord("sin(", "sin", 3), 0);
    EXPECT_EQ(checkWord("sin", "sin", 3), 0);
    EXPECT_NE(checkWord("sin2", "sin", 3), 0);
    EXPECT_NE(checkWord("sin_", "sin", 3), 0);
    EXPECT_NE(checkWord("si", "sin", 3), 0);
    // Any nonzero condition, even -0.5, picks the second operand; 0 picks the third.
    EXPECT_EQ(operator_if(0, 1, 2), 2);
    EXPECT_EQ(operator_if(-0.5, 1, 2), 1);
}

TEST(ExpressionParser, TokenStack)
{
    STACK_STRUCT* stack = stackCreate();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->count, 0);
    EXPECT_EQ(stack->cursor, 0);
    // It starts with room for 5, so seven pushes force at least one growth.
    EXPECT_EQ(stack->capacity, 5);
    EXPECT_EQ(stackTop(stack), nullptr);
    EXPECT_EQ(stackPop(stack), nullptr);
    // All three readers return nullptr on an empty stack rather than failing.
    EXPECT_EQ(stackPopShadow(stack), nullptr);
    for (int i = 1; i <= 7; ++i) {
        TOKEN_STRUCT token{};
        token.type = TOKEN_NUMBER;
        token.value = i;
        ASSERT_EQ(stackPush(stack, token), 0);
        // A push moves the cursor up together with count.
        EXPECT_EQ(stack->cursor, i);
    }
    EXPECT_GE(stack->capacity, 7);
    // Reading from the top down leaves the stack as it was.
    for (int i = 7; i >= 1; --i)
        EXPECT_EQ(stackPopShadow(stack)->value, i);
    // With the cursor at 0 there is nothing left to shadow-pop, while count stays at 7.
    EXPECT_EQ(stackPopShadow(stack), nullptr);
    EXPECT_EQ(stack->count, 7);
    // stackReset puts the cursor back at count, so the top can be read again.
    stackReset(stack);
    EXPECT_EQ(stackPopShadow(stack)->value, 7);
    EXPECT_EQ(stackTop(stack)->value, 7);
    // A real pop lowers both count and cursor, from 7 to 6.
    EXPECT_EQ(stackPop(stack)->value, 7);
    EXPECT_EQ(stack->count, 6);
    EXPECT_EQ(stack->cursor, 6);

    testing::internal::CaptureStdout();
    // Prints bottom to top, one getToken line per remaining token.
    stackPrint(stack);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Token NUMBER 1.00\nToken NUMBER 2.00\nToken NUMBER 3.00\nToken NUMBER 4.00\nToken NUMBER 5.00\n"
              "Token NUMBER 6.00\n");
    stackDelete(stack);
}

// Nested and chained far deeper than a recursive evaluator could go on a
// thread with a small stack: parsed and evaluated on such a thread.
TEST(ExpressionParser, DeepExpressionsEvaluateWithoutRecursion)
{
    // Each job nests or chains 10000 levels, far beyond what 128 KiB of recursion could hold.
    constexpr int kDepth = 10000;
    struct Job {
        std::string text;
        double value;
    };
    std::vector<Job> jobs;
    jobs.push_back({std::string(kDepth, '(') + "1" + std::string(kDepth, ')'), 0});
    std::string sum = "1";
    for (int i = 1; i < kDepth; ++i)
        sum += "+1";
    // 1 followed by 9999 "+1" sums to 10000.
    jobs.push_back({sum, 0});
    std::string nested;
    for (int i = 0; i < kDepth; ++i)
        nested += "-(";
    // 10000 negations, an even number, give back 1.
    jobs.push_back({nested + "1" + std::string(kDepth, ')'), 0});
    // 10001 prefix minus signs: an odd count gives -1.
    jobs.push_back({std::string(kDepth + 1, '-') + "1", 0});
    // 10000 nots on 0 alternate between 1 and 0, ending at 0.
    jobs.push_back({std::string(kDepth, '!') + "0", 0});
    std::string conditional;
    for (int i = 0; i < kDepth; ++i)
        conditional += "0 ? 1 : ";
    // 10000 false conditions nested in the else branches all fall through to 5.
    jobs.push_back({conditional + "5", 0});

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // With a stack this small, parsing and evaluation must not recurse once per nesting level.
    pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      // Results are written into the jobs and checked only after the join. Parse
                      // errors are not checked here; a wrong value shows up below.
                      for (Job& job : *static_cast<std::vector<Job>*>(argument)) {
                          PARSER_STRUCT parser{};
                          parser.text = job.text.c_str();
                          parse(&parser);
                          job.value = evaluate(&parser);
                          cleanup(&parser);
                      }
                      return nullptr;
                  },
                  &jobs),
              0);
    // Joining first makes the thread's writes to jobs visible before they are read.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(jobs[0].value, 1.0);
    EXPECT_EQ(jobs[1].value, kDepth);
    EXPECT_EQ(jobs[2].value, 1.0);
    EXPECT_EQ(jobs[3].value, -1.0);
    EXPECT_EQ(jobs[4].value, 0.0);
    EXPECT_EQ(jobs[5].value, 5.0);
}
