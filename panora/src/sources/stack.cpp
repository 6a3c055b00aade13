/*
 * Keeps tokens in a growable array used as a stack. A cursor that stackPopShadow moves downward
 * reads the tokens from top to bottom without removing them. Push and pop both put the cursor back
 * at the new top, and stackReset does the same, so a walk can be repeated.
 */
#include "sources/stack.h"

#include "sources/parser.h"
#include "util/alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kFirstCapacity = 5;

} // namespace

extern "C" {

STACK_STRUCT* stackCreate(void)
{
    auto* stack = static_cast<STACK_STRUCT*>(pxiAlloc(sizeof(STACK_STRUCT)));
    if (!stack)
        return nullptr;
    stack->items = static_cast<TOKEN_STRUCT*>(pxiAlloc(sizeof(TOKEN_STRUCT) * kFirstCapacity));
    if (!stack->items) {
        std::free(stack);
        return nullptr;
    }
    stack->capacity = kFirstCapacity;
    return stack;
}

void stackDelete(STACK_STRUCT* stack)
{
    if (!stack)
        return;
    std::free(stack->items);
    std::free(stack);
}

int stackPush(STACK_STRUCT* stack, TOKEN_STRUCT token)
{
    if (!stack)
        return -1;
    if (stack->count == stack->capacity) {
        // Doubling keeps a long expression's conversion linear.
        const int32_t capacity = stack->capacity * 2;
        // If this allocation fails, the old array and its tokens stay as they were.
        auto* items = static_cast<TOKEN_STRUCT*>(pxiAlloc(sizeof(TOKEN_STRUCT) * static_cast<size_t>(capacity)));
        if (!items)
            return -1;
        std::memcpy(items, stack->items, sizeof(TOKEN_STRUCT) * static_cast<size_t>(stack->count));
        std::free(stack->items);
        stack->items = items;
        stack->capacity = capacity;
    }
    stack->items[stack->count++] = token;
    stack->cursor = stack->count;
    return 0;
}

TOKEN_STRUCT* stackPop(STACK_STRUCT* stack)
{
    if (!stack || stack->count == 0)
        return nullptr;
    --stack->count;
    stack->cursor = stack->count;
    // The popped slot stays in the array until a push overwrites it, which is why the returned
    // pointer stays valid until then.
    return &stack->items[stack->count];
}

TOKEN_STRUCT* stackTop(STACK_STRUCT* stack)
{
    return stack && stack->count > 0 ? &stack->items[stack->count - 1] : nullptr;
}

TOKEN_STRUCT* stackPopShadow(STACK_STRUCT* stack)
{
    if (!stack || stack->cursor <= 0)
        return nullptr;
    // With count 3 after a reset, successive calls return items[2], items[1], items[0], then NULL.
    return &stack->items[--stack->cursor];
}

void stackReset(STACK_STRUCT* stack)
{
    if (stack)
        stack->cursor = stack->count;
}

void stackPrint(STACK_STRUCT* stack)
{
    if (!stack)
        return;
    for (int32_t i = 0; i < stack->count; ++i)
        std::printf("%s\n", getToken(&stack->items[i]));
}

} // extern "C"
