#pragma once
// The library's message channel, handle check and string rewrite.
#include "Lettrix.h"

// Message level, 0 to 3 (3 at load).
extern int ftiDebugLevel;

// Prints "libft INFO/WARNING/ERROR -> <text>" in colour on standard output
// when the level lets the kind through (texts carry their own line ends).
void ftiMsg(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// How a function reports a bad handle: through messages prefixed with its
// name, the null handle as a warning or an error, or not at all.
enum FT_CHECK_REPORT { FT_CHECK_SILENT, FT_CHECK_ERRORS, FT_CHECK_NULL_AS_WARNING };
// 0 for a valid handle of an initialised library, else -8, -1 or -2 with
// "Font Library not initialized !", "<function>: ft = 0 !" and
// "<function>: wrong descriptor !".
int ftiCheckFont(const FNT_FONT_STRUCT* ft, const char* function, FT_CHECK_REPORT report);

// Moves the Latin-1 letters ö Ö ä Ä ü Ü ß onto the codes 1 to 7, in place.
void ftiRewriteLatin1(char* text);
