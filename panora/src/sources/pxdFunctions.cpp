/*
 * Implements the services a driver reaches through its source record: describing the driver and
 * its parameters, adding and deleting variables, and listing them. Init sets the description and
 * resets the source's parameter count; each option call then appends one descriptor, growing the
 * source's parameter slots too when it describes the source. AddVariable fills a new variable's
 * slots from its variadic arguments in the order of the variable descriptors, so those must be
 * declared first. Both listing functions return file-level arrays that the next call of the same
 * function frees and replaces.
 */
#include "sources/pxdFunctions.h"

#include "sources/dataType.h"
#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kOptionNameBytes = sizeof(DD_OPTION_STRUCT::name);
constexpr size_t kChoiceBytes = 32;

void copyText(char* destination, size_t capacity, const char* text)
{
    // snprintf cuts the text to capacity - 1 characters and always terminates it; a NULL text
    // gives an empty one.
    std::snprintf(destination, capacity, "%s", text ? text : "");
}

// The descriptor array grown by one (zero-filled) entry, or NULL.
DD_OPTION_STRUCT* grownOptions(DD_OPTION_STRUCT* options, int count)
{
    // Holds count + 1 entries with the old ones copied; the old array is not freed here, so a
    // later failure in pxdOption leaves it in use.
    auto* grown = static_cast<DD_OPTION_STRUCT*>(pxiAlloc(sizeof(DD_OPTION_STRUCT) * static_cast<size_t>(count + 1)));
    if (grown && options)
        std::memcpy(grown, options, sizeof(DD_OPTION_STRUCT) * static_cast<size_t>(count));
    return grown;
}

// Copies of the choice texts up to the NULL that ends them.
bool takeChoices(DD_OPTION_STRUCT& option, va_list args)
{
    // The list is walked twice, on a copy to count up to the NULL and then on the original to
    // copy; ("off", "on", NULL) gives n = 2, each text cut to 31 characters.
    va_list counting;
    va_copy(counting, args);
    int n = 0;
    while (va_arg(counting, const char*))
        ++n;
    va_end(counting);
    auto* choices = static_cast<char(*)[kChoiceBytes]>(pxiAlloc(kChoiceBytes * static_cast<size_t>(n)));
    if (!choices)
        return false;
    for (int i = 0; i < n; ++i)
        copyText(choices[i], kChoiceBytes, va_arg(args, const char*));
    option.choice = choices;
    option.nChoice = n;
    return true;
}

// A button takes exactly one variadic text, its caption.
bool takeCaption(DD_OPTION_STRUCT& option, va_list args)
{
    auto* caption = static_cast<char(*)[kChoiceBytes]>(pxiAlloc(kChoiceBytes));
    if (!caption)
        return false;
    copyText(caption[0], kChoiceBytes, va_arg(args, const char*));
    option.choice = caption;
    option.nChoice = 1;
    return true;
}

// Shared by every source: a caller keeps a returned array only until the next call of the same
// listing function.
char** nameArray = nullptr;
VARIABLE_STRUCT** recordArray = nullptr;

void freeNameArray()
{
    if (!nameArray)
        return;
    for (char** name = nameArray; *name; ++name)
        std::free(*name);
    std::free(nameArray);
    nameArray = nullptr;
}

int countVariables(const DD_DATA_TYPE_STRUCT* source)
{
    int n = 0;
    for (const VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
        ++n;
    return n;
}

} // namespace

extern "C" {

int pxdInit(DD_DATA_TYPE_STRUCT* source, const char* name, int type, int mode)
{
    if (!source)
        return -1;
    copyText(source->name, sizeof source->name, name);
    source->type = type;
    source->nPara = 0;
    // Clamped to 0 or 1: 5 gives 1, -2 gives 0.
    source->mode = mode < 0 ? 0 : (mode > 1 ? 1 : mode);
    return 0;
}

int pxdOption(DD_DATA_TYPE_STRUCT* source, int which, int kind, int flags, const char* name, ...)
{
    if (!source)
        return -1;
    // Any non-zero `which` describes the per-variable parameters.
    const bool ofSource = which == 0;
    DD_OPTION_STRUCT*& options = ofSource ? source->paraOption : source->varParaOption;
    int32_t& count = ofSource ? source->nPara : source->nVarPara;
    // Source slots grow before the descriptor is added so slot `count` exists; variable slots come
    // from createVariable with nVarPara.
    if (ofSource && pxiParameterCount(source->para) < count + 1) {
        DD_PARAMETER_STRUCT* slots = pxiGrowParameters(source->para, count + 1);
        if (!slots) {
            logMsg(PX_LOG_ERROR, "data->option 1: out of memory\n");
            return -1;
        }
        source->para = slots;
    }
    DD_OPTION_STRUCT* grown = grownOptions(options, count);
    if (!grown) {
        logMsg(PX_LOG_ERROR, "data->option 1: out of memory\n");
        return -1;
    }
    DD_OPTION_STRUCT& option = grown[count];
    option.kind = kind;
    option.flags = flags;
    copyText(option.name, kOptionNameBytes, name);

    va_list args;
    va_start(args, name);
    bool made = true;
    if (kind == PX_OPTION_CHOICE && !takeChoices(option, args)) {
        logMsg(PX_LOG_ERROR, "data->option 4: out of memory\n");
        made = false;
    } else if (kind == PX_OPTION_BUTTON && !takeCaption(option, args)) {
        logMsg(PX_LOG_ERROR, "data->option 5: out of memory\n");
        made = false;
    }
    va_end(args);
    // On failure options and count stay as they were, so the earlier description remains valid.
    if (!made) {
        std::free(grown);
        return -1;
    }
    std::free(options);
    options = grown;
    ++count;
    return 0;
}

int pxdAddVariable(DD_DATA_TYPE_STRUCT* source, const char* name, int valueType, ...)
{
    if (!source)
        return -1;
    VARIABLE_STRUCT* variable = createVariable(source->nVarPara);
    if (!variable)
        return -1;
    copyText(variable->name, sizeof variable->name, name);
    variable->type = valueType;
    va_list args;
    va_start(args, valueType);
    // Arguments are consumed in descriptor order: a text for TEXT, an int for CHOICE, none for
    // BUTTON or LONGTEXT; descriptors TEXT, CHOICE take ("addr", 2).
    for (int k = 0; k < source->nVarPara && source->varParaOption; ++k) {
        DD_PARAMETER_STRUCT& slot = variable->para[k];
        switch (source->varParaOption[k].kind) {
        case PX_OPTION_TEXT:
            // Written within PX_PARAMETER_TEXT_BYTES, the capacity the runtime gives a slot's
            // text.
            copyText(slot.text, PX_PARAMETER_TEXT_BYTES, va_arg(args, const char*));
            break;
        case PX_OPTION_CHOICE:
            slot.value = va_arg(args, int);
            break;
        default:
            break;
        }
    }
    va_end(args);
    appendVariable(&source->var, variable);
    return 0;
}

int pxdDeleteAllVariables(DD_DATA_TYPE_STRUCT* source)
{
    if (source)
        pxlist::removeAll(&source->var, delVariable);
    return 0;
}

char** pxdGetAllVariables(DD_DATA_TYPE_STRUCT* source)
{
    // The previous array goes first, so earlier pointers are invalid even when source is NULL.
    freeNameArray();
    if (!source)
        return nullptr;
    const int n = countVariables(source);
    // One slot more than the variables; the extra one, never written here, ends the array that
    // freeNameArray walks.
    nameArray = static_cast<char**>(pxiAlloc(sizeof(char*) * static_cast<size_t>(n + 1)));
    if (!nameArray)
        return nullptr;
    int i = 0;
    for (const VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next, ++i) {
        // Bounded to 63 characters, so a record without a NUL is not read past its field.
        const size_t length = strnlen(variable->name, sizeof variable->name - 1);
        nameArray[i] = static_cast<char*>(pxiAlloc(length + 1));
        // freeNameArray frees the copies made so far and stops at this NULL entry.
        if (!nameArray[i]) {
            freeNameArray();
            return nullptr;
        }
        std::memcpy(nameArray[i], variable->name, length);
    }
    return nameArray;
}

VARIABLE_STRUCT** pxdGetAllVariablesS(DD_DATA_TYPE_STRUCT* source)
{
    std::free(recordArray);
    recordArray = nullptr;
    if (!source)
        return nullptr;
    // Holds the list's own record pointers, not copies; the extra slot ends the array.
    recordArray = static_cast<VARIABLE_STRUCT**>(pxiAlloc(sizeof(VARIABLE_STRUCT*) * static_cast<size_t>(countVariables(source) + 1)));
    if (!recordArray)
        return nullptr;
    int i = 0;
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
        recordArray[i++] = variable;
    return recordArray;
}

} // extern "C"
