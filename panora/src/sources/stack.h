#pragma once
// Tokens of the expression parser and the stack that holds them: the
// operator stack while an expression is converted, and the converted
// expression itself (reverse Polish notation, bottom first).
#include <stdint.h>

extern "C" {

// Token codes. Codes from TOKEN_IF on are operators; their order is the
// order of the parser's tables.
enum {
    TOKEN_NUMBER = 100,
    TOKEN_VARIABLE = 101,
    TOKEN_OPEN = 102,
    TOKEN_CLOSE = 103,
    TOKEN_NONE = 104, // a character that is no token; also the state before the first
    TOKEN_DONE = 105,
    TOKEN_COMMA = 106,
    TOKEN_IF = 1000,
    TOKEN_IF_THEN = 1001,
    TOKEN_LOG_OR = 1002,
    TOKEN_LOG_AND = 1003,
    TOKEN_BIT_OR = 1004,
    TOKEN_BIT_EXCL = 1005,
    TOKEN_BIT_AND = 1006,
    TOKEN_NOT_EQUAL = 1007,
    TOKEN_EQUAL = 1008,
    TOKEN_GREATER_EQUAL = 1009,
    TOKEN_GREATER = 1010,
    TOKEN_LESS_EQUAL = 1011,
    TOKEN_LESS = 1012,
    TOKEN_MINUS = 1013,
    TOKEN_PLUS = 1014,
    TOKEN_MOD = 1015,
    TOKEN_DIV = 1016,
    TOKEN_MULT = 1017,
    TOKEN_NEGATE = 1018,
    TOKEN_LOG_NOT = 1019,
    TOKEN_BIT_NOT = 1020,
    TOKEN_FUNCTION = 1021
};

#define TOKEN_NAME_BYTES 256

typedef struct TOKEN_STRUCT {
    int32_t type;     // TOKEN_* code
    double value;     // the number of a NUMBER token
    int32_t function; // the FUNCTION_* code of a FUNCTION token
    char name[TOKEN_NAME_BYTES]; // a VARIABLE's name, at most 255 characters
    void* cache;      // the variable callback's own; NULL when scanned
} TOKEN_STRUCT;

typedef struct STACK_STRUCT {
    int32_t count;    // read-only: tokens held
    int32_t cursor;   // read-only: stackPopShadow reads the token below it
    int32_t capacity; // read-only: slots of `items`
    TOKEN_STRUCT* items; // read-only: the tokens, bottom first
} STACK_STRUCT;

// An empty stack with room for 5 tokens, or NULL when memory runs out.
STACK_STRUCT* stackCreate(void);
void stackDelete(STACK_STRUCT* stack);
// Appends a copy of the token (the array grows when full) and sets the
// cursor to the top. Returns 0, or -1 when memory runs out.
int stackPush(STACK_STRUCT* stack, TOKEN_STRUCT token);
// Removes the top and returns it (valid until the next push), NULL when
// empty; the cursor goes to the new top.
TOKEN_STRUCT* stackPop(STACK_STRUCT* stack);
// The top, or NULL.
TOKEN_STRUCT* stackTop(STACK_STRUCT* stack);
// The token below the cursor, which moves down by one; NULL at the bottom.
// The stack itself stays as it is.
TOKEN_STRUCT* stackPopShadow(STACK_STRUCT* stack);
// Moves the cursor back to the top.
void stackReset(STACK_STRUCT* stack);
// Prints getToken of every token, bottom first, one per line.
void stackPrint(STACK_STRUCT* stack);

} // extern "C"
