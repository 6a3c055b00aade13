/*
 * Turns an expression text into a reverse Polish token stack and evaluates it. scanner cuts the
 * text into tokens, advancing parser->pos and keeping the last token in parser->current for the
 * minus rule; parse feeds them through a Converter, an operator-precedence stack that emits
 * operands and operators in postfix order into parser->output, and allocates one value slot per
 * emitted token. evaluate runs the output bottom-up over those slots, asking the callback of
 * setVarFunc for each variable; parse clears that callback, so setVarFunc must follow parse.
 * cleanup frees what parse made.
 */
#include "sources/parser.h"

#include "sources/valueConvert.h"
#include "util/alloc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A word matches only as a whole (see checkWord): "sin" does not match in "sinh(x)", and "PIx" or
// "E1" scan as variable names.
struct Word {
    const char* text;
    int type;        // TOKEN_NUMBER or TOKEN_FUNCTION
    double value;    // of a constant
    int function;    // of a function
};

// In the order they are tried.
const Word kWords[] = {
    {"PI", TOKEN_NUMBER, 3.141592653, 0},
    {"E", TOKEN_NUMBER, 2.7182818284, 0},
    {"R2D", TOKEN_NUMBER, 57.29577951, 0},
    {"D2R", TOKEN_NUMBER, 1.0 / 57.29577951, 0},
    {"min", TOKEN_FUNCTION, 0, FUNCTION_MIN},
    {"max", TOKEN_FUNCTION, 0, FUNCTION_MAX},
    {"int", TOKEN_FUNCTION, 0, FUNCTION_FINT},
    {"sinh", TOKEN_FUNCTION, 0, FUNCTION_SINH},
    {"cosh", TOKEN_FUNCTION, 0, FUNCTION_COSH},
    {"tanh", TOKEN_FUNCTION, 0, FUNCTION_TANH},
    {"sin", TOKEN_FUNCTION, 0, FUNCTION_SIN},
    {"cos", TOKEN_FUNCTION, 0, FUNCTION_COS},
    {"tan", TOKEN_FUNCTION, 0, FUNCTION_TAN},
    {"abs", TOKEN_FUNCTION, 0, FUNCTION_ABS},
    {"asin", TOKEN_FUNCTION, 0, FUNCTION_ASIN},
    {"acos", TOKEN_FUNCTION, 0, FUNCTION_ACOS},
    {"atan2", TOKEN_FUNCTION, 0, FUNCTION_ATAN2},
    {"atan", TOKEN_FUNCTION, 0, FUNCTION_ATAN},
    {"log", TOKEN_FUNCTION, 0, FUNCTION_LOG},
    {"sqrt", TOKEN_FUNCTION, 0, FUNCTION_SQRT},
    {"exp", TOKEN_FUNCTION, 0, FUNCTION_EXP},
    {"ceil", TOKEN_FUNCTION, 0, FUNCTION_CEIL},
    {"floor", TOKEN_FUNCTION, 0, FUNCTION_FLOOR},
    {"pow", TOKEN_FUNCTION, 0, FUNCTION_POW},
    {"fabs", TOKEN_FUNCTION, 0, FUNCTION_FABS},
};

// Two-character operators sit before their one-character prefixes so that ">=" is not read as ">"
// followed by an unknown "="; '-' is handled by the scanner itself.
struct Symbol {
    const char* text;
    int type;
};

// Pairs are tried before single characters.
const Symbol kSymbols[] = {
    {"||", TOKEN_LOG_OR},        {"&&", TOKEN_LOG_AND},     {"==", TOKEN_EQUAL}, {"!=", TOKEN_NOT_EQUAL},
    {">=", TOKEN_GREATER_EQUAL}, {"<=", TOKEN_LESS_EQUAL},  {"%", TOKEN_MOD},    {"(", TOKEN_OPEN},
    {")", TOKEN_CLOSE},          {"*", TOKEN_MULT},         {"+", TOKEN_PLUS},   {"/", TOKEN_DIV},
    {"^", TOKEN_BIT_EXCL},       {"~", TOKEN_BIT_NOT},      {"?", TOKEN_IF},     {",", TOKEN_COMMA},
    {":", TOKEN_IF_THEN},        {"&", TOKEN_BIT_AND},      {"|", TOKEN_BIT_OR}, {">", TOKEN_GREATER},
    {"<", TOKEN_LESS},           {"!", TOKEN_LOG_NOT},
};

// Indexed by type - TOKEN_NUMBER in getToken, which expects the code tokens from NUMBER to COMMA
// in this order.
const char* const kCodeNames[] = {"NUMBER", "VARIABLE", "OPEN", "CLOSE", "NONE", "DONE", "COMMA"};
// Indexed by type - TOKEN_IF, one name per operator from IF up to FUNCTION.
const char* const kOperatorNames[] = {
    "IF",   "IF_THEN", "LOG_OR", "LOG_AND", "BIT_OR", "BIT_EXCL", "BIT_AND", "NOT_EQUAL",
    "EQUAL", "GREATER_EQUAL", "GREATER", "LESS_EQUAL", "LESS", "MINUS", "PLUS", "MOD",
    "DIV",  "MULT",    "NEGATE", "LOG_NOT", "BIT_NOT", "FUNCTION"};
// Indexed by code - FUNCTION_SIN; a nullptr entry, like an index out of range, names "Unknown".
const char* const kFunctionNames[] = {"SIN",  "COS",   "TAN",   "LOG",     "ABS",  "ASIN",  "ACOS", "ATAN",
                                      "LOG10", "SQRT", "EXP",   "CEIL",    "FLOOR", nullptr, "SINH", "COSH",
                                      "TANH", "ATAN2", "POW",   "FABS",    "MIN",  "MAX",   "FINT"};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isOperator(const TOKEN_STRUCT& token)
{
    // Every token type from TOKEN_IF on is an operator; OPEN, COMMA and the other code tokens lie
    // below, so popWhile stops at them.
    return token.type >= TOKEN_IF;
}

bool isPrefix(int type)
{
    // The prefix operators: negation, logical and bit not, and function calls, which stay held
    // until a later operator, ')' or the end pops them.
    return type >= TOKEN_NEGATE && type <= TOKEN_FUNCTION;
}

// Binding strength, lowest first; NONE binds below every operator.
int level(int type)
{
    // IF and IF_THEN share the lowest level; within one level, the >= in take makes operators
    // group from the left.
    switch (type) {
    case TOKEN_IF:
    case TOKEN_IF_THEN:
        return 1;
    case TOKEN_LOG_OR:
        return 2;
    case TOKEN_LOG_AND:
        return 3;
    case TOKEN_BIT_OR:
        return 4;
    case TOKEN_BIT_EXCL:
        return 5;
    case TOKEN_BIT_AND:
        return 6;
    case TOKEN_NOT_EQUAL:
    case TOKEN_EQUAL:
        return 7;
    case TOKEN_GREATER_EQUAL:
    case TOKEN_GREATER:
    case TOKEN_LESS_EQUAL:
    case TOKEN_LESS:
        return 8;
    case TOKEN_MINUS:
    case TOKEN_PLUS:
        return 9;
    case TOKEN_MOD:
    case TOKEN_DIV:
    case TOKEN_MULT:
        return 10;
    case TOKEN_NEGATE:
    case TOKEN_LOG_NOT:
    case TOKEN_BIT_NOT:
        return 11;
    case TOKEN_FUNCTION:
        return 12;
    default:
        return 0;
    }
}

TOKEN_STRUCT tokenOf(int type)
{
    TOKEN_STRUCT token{};
    token.type = type;
    return token;
}

// "-" negates unless it follows an operand.
int minusAfter(int previous)
{
    // Example: "a-b" follows a VARIABLE and gives MINUS; "(-b", "2*-b" and a leading "-b" (current
    // starts as NONE) give NEGATE.
    return previous == TOKEN_NUMBER || previous == TOKEN_VARIABLE || previous == TOKEN_CLOSE || previous == TOKEN_DONE
               ? TOKEN_MINUS
               : TOKEN_NEGATE;
}

void scanWord(const char* text, int& pos, TOKEN_STRUCT& token)
{
    for (const Word& word : kWords) {
        const int n = static_cast<int>(std::strlen(word.text));
        if (checkWord(text + pos, word.text, n) == 0) {
            token.type = word.type;
            token.value = word.value;
            token.function = word.function;
            pos += n;
            return;
        }
    }
    // Not a reserved word: the letters, digits and underscores from pos on form a variable name,
    // cut to TOKEN_NAME_BYTES - 1 characters while the scan still skips the whole word.
    token.type = TOKEN_VARIABLE;
    int length = 0;
    for (; isLetter(text[pos]) || isDigit(text[pos]); ++pos)
        if (length < TOKEN_NAME_BYTES - 1)
            token.name[length++] = text[pos];
    token.name[length] = '\0';
}

// Conversion state of one parse: false once memory ran out.
struct Converter {
    // Holds operators and the '(' and ',' markers waiting for their operands; output collects the
    // postfix result that parse keeps.
    STACK_STRUCT* operators;
    STACK_STRUCT* output;
    bool ok = true;

    // ok only falls from true to false: after one failed push the parse loop stops.
    void emit(const TOKEN_STRUCT& token) { ok &= stackPush(output, token) == 0; }
    void hold(const TOKEN_STRUCT& token) { ok &= stackPush(operators, token) == 0; }
    // Moves operators from the operator stack to the output while `take` says so.
    template <class Take>
    void popWhile(Take take)
    {
        for (TOKEN_STRUCT* top = stackTop(operators); top && isOperator(*top) && take(*top); top = stackTop(operators))
            emit(*stackPop(operators));
    }

    void take(const TOKEN_STRUCT& token)
    {
        switch (token.type) {
        case TOKEN_NUMBER:
        case TOKEN_VARIABLE:
            emit(token);
            break;
        case TOKEN_OPEN:
            hold(token);
            break;
        case TOKEN_CLOSE:
            // Pops down to the matching '(' and drops it; comma markers on the way are dropped
            // too. A ')' without '(' empties the stack.
            while (TOKEN_STRUCT* top = stackPop(operators)) {
                if (top->type == TOKEN_OPEN)
                    break;
                if (isOperator(*top))
                    emit(*top);
            }
            break;
        case TOKEN_COMMA:
            // Flushes the operators of the argument just read, then holds a marker that stops
            // later flushes at this argument. Example "pow(2,3)": pow and '(' held, 2 emitted, ','
            // held, 3 emitted, ')' drops ',' and '(', and DONE emits pow, giving 2 3 pow.
            popWhile([](const TOKEN_STRUCT&) { return true; });
            hold(token);
            break;
        case TOKEN_IF:
        case TOKEN_IF_THEN:
            // Flushes every operator after IF_THEN in the type order, that is all but a pending
            // '?'. Only '?' is held; ':' just ends the then-part. Example "c?a:b" gives c a b IF,
            // which evaluate reads as condition, then and otherwise.
            popWhile([](const TOKEN_STRUCT& top) { return top.type > TOKEN_IF_THEN; });
            if (token.type == TOKEN_IF)
                hold(token);
            break;
        case TOKEN_DONE:
            while (TOKEN_STRUCT* top = stackPop(operators))
                if (top->type != TOKEN_COMMA && top->type != TOKEN_IF_THEN)
                    emit(*top);
            break;
        default:
            // A prefix operator has no left operand to finish: it pops nothing,
            // so "- -x" and "!-x" nest as they read.
            if (!isPrefix(token.type)) {
                const int current = level(token.type);
                // Pops while the top binds at least as tightly, so equal levels group left:
                // "a-b-c" gives a b - c -. A held prefix pops too: "-a*b" gives a NEGATE b *, that
                // is (-a)*b.
                popWhile([current](const TOKEN_STRUCT& top) { return level(top.type) >= current; });
            }
            hold(token);
            break;
        }
    }
};

double function(int code, double x, double y)
{
    // abs and int go through pxiDoubleToInt32 and so give whole numbers, unlike fabs; min and max
    // return x when both are equal; an unknown code gives 0.
    switch (code) {
    case FUNCTION_SIN:
        return std::sin(x);
    case FUNCTION_COS:
        return std::cos(x);
    case FUNCTION_TAN:
        return std::tan(x);
    case FUNCTION_LOG:
        return std::log(x);
    case FUNCTION_ABS:
        return std::fabs(static_cast<double>(pxiDoubleToInt32(x)));
    case FUNCTION_ASIN:
        return std::asin(x);
    case FUNCTION_ACOS:
        return std::acos(x);
    case FUNCTION_ATAN:
        return std::atan(x);
    case FUNCTION_LOG10:
        return std::log10(x);
    case FUNCTION_SQRT:
        return std::sqrt(x);
    case FUNCTION_EXP:
        return std::exp(x);
    case FUNCTION_CEIL:
        return std::ceil(x);
    case FUNCTION_FLOOR:
        return std::floor(x);
    case FUNCTION_SINH:
        return std::sinh(x);
    case FUNCTION_COSH:
        return std::cosh(x);
    case FUNCTION_TANH:
        return std::tanh(x);
    case FUNCTION_ATAN2:
        return std::atan2(x, y);
    case FUNCTION_POW:
        return std::pow(x, y);
    case FUNCTION_FABS:
        return std::fabs(x);
    case FUNCTION_MIN:
        return y < x ? y : x;
    case FUNCTION_MAX:
        return y > x ? y : x;
    case FUNCTION_FINT:
        return static_cast<double>(pxiDoubleToInt32(x));
    default:
        return 0.0;
    }
}

bool takesTwo(int code)
{
    // The functions for which evaluate pops a second operand.
    return code == FUNCTION_ATAN2 || code == FUNCTION_POW || code == FUNCTION_MIN || code == FUNCTION_MAX;
}

double modulo(double left, double right)
{
    // The remainder of the int32 values takes the sign of the left one, as C++ % does: -7 % 3
    // gives -1. A zero divisor and INT32_MIN % -1, which would overflow, give NaN instead.
    const int32_t a = pxiDoubleToInt32(left);
    const int32_t b = pxiDoubleToInt32(right);
    if (b == 0 || (a == INT32_MIN && b == -1))
        return std::numeric_limits<double>::quiet_NaN();
    return a % b;
}

double truth(bool value)
{
    return value ? 1.0 : 0.0;
}

double binary(int type, double a, double b)
{
    // Comparisons and logic give 1.0 or 0.0; the bit operators work on the int32 values; division
    // follows IEEE rules, so 1/0 is infinity.
    switch (type) {
    case TOKEN_LOG_OR:
        return truth(a != 0 || b != 0);
    case TOKEN_LOG_AND:
        return truth(a != 0 && b != 0);
    case TOKEN_BIT_OR:
        return pxiDoubleToInt32(a) | pxiDoubleToInt32(b);
    case TOKEN_BIT_EXCL:
        return pxiDoubleToInt32(a) ^ pxiDoubleToInt32(b);
    case TOKEN_BIT_AND:
        return pxiDoubleToInt32(a) & pxiDoubleToInt32(b);
    case TOKEN_NOT_EQUAL:
        return truth(a != b);
    case TOKEN_EQUAL:
        return truth(a == b);
    case TOKEN_GREATER_EQUAL:
        return truth(a >= b);
    case TOKEN_GREATER:
        return truth(a > b);
    case TOKEN_LESS_EQUAL:
        return truth(a <= b);
    case TOKEN_LESS:
        return truth(a < b);
    case TOKEN_MINUS:
        return a - b;
    case TOKEN_PLUS:
        return a + b;
    case TOKEN_MOD:
        return modulo(a, b);
    case TOKEN_DIV:
        return a / b;
    case TOKEN_MULT:
        return a * b;
    default:
        return 0.0;
    }
}

} // namespace

extern "C" {

int checkWord(const char* text, const char* word, int n)
{
    // Returns 0 on a match and 1 otherwise. The text must hold all n characters of the word and
    // must not go on with a letter or digit: ("sin(x)", "sin", 3) gives 0, ("sinh(x)", "sin", 3)
    // gives 1.
    if (!text || !word || n < 0 || std::strncmp(text, word, static_cast<size_t>(n)) != 0 ||
        strnlen(text, static_cast<size_t>(n)) < static_cast<size_t>(n))
        return 1;
    const char after = text[n];
    return isLetter(after) || isDigit(after) ? 1 : 0;
}

TOKEN_STRUCT scanner(PARSER_STRUCT* parser)
{
    // At the end of the text the token stays DONE and pos does not move, so further calls keep
    // giving DONE.
    TOKEN_STRUCT token = tokenOf(TOKEN_DONE);
    if (!parser)
        return token;
    const char* text = parser->text ? parser->text : "";
    int pos = parser->pos;
    while (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')
        ++pos;
    const char c = text[pos];
    if (c == '\0') {
        // stays DONE
    } else if (isDigit(c)) {
        // A number must start with a digit; pxiTextToDouble's end pointer tells how far it
        // reached.
        char* end = nullptr;
        token.type = TOKEN_NUMBER;
        token.value = pxiTextToDouble(text + pos, &end);
        pos += static_cast<int>(end - (text + pos));
    } else if (c == '-') {
        token.type = minusAfter(parser->current.type);
        ++pos;
    } else if (isLetter(c)) {
        scanWord(text, pos, token);
    } else {
        // A character matching no symbol gives NONE and is skipped; pos moves by the symbol's
        // length in total (n - 1 here, 1 below).
        token.type = TOKEN_NONE;
        for (const Symbol& symbol : kSymbols) {
            const size_t n = std::strlen(symbol.text);
            if (std::strncmp(text + pos, symbol.text, n) == 0) {
                token.type = symbol.type;
                pos += static_cast<int>(n) - 1;
                break;
            }
        }
        ++pos;
    }
    parser->pos = pos;
    // current feeds the minus rule of the next call.
    parser->current = token;
    return token;
}

int parse(PARSER_STRUCT* parser)
{
    if (!parser)
        return -1;
    // A parser can be parsed again: the previous output and values are freed first, and the
    // variable callback is cleared, so setVarFunc has to come after parse.
    cleanup(parser);
    parser->varFunc = nullptr;
    parser->pos = 0;
    // NONE as the previous token makes a leading '-' a negation.
    parser->current = tokenOf(TOKEN_NONE);
    Converter converter{stackCreate(), stackCreate()};
    converter.ok = converter.operators && converter.output;
    while (converter.ok) {
        const TOKEN_STRUCT token = scanner(parser);
        converter.take(token);
        if (token.type == TOKEN_DONE)
            break;
    }
    stackDelete(converter.operators);
    // The operator stack lives only during the conversion.
    parser->opStack = nullptr;
    parser->output = converter.output;
    if (converter.ok)
        parser->values = static_cast<double*>(pxiAlloc(sizeof(double) * static_cast<size_t>(converter.output->count)));
    if (!converter.ok || !parser->values) {
        // On any failure nothing of the parse is kept and evaluate returns 0.0.
        cleanup(parser);
        return -1;
    }
    return 0;
}

int setVarFunc(PARSER_STRUCT* parser, void* userData, PARSER_VAR_FN function)
{
    if (!parser)
        return -1;
    // evaluate passes userData to the callback together with the token and its name, once for each
    // variable token.
    parser->userData = userData;
    parser->varFunc = function;
    return 0;
}

double evaluate(PARSER_STRUCT* parser)
{
    if (!parser || !parser->output || !parser->values)
        return 0.0;
    STACK_STRUCT* output = parser->output;
    stackReset(output);
    // Bottom-up over the reverse Polish tokens; an operand that is missing
    // (an empty value stack) counts as 0.
    double* values = parser->values;
    int32_t depth = 0;
    auto pop = [&]() { return depth > 0 ? values[--depth] : 0.0; };
    for (int32_t i = 0; i < output->count; ++i) {
        TOKEN_STRUCT& token = output->items[i];
        double result = 0.0;
        switch (token.type) {
        case TOKEN_NUMBER:
            result = token.value;
            break;
        case TOKEN_VARIABLE:
            // Without a callback every variable evaluates to 1.0.
            result = parser->varFunc ? parser->varFunc(parser->userData, &token, token.name) : 1.0;
            break;
        case TOKEN_IF: {
            // Operands come off in reverse: the otherwise value lies on top, the condition lowest.
            const double otherwise = pop();
            const double then = pop();
            result = operator_if(pop(), then, otherwise);
            break;
        }
        case TOKEN_NEGATE:
            result = -pop();
            break;
        case TOKEN_LOG_NOT:
            result = truth(pop() == 0);
            break;
        case TOKEN_BIT_NOT:
            result = ~pxiDoubleToInt32(pop());
            break;
        case TOKEN_FUNCTION: {
            // The second argument was pushed last: for "pow(2,3)" second is 3 and first is 2,
            // giving 8.
            const double second = takesTwo(token.function) ? pop() : 0.0;
            const double first = pop();
            result = function(token.function, first, second);
            break;
        }
        default:
            // Types from LOG_OR to MULT are the binary operators, right operand on top; any other
            // token pushes 0.
            if (token.type >= TOKEN_LOG_OR && token.type <= TOKEN_MULT) {
                const double right = pop();
                result = binary(token.type, pop(), right);
            }
            break;
        }
        // Every token pushes one result, the ones that consumed operands included.
        values[depth++] = result;
    }
    // An empty output gives 0.0.
    return depth > 0 ? values[depth - 1] : 0.0;
}

int cleanup(PARSER_STRUCT* parser)
{
    if (!parser)
        return 0;
    // The pointers are nulled, so a second cleanup frees nothing and a later evaluate returns 0.0;
    // userData and varFunc are left as they are.
    stackDelete(parser->output);
    stackDelete(parser->opStack);
    std::free(parser->values);
    parser->output = nullptr;
    parser->opStack = nullptr;
    parser->values = nullptr;
    return 0;
}

const char* getFunction(int code)
{
    const int index = code - FUNCTION_SIN;
    if (index < 0 || index >= static_cast<int>(sizeof kFunctionNames / sizeof kFunctionNames[0]) || !kFunctionNames[index])
        return "Unknown";
    return kFunctionNames[index];
}

const char* getToken(const TOKEN_STRUCT* token)
{
    // One buffer per thread: the returned text stays valid until the next getToken call on the
    // same thread.
    static thread_local char text[512];
    if (!token)
        return "Unknown";
    const int type = token->type;
    if (type == TOKEN_NUMBER)
        std::snprintf(text, sizeof text, "Token NUMBER %.2f", token->value);
    else if (type == TOKEN_VARIABLE)
        std::snprintf(text, sizeof text, "Token VARIABLE %s", token->name);
    else if (type == TOKEN_FUNCTION)
        std::snprintf(text, sizeof text, "Token FUNCTION %s", getFunction(token->function));
    else if (type >= TOKEN_OPEN && type <= TOKEN_COMMA)
        std::snprintf(text, sizeof text, "Token %s", kCodeNames[type - TOKEN_NUMBER]);
    else if (type >= TOKEN_IF && type < TOKEN_FUNCTION)
        std::snprintf(text, sizeof text, "Token %s", kOperatorNames[type - TOKEN_IF]);
    else
        return "Unknown";
    return text;
}

double operator_if(double c, double a, double b)
{
    // Any non-zero condition picks a, NaN included, since NaN == 0 is false.
    return c == 0 ? b : a;
}

} // extern "C"
