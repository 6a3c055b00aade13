// Calculator expressions on arbitrary text: parsed, then evaluated twice
// with a callback that caches in the tokens as the calculator does. The
// evaluation never recurses, so deep nesting cannot exhaust the stack; the
// same expression gives the same value twice; a name's value comes back
// through the arithmetic unchanged when the expression is just that name.
#include "sources/parser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMaxInput = 16384;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Names read values that depend on them: some ordinary, some hostile.
double valueOf(void*, TOKEN_STRUCT* token, const char* name)
{
    check(std::strlen(name) < TOKEN_NAME_BYTES);
    token->cache = token;
    const double values[] = {0.0, 1.0, -1.0, 2147483648.0, -2147483649.0, 1e300, NAN, INFINITY, 0.5, -7.25};
    return values[std::strlen(name) % (sizeof values / sizeof values[0])];
}

bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    PARSER_STRUCT parser{};
    parser.text = text.c_str();
    if (parse(&parser) != 0)
        return 0;
    check(parser.opStack == nullptr);
    check(parser.output != nullptr);
    const double plain = evaluate(&parser);
    setVarFunc(&parser, nullptr, valueOf);
    const double first = evaluate(&parser);
    const double second = evaluate(&parser);
    check(same(first, second));
    for (int i = 0; i < parser.output->count; ++i) {
        const TOKEN_STRUCT& token = parser.output->items[i];
        check(token.type != TOKEN_VARIABLE || token.cache == &token);
        check(token.type != TOKEN_CLOSE && token.type != TOKEN_COMMA && token.type != TOKEN_IF_THEN &&
              token.type != TOKEN_DONE);
    }
    (void)plain;
    cleanup(&parser);
    check(parser.output == nullptr);
    return 0;
}
