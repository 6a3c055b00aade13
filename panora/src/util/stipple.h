#pragma once
// The 60 built-in fill patterns: 32 x 32 polygon stipple masks of 128 bytes,
// 4 bytes a row from the bottom row up, the leftmost pixel in the top bit of
// a row's first byte (glPolygonStipple's layout with the default unpack
// state). A set bit lets the fragment through; the mask is fixed to the
// window. Patterns and digests may be read from any thread.
#include "util/Md5.h"

// Number of built-in patterns; an element's pattern number 100 marks a mask of its own.
constexpr int PX_PATTERN_COUNT = 60;
constexpr int PX_PATTERN_BYTES = 128;

// The 128 bytes of pattern `index` (constant, never copied); any index above
// 59 (a negative int passed in is one) gives pattern 0, solid.
const unsigned char* getPattern(unsigned index);

// The MD5 digest of pattern `index`; outside 0 to 59 that of pattern 0. The
// digests are computed once, on the first call.
Md5Hash getPatternHash(int index);

// on != 0: enables GL_POLYGON_STIPPLE with the 128 pattern bytes (a NULL
// pattern switches it off instead); on == 0: disables it. Returns 0. Needs a
// current GL context and leaves the stipple for the caller to switch off.
int setStipple(int on, const unsigned char* pattern);
