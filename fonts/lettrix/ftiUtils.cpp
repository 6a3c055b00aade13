/*
 * Holds the message level and prints the library's coloured messages. It checks font handles in
 * the order library, null, magic, and moves seven Latin-1 letters onto the codes 1 to 7. It also
 * carries the small public calls for freeing, the version and the debug level.
 */
#include "ftiUtils.h"
#include "ftFontNew.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

int ftiDebugLevel = 3;

namespace {

struct MessageKind {
    const char* prefix;
    int colour;    // ANSI foreground colour
    int minLevel;  // lowest level that shows the kind
};

// Indexed by FNT_MSG_INFO, FNT_MSG_WARNING, FNT_MSG_ERROR.
const MessageKind kMessageKinds[] = {
    {"libft INFO -> %s", 32, 3},
    {"libft WARNING -> %s", 34, 2},
    {"libft ERROR -> %s", 31, 1},
};

// Messages are cut to this many characters.
constexpr int kMessageLength = 511;

// Each listed byte is rewritten to its slot code; slotCode in the tests maps the same codes back
// in the same order.
const struct {
    unsigned char latin1;
    char slot;
} kLatin1Slots[] = {
    {0xF6, 1}, {0xD6, 2}, {0xE4, 3}, {0xC4, 4}, {0xFC, 5}, {0xDC, 6}, {0xDF, 7},
};

} // namespace

void ftiMsg(int kind, const char* format, ...)
{
    // Level 0 silences everything, escape codes included.
    if (ftiDebugLevel == 0)
        return;
    // A kind is shown when the level reaches its minimum: at level 2, warnings and errors appear
    // and info does not. A kind outside the table prints only the reset code.
    if (kind >= 0 && kind < int(sizeof kMessageKinds / sizeof kMessageKinds[0])
        && ftiDebugLevel >= kMessageKinds[kind].minLevel) {
        char text[kMessageLength + 1];
        va_list args;
        va_start(args, format);
        // Text past 511 characters is cut. The formatted text is passed as the argument of the
        // prefix's %s, so it is not formatted a second time.
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        std::printf("\33[%dm", kMessageKinds[kind].colour);
        std::printf(kMessageKinds[kind].prefix, text);
    }
    std::printf("\33[%dm", 0);
    std::fflush(stdout);
}

// The library is checked first, so a null handle in an uninitialised library reports the missing
// initialisation rather than the null.
int ftiCheckFont(const FNT_FONT_STRUCT* ft, const char* function, FT_CHECK_REPORT report)
{
    const bool errors = report != FT_CHECK_SILENT;
    if (!ftLibrary.initialised) {
        if (errors)
            ftiMsg(FNT_MSG_ERROR, "Font Library not initialized !\n");
        return FNT_ERR_INIT;
    }
    if (!ft) {
        if (errors)
            ftiMsg(report == FT_CHECK_NULL_AS_WARNING ? FNT_MSG_WARNING : FNT_MSG_ERROR, "%s: ft = 0 !\n", function);
        return FNT_ERR_NULL;
    }
    if (ft->magic != FT_FONT_MAGIC) {
        if (errors)
            ftiMsg(FNT_MSG_ERROR, "%s: wrong descriptor !\n", function);
        return FNT_ERR_HANDLE;
    }
    return 0;
}

void ftiRewriteLatin1(char* text)
{
    if (!text)
        return;
    for (char* c = text; *c; ++c) {
        for (const auto& letter : kLatin1Slots) {
            // The comparison is unsigned so bytes of 128 and above can match the table; each
            // character is rewritten at most once and other bytes stay.
            if (static_cast<unsigned char>(*c) == letter.latin1) {
                *c = letter.slot;
                break;
            }
        }
    }
}

int ftFree(void* p)
{
    if (!p)
        return FNT_ERR_NULL;
    std::free(p);
    return 0;
}

int ftVersion(void)
{
    return 100;
}

int ftSetDebugLevel(int level)
{
    // A level out of range leaves the current level unchanged.
    if (level < 0 || level > 3)
        return FNT_ERR_LEVEL;
    ftiDebugLevel = level;
    return 0;
}

int ftGetDebugLevel(void)
{
    return ftiDebugLevel;
}
