#pragma once
// CPU references for what the SDK's standard shader programs compute, so a
// pixel test can compare every pixel it reads back with the value the
// arithmetic gives, not with a hand-picked colour. Free of GL headers.
#include "GlTestContext.h"

#include <array>
#include <vector>

namespace testgl {

// A colour as the shaders see it: four floats, 0 to 1 for stored values.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

// What an 8-bit colour buffer stores for a shader output (clamped, rounded).
Rgba toRgba(const Colour& c);
// What a shader reads from an 8-bit normalised texel.
Colour fromRgba(const Rgba& c);
Colour operator*(const Colour& a, const Colour& b);

// Column-major matrix mapping window pixels [0, width] x [0, height] (z 0)
// onto clip space with w = 1, so a vertex at (x, y) covers pixel (x, y).
std::array<float, 16> pixelProjection(int width, int height);

float smoothstep(float edge0, float edge1, float x);

// 32 x 32 window stipple: with stippleUse 1, bit (x mod 32) of
// pattern[y mod 32] keeps the fragment at window pixel (x, y).
bool polygonStippleKeeps(const int pattern[32], int stippleUse, int x, int y);

// Fixed-function polygon stipple (glPolygonStipple with the default unpack
// state): 32 rows of 4 bytes, bottom row first, the leftmost window column of
// each byte in its most significant bit.
bool fixedPolygonStippleKeeps(const unsigned char pattern[128], int x, int y);

// Blending with GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA on all four channels.
Colour blendSourceAlpha(const Colour& source, const Colour& destination);

// Texture font: the colour with its alpha times the texel's alpha.
Colour textureFont(const Colour& colour, float texelAlpha);

// Distance-field font, with d the distance read from the texture and w its
// screen-space change (fwidth).
Colour distanceFieldGlyph(const Colour& colour, const Colour& outlineColour, float outlineWidth, float d, float w);

struct TerrainUniforms {
    float lightDirection[3] = {0, 0, -1};
    int shadingOn = 0;
    float shadingFactor = 0;
    float contrast = 1;
    float brightness = 1;
    float tlvTerrain = 1;
    Colour colour{1, 1, 1, 1};
};

// Map image over shaded terrain for one fragment: `normalTexel` holds the
// scaled normal and the height, `rampTexel` the ramp colour at that height.
Colour terrain(const TerrainUniforms& u, const Colour& mapTexel, const Colour& normalTexel, const Colour& rampTexel);

// The geometry-shader lines. Fragment stage: the stipple bit and the alpha
// across the line.
bool lineStippleKeeps(int lineStipple, float positionG);
float lineAlpha(int antialias, float position);

// One vertex the line geometry stages emit, in window pixels.
struct LineVertex {
    float x = 0, y = 0;
    Colour colour;
    float position = 0;  // 0 on one side of the band, 1 on the other
    float positionG = 0; // along the line, in pixels
};

struct LinePoint {
    float x = 0, y = 0; // window pixels
    Colour colour;
    float position = 0; // the position attribute
};

// The triangle strips the two line geometry stages emit for a viewport of
// width x height pixels under pixelProjection().
std::vector<LineVertex> lineSegmentStrip(const LinePoint& p0, const LinePoint& p1, float lineWidth, int width,
                                         int height);
std::vector<LineVertex> lineAdjacencyStrip(const LinePoint (&p)[4], float lineWidth, int width, int height);

// The fragments that triangle strips, drawn in order, make at one pixel
// centre, with their attributes. A fragment is `ambiguous` when the centre
// lies within `margin` pixels of one of its triangle's edges, so rounding
// decides whether GL makes it.
struct StripFragment {
    bool ambiguous = false;
    LineVertex value;
};
std::vector<StripFragment> stripFragments(const std::vector<std::vector<LineVertex>>& strips, float x, float y,
                                          float margin = 0.02f);

} // namespace testgl
