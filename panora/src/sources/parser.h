#pragma once
// The expression parser of the calculator source: numbers, named variables,
// the C operators with C's precedence (conditional, logical, bitwise,
// comparison, arithmetic, unary), a set of mathematical functions and four
// constants. An expression is scanned and converted once into reverse
// Polish notation (parse) and then evaluated any number of times without
// allocating; the value of each name comes from a callback.
//
// Operators on integers (bitwise, MOD, int, abs) take the 32-bit integer
// part of their operands (NaN gives 0, values beyond the range its ends);
// MOD by zero and INT_MIN % -1 give NaN. Missing operands count as 0.
// Evaluation keeps its own value stack, so no expression, however long or
// deeply nested, can exhaust the thread's stack.
#include "sources/stack.h"

extern "C" {

// Function codes of FUNCTION tokens (2013 is not used; LOG10 has no word).
enum {
    FUNCTION_SIN = 2000,
    FUNCTION_COS = 2001,
    FUNCTION_TAN = 2002,
    FUNCTION_LOG = 2003,
    FUNCTION_ABS = 2004,
    FUNCTION_ASIN = 2005,
    FUNCTION_ACOS = 2006,
    FUNCTION_ATAN = 2007,
    FUNCTION_LOG10 = 2008,
    FUNCTION_SQRT = 2009,
    FUNCTION_EXP = 2010,
    FUNCTION_CEIL = 2011,
    FUNCTION_FLOOR = 2012,
    FUNCTION_SINH = 2014,
    FUNCTION_COSH = 2015,
    FUNCTION_TANH = 2016,
    FUNCTION_ATAN2 = 2017,
    FUNCTION_POW = 2018,
    FUNCTION_FABS = 2019,
    FUNCTION_MIN = 2020,
    FUNCTION_MAX = 2021,
    FUNCTION_FINT = 2022
};

// The value of a name: called as varFunc(userData, token, token->name). The
// token is the one held in the converted expression, so its `cache` keeps
// what the callback stores there between evaluations.
typedef double (*PARSER_VAR_FN)(void* userData, TOKEN_STRUCT* token, const char* name);

typedef struct PARSER_STRUCT {
    int32_t pos;           // private: scan position in `text`
    const char* text;      // public: the expression (borrowed, read only by parse)
    TOKEN_STRUCT current;  // private: the token scanned last
    void* userData;        // read-only: handed to varFunc
    PARSER_VAR_FN varFunc; // read-only: set with setVarFunc
    STACK_STRUCT* opStack; // private: operators while parsing
    STACK_STRUCT* output;  // read-only: the expression in reverse Polish notation
    double* values;        // private: evaluation stack, one slot per output token
} PARSER_STRUCT;

// Scans and converts the whole `text` (NULL: empty) into `output` and sets
// varFunc to NULL. A parser parsed before is cleaned up first. Returns 0,
// or -1 when memory runs out (the expression then evaluates to 0).
int parse(PARSER_STRUCT* parser);
int setVarFunc(PARSER_STRUCT* parser, void* userData, PARSER_VAR_FN function);
// The value of the expression; a name without callback is 1.0.
double evaluate(PARSER_STRUCT* parser);
// Frees the converted expression. Returns 0.
int cleanup(PARSER_STRUCT* parser);
// The next token, which also becomes `current`; `pos` moves past it.
TOKEN_STRUCT scanner(PARSER_STRUCT* parser);

// 0 when text begins with the first n characters of word and the character
// after them is not a letter, digit or underscore; non-zero otherwise.
int checkWord(const char* text, const char* word, int n);
// "Token NUMBER 2.50", "Token VARIABLE rpm", "Token FUNCTION SIN",
// "Token LOG_OR", ...; "Unknown" for codes without a name. The text lives
// in a per-thread buffer until the next call.
const char* getToken(const TOKEN_STRUCT* token);
// "SIN" ... "FINT"; "Unknown" for other codes.
const char* getFunction(int code);
// b when c is 0, else a.
double operator_if(double c, double a, double b);

} // extern "C"
