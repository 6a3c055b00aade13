/*
 * Computes on the CPU the colours, stipple decisions and line geometry that the drawing code's
 * shader stages produce, as reference values for pixel tests. The colour helpers convert between
 * float colours and bytes, blend, and model the font, distance-field glyph and terrain fragment
 * stages. lineSegmentStrip and lineAdjacencyStrip expand line points into triangle-strip vertices
 * in viewport-scaled clip space. stripFragments then samples those strips at one pixel centre,
 * interpolating their attributes and flagging samples that lie too near a triangle edge to
 * predict.
 */
#include "GlReference.h"

#include <algorithm>
#include <cmath>

namespace testgl {

namespace {

uint8_t toByte(float v)
{
    // Clamps to [0, 1] and rounds to one of 256 steps, so 0.5 gives lround(127.5) = 128 and 1.2
    // gives 255.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Vec3 {
    float x, y, z;
};

Vec3 normalise(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// Window pixel -> clip (w = 1) -> the viewport-scaled clip space the line
// geometry stages work in, and back.
Vec3 toScaled(const LinePoint& p, int width, int height)
{
    const float clipX = 2.0f * p.x / float(width) - 1.0f;
    const float clipY = 2.0f * p.y / float(height) - 1.0f;
    // Scaling clip by width and height makes one unit half a pixel on both axes, so a normal of
    // length lineWidth on each side gives a band lineWidth pixels wide.
    return {clipX * float(width), clipY * float(height), 0.0f};
}

LineVertex fromScaled(const Vec3& p, const Colour& colour, float position, float positionG, int width, int height)
{
    LineVertex v;
    // The inverse of toScaled: divide back to clip, then map -1..1 onto 0..width.
    v.x = (p.x / float(width) + 1.0f) * 0.5f * float(width);
    v.y = (p.y / float(height) + 1.0f) * 0.5f * float(height);
    v.colour = colour;
    v.position = position;
    v.positionG = positionG;
    return v;
}

Vec3 bandNormal(const Vec3& from, const Vec3& to, float lineWidth)
{
    const Vec3 v{to.x - from.x, to.y - from.y, to.z - from.z};
    // The quarter turn (-y, x) of the direction gives the band's side; z is carried unchanged and
    // is 0 for points from toScaled.
    const Vec3 n = normalise({-v.y, v.x, v.z});
    return {n.x * lineWidth, n.y * lineWidth, n.z * lineWidth};
}

Vec3 plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Twice the signed area of (a, b, p): the edge function of a -> b at p.
float edge(const LineVertex& a, const LineVertex& b, float x, float y)
{
    // Positive when the point lies to the left of a -> b with y pointing up.
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

float mix(float a, float b, float c, float wa, float wb, float wc) { return a * wa + b * wb + c * wc; }

} // namespace

Rgba toRgba(const Colour& c) { return Rgba{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Colour fromRgba(const Rgba& c) { return Colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Colour operator*(const Colour& a, const Colour& b) { return Colour{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::array<float, 16> pixelProjection(int width, int height)
{
    std::array<float, 16> m{};
    // Maps pixels 0..width and 0..height to clip -1..1 with w = 1; in column-major order m[12] and
    // m[13] hold the translation.
    m[0] = 2.0f / float(width);
    m[5] = 2.0f / float(height);
    m[10] = 1.0f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[15] = 1.0f;
    return m;
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    // Hermite ramp from 0 at edge0 to 1 at edge1; the midpoint gives t = 0.5 and 0.5.
    return t * t * (3.0f - 2.0f * t);
}

bool polygonStippleKeeps(const int pattern[32], int stippleUse, int x, int y)
{
    // Any stippleUse other than 1 turns stippling off and keeps every pixel.
    if (stippleUse != 1)
        return true;
    // Row y mod 32 is chosen, and bit x mod 32 counts from the least significant end, so a row
    // value of 1 keeps columns 0, 32, 64 and so on.
    return (static_cast<uint32_t>(pattern[y & 31]) >> (x & 31)) & 1u;
}

bool fixedPolygonStippleKeeps(const unsigned char pattern[128], int x, int y)
{
    // Four bytes per row of 32 pixels, most significant bit first: x = 9 reads byte 1 of its row
    // under mask 0x40.
    const int column = x & 31;
    const unsigned char byte = pattern[(y & 31) * 4 + column / 8];
    return (byte & (0x80 >> (column % 8))) != 0;
}

Colour blendSourceAlpha(const Colour& s, const Colour& d)
{
    // Source-alpha blending on all four channels, alpha included; with s.a = 0.5 each channel is
    // half source, half destination.
    const float keep = 1.0f - s.a;
    return Colour{s.r * s.a + d.r * keep, s.g * s.a + d.g * keep, s.b * s.a + d.b * keep, s.a * s.a + d.a * keep};
}

Colour textureFont(const Colour& colour, float texelAlpha)
{
    // Only alpha comes from the texel; the colour's red, green and blue pass through.
    return Colour{colour.r, colour.g, colour.b, colour.a * texelAlpha};
}

Colour distanceFieldGlyph(const Colour& colour, const Colour& outlineColour, float outlineWidth, float d, float w)
{
    // coverage fades in around 0.5 - outlineWidth, the outer edge of glyph and outline together;
    // border fades around 0.5, where outline meets fill; w sets how wide each fade is.
    const float coverage = smoothstep(0.5f - outlineWidth - w, 0.5f - outlineWidth + w, d);
    const float border = smoothstep(0.5f - w, 0.5f + w, d);
    Colour base = colour;
    // An outline under 0.001 counts as none, so the fill colour is used as it stands.
    if (outlineWidth > 0.001f) {
        base.r = outlineColour.r + (colour.r - outlineColour.r) * border;
        base.g = outlineColour.g + (colour.g - outlineColour.g) * border;
        base.b = outlineColour.b + (colour.b - outlineColour.b) * border;
        base.a = outlineColour.a + (colour.a - outlineColour.a) * border;
    }
    return Colour{base.r, base.g, base.b, base.a * coverage};
}

Colour terrain(const TerrainUniforms& u, const Colour& mapTexel, const Colour& normalTexel, const Colour& rampTexel)
{
    // Unpacks each channel from [0, 1] to [-1, 1]: a texel of (0.5, 0.5, 1) gives the normal (0,
    // 0, 1).
    const Vec3 normal = normalise({(normalTexel.r - 0.5f) * 2.0f, (normalTexel.g - 0.5f) * 2.0f,
                                   (normalTexel.b - 0.5f) * 2.0f});
    float shade = 1.0f;
    if (u.shadingOn != 0) {
        const Vec3 light = normalise({-u.lightDirection[0], -u.lightDirection[1], -u.lightDirection[2]});
        // The negated light direction points toward the light; normals facing away give 0, not a
        // negative shade.
        shade = std::max(light.x * normal.x + light.y * normal.y + light.z * normal.z, 0.0f);
    }
    // shadingFactor 0 ignores shading and 1 applies it fully; shade 0 with factor 0.25 gives
    // brightness 0.75.
    const float brightness = (1.0f - u.shadingFactor) + shade * u.shadingFactor;
    const Colour map = mapTexel
        * Colour{u.colour.r * brightness, u.colour.g * brightness, u.colour.b * brightness, u.colour.a};
    const Colour ground{rampTexel.r * brightness, rampTexel.g * brightness, rampTexel.b * brightness, 1.0f};
    // tlvTerrain 1 gives the tinted map texel alone and 0 the ramp's ground colour alone.
    const float tlv = u.tlvTerrain;
    Colour c{map.r * tlv + ground.r * (1 - tlv), map.g * tlv + ground.g * (1 - tlv), map.b * tlv + ground.b * (1 - tlv),
             map.a * tlv + ground.a * (1 - tlv)};
    // Contrast pivots around 0.5 before brightness scales; alpha is left as mixed, and no clamp is
    // applied.
    c.r = (u.contrast * (c.r - 0.5f) + 0.5f) * u.brightness;
    c.g = (u.contrast * (c.g - 0.5f) + 0.5f) * u.brightness;
    c.b = (u.contrast * (c.b - 0.5f) + 0.5f) * u.brightness;
    return c;
}

bool lineStippleKeeps(int lineStipple, float positionG)
{
    if (lineStipple == 0)
        return true;
    // positionG is truncated to a whole count along the line, and bit count mod 32 decides, least
    // significant first.
    const int bit = static_cast<int>(positionG) & 31;
    return (static_cast<uint32_t>(lineStipple) >> bit) & 1u;
}

float lineAlpha(int antialias, float position)
{
    if (antialias == 0)
        return 1.0f;
    // position runs 0 to 1 across the band and the outer 30% on each side fades: 0.15 and 0.85
    // both give 0.5.
    if (position < 0.3f)
        return smoothstep(0.0f, 0.3f, position);
    if (position > 0.7f)
        return 1.0f - smoothstep(0.7f, 1.0f, position);
    return 1.0f;
}

std::vector<LineVertex> lineSegmentStrip(const LinePoint& p0, const LinePoint& p1, float lineWidth, int width,
                                         int height)
{
    const Vec3 a = toScaled(p0, width, height);
    const Vec3 b = toScaled(p1, width, height);
    const Vec3 v = minus(b, a);
    // Half the scaled length is the segment's length in pixels, so the end vertices carry
    // positionG 10 on a 10-pixel segment.
    const float l = 0.5f * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vec3 n = bandNormal(a, b, lineWidth);
    // Pairs alternate sides, + then -, so position is 0 along one edge of the band and 1 along the
    // other; the four vertices make two triangles.
    return {fromScaled(plus(a, n), p0.colour, 0, 0, width, height),
            fromScaled(minus(a, n), p0.colour, 1, 0, width, height),
            fromScaled(plus(b, n), p1.colour, 0, l, width, height),
            fromScaled(minus(b, n), p1.colour, 1, l, width, height)};
}

std::vector<LineVertex> lineAdjacencyStrip(const LinePoint (&p)[4], float lineWidth, int width, int height)
{
    Vec3 s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = toScaled(p[i], width, height);
    const Vec3 a = bandNormal(s[0], s[1], lineWidth);
    const Vec3 b = bandNormal(s[1], s[2], lineWidth);
    const Vec3 c = bandNormal(s[2], s[3], lineWidth);
    // The distance along the line comes from the points' own position fields rather than from the
    // geometry.
    const float along1 = p[1].position;
    const float along2 = p[2].position;
    // Only the middle segment s1 -> s2 is drawn; the extra pairs at each end, offset by the
    // neighbouring segments' normals, fill the joints.
    return {fromScaled(plus(s[1], a), p[0].colour, 0, along1, width, height),
            fromScaled(minus(s[1], a), p[0].colour, 1, along1, width, height),
            fromScaled(plus(s[1], b), p[1].colour, 0, along1, width, height),
            fromScaled(minus(s[1], b), p[1].colour, 1, along1, width, height),
            fromScaled(plus(s[2], b), p[2].colour, 0, along2, width, height),
            fromScaled(minus(s[2], b), p[2].colour, 1, along2, width, height),
            fromScaled(plus(s[2], c), p[3].colour, 0, along2, width, height),
            fromScaled(minus(s[2], c), p[3].colour, 1, along2, width, height)};
}

std::vector<StripFragment> stripFragments(const std::vector<std::vector<LineVertex>>& strips, float x, float y,
                                          float margin)
{
    // One point can yield several fragments, from overlapping strips or from neighbouring
    // triangles when it lies near their shared edge.
    std::vector<StripFragment> fragments;
    for (const std::vector<LineVertex>& strip : strips) {
        // Each triple of consecutive vertices is one strip triangle; winding alternates, which
        // dividing by the signed area cancels out.
        for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
            const LineVertex& a = strip[i];
            const LineVertex& b = strip[i + 1];
            const LineVertex& c = strip[i + 2];
            const float area = edge(a, b, c.x, c.y);
            if (std::fabs(area) < 1e-6f)
                continue; // degenerate: GL draws nothing
            // Barycentric weights; each one's distance from its edge in
            // pixels says how near the centre is to the triangle's border.
            const float wa = edge(b, c, x, y) / area;
            const float wb = edge(c, a, x, y) / area;
            const float wc = edge(a, b, x, y) / area;
            auto length = [](const LineVertex& p, const LineVertex& q) { return std::hypot(q.x - p.x, q.y - p.y); };
            // Weight times |area| over edge length is the signed pixel distance to that edge,
            // positive inside; the minimum is the distance to the nearest edge.
            const float nearest = std::min({wa * std::fabs(area) / length(b, c), wb * std::fabs(area) / length(c, a),
                                            wc * std::fabs(area) / length(a, b)});
            // More than margin outside, the point is not in this triangle; within margin on either
            // side it is kept but flagged ambiguous.
            if (nearest < -margin)
                continue;
            StripFragment f;
            f.ambiguous = nearest <= margin;
            LineVertex& v = f.value;
            v.x = x;
            v.y = y;
            // The three weights sum to 1, so every attribute is interpolated linearly across the
            // triangle.
            v.colour = Colour{mix(a.colour.r, b.colour.r, c.colour.r, wa, wb, wc),
                              mix(a.colour.g, b.colour.g, c.colour.g, wa, wb, wc),
                              mix(a.colour.b, b.colour.b, c.colour.b, wa, wb, wc),
                              mix(a.colour.a, b.colour.a, c.colour.a, wa, wb, wc)};
            v.position = mix(a.position, b.position, c.position, wa, wb, wc);
            v.positionG = mix(a.positionG, b.positionG, c.positionG, wa, wb, wc);
            fragments.push_back(f);
        }
    }
    return fragments;
}

} // namespace testgl
