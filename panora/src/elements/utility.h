#pragma once
// Geometric tests of the editor and the picker, and the line styles.
#include <stdint.h>

extern "C" {

// 1 when the point lies in the closed rectangle spanned by the two corners
// (given in any order), else 0.
int pointInRect(float px, float py, float x1, float y1, float x2, float y2);
// 1 when segment P1P2 and segment P3P4 meet (touching end points count),
// else 0; parallel segments, collinear ones included, give 0.
int lineCross(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
// The same decision in double precision; unless the lines are parallel it
// also writes the crossing of the two lines, on the segments or not.
int PLineCross2(double* x, double* y, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                float y4);
// Crossing parity of the segment from the point to (0, 1000000) with the
// edges i -> i + 1 of the n points; the last point is not joined back to
// the first, so a closed outline repeats its first point. 0 when n < 2.
int pointInPolygon(const float* xs, const float* ys, int n, float px, float py);

// Line styles 0 to 9 as GL line stipples: factor 1 and the style's 16-bit
// pattern; 0 and any unknown style are solid (0xFFFF). Returns 0.
int getLineStipple(int style, int* factor, uint16_t* pattern);

} // extern "C"

// Radians in a degree, at the precision the stored angles were made with.
constexpr double kRadiansPerDegree = 0.017453292;
