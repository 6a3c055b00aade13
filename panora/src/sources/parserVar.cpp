// Calculator: each variable is the value of an expression over any
// variables of the view, evaluated in every cycle and optionally written
// into a further variable (OUTPUT) whose own driver then passes it on.
// Names are looked up once per start through a table of every variable of
// the view; each expression's tokens keep the variable they found.
#include "sources/builtinDrivers.h"
#include "sources/parser.h"
#include "sources/pxdFunctions.h"
#include "sources/valueConvert.h"
#include "util/alloc.h"
#include "util/log.h"
#include "util/mpiHash.h"

#include <cstdlib>
#include <cstring>

namespace {

enum { PARA_EXPRESSION = 0, PARA_OUTPUT = 1 };
constexpr uint32_t kTableEntries = 50;

MPI_HASH_STRUCT* namesOf(void* source)
{
    return source ? static_cast<MPI_HASH_STRUCT*>(static_cast<DD_DATA_TYPE_STRUCT*>(source)->data) : nullptr;
}

PARSER_STRUCT* parserOf(const VARIABLE_STRUCT* variable)
{
    return static_cast<PARSER_STRUCT*>(variable->data);
}

void freeParser(VARIABLE_STRUCT* variable)
{
    if (PARSER_STRUCT* parser = parserOf(variable)) {
        cleanup(parser);
        std::free(parser);
    }
    variable->data = nullptr;
}

// Every token forgets the variable it found: the table was refilled.
void forgetCaches(DD_DATA_TYPE_STRUCT* source)
{
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
        PARSER_STRUCT* parser = parserOf(variable);
        if (!parser || !parser->output)
            continue;
        for (int32_t i = 0; i < parser->output->count; ++i)
            parser->output->items[i].cache = nullptr;
    }
}

// The name as a terminated text, whatever the record holds.
void nameOf(const VARIABLE_STRUCT* variable, char (&name)[sizeof(VARIABLE_STRUCT::name)])
{
    const size_t length = strnlen(variable->name, sizeof name - 1);
    std::memcpy(name, variable->name, length);
    name[length] = '\0';
}

} // namespace

extern "C" {

int pxdParserVarInfo(DD_DATA_TYPE_STRUCT* source)
{
    pxdInit(source, "Calculator", 6, 0);
    pxdOption(source, 1, PX_OPTION_LONGTEXT, 0, "  Y =");
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "OUTPUT");
    return 0;
}

int pxdParserVarOpen(DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return -1;
    pxdParserVarClose(source);
    MPI_HASH_STRUCT* names = mpiHashCreate(kTableEntries);
    if (!names) {
        logMsg(PX_LOG_ERROR, "pxdParserVarOpen: out of memory\n");
        return -1;
    }
    source->data = names;
    int result = 0;
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
        auto* parser = static_cast<PARSER_STRUCT*>(pxiAlloc(sizeof(PARSER_STRUCT)));
        if (!parser) {
            logMsg(PX_LOG_ERROR, "pxdParserVarOpen: out of memory\n");
            result = -1;
            continue;
        }
        // The slot's text is terminated within its size (or not taken).
        parser->text = pxiSlotText(variable->para, PARA_EXPRESSION);
        if (parse(parser) != 0) {
            logMsg(PX_LOG_ERROR, "pxdParserVarOpen: out of memory\n");
            result = -1;
        }
        setVarFunc(parser, source, pxdParserVarRead);
        variable->data = parser;
    }
    return result;
}

int pxdParserVarStartViewAll(DD_DATA_TYPE_STRUCT* firstSource, DD_DATA_TYPE_STRUCT* source)
{
    MPI_HASH_STRUCT* names = namesOf(source);
    if (!firstSource || !names)
        return 0;
    mpiHashClear(names);
    for (DD_DATA_TYPE_STRUCT* each = firstSource; each; each = each->next)
        for (VARIABLE_STRUCT* variable = each->var; variable; variable = variable->next) {
            char name[sizeof variable->name];
            nameOf(variable, name);
            mpiHashInsertAscii(names, name, variable);
        }
    forgetCaches(source);
    return 0;
}

int pxdParserVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source)
{
    MPI_HASH_STRUCT* names = namesOf(source);
    if (!names || !variable || !parserOf(variable))
        return 0;
    const double r = evaluate(parserOf(variable));
    pxiStoreDouble(variable->value, variable->type, r);
    const char* output = pxiSlotText(variable->para, PARA_OUTPUT);
    if (output && *output) {
        if (auto* target = static_cast<VARIABLE_STRUCT*>(mpiHashSearchAscii(names, output))) {
            target->readWrite = 1;
            pxiStoreDouble(target->value, target->type, r);
        }
    }
    return 0;
}

double pxdParserVarRead(void* source, TOKEN_STRUCT* token, const char* name)
{
    MPI_HASH_STRUCT* names = namesOf(source);
    if (!names || !token)
        return 0.0;
    auto* variable = static_cast<VARIABLE_STRUCT*>(token->cache);
    if (!variable) {
        variable = static_cast<VARIABLE_STRUCT*>(mpiHashSearchAscii(names, name));
        token->cache = variable;
    }
    return variable ? pxiValueToDouble(variable->value, variable->type) : 0.0;
}

int pxdParserVarClose(DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return 0;
    mpiHashRemove(namesOf(source));
    source->data = nullptr;
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
        freeParser(variable);
    return 0;
}

} // extern "C"
