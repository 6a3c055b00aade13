#pragma once
// An RGBA colour (components 0 to 1, not clamped) with a "none" flag: the
// stroke or fill the colour belongs to is off. The flag is independent of
// the components and not part of equality.
class Color
{
public:
    Color() = default; // opaque white
    Color(float r, float g, float b, float a) : m_r(r), m_g(g), m_b(b), m_a(a) {}
    Color(float r, float g, float b) : m_r(r), m_g(g), m_b(b) {}

    // None of the setters touches the none flag.
    void setRgba(float r, float g, float b, float a);
    void setRgb(float r, float g, float b); // alpha 1
    void setRed(float value) { m_r = value; }
    void setGreen(float value) { m_g = value; }
    void setBlue(float value) { m_b = value; }
    void setAlpha(float value) { m_a = value; }
    void setNone(bool none) { m_none = none; }

    bool none() const { return m_none; }
    float r() const { return m_r; }
    float g() const { return m_g; }
    float b() const { return m_b; }
    float a() const { return m_a; }

    // Component 0 red, 1 green, 2 blue, 3 alpha; any other index gives red.
    float& operator[](int i);

private:
    float m_r = 1.0f;
    float m_g = 1.0f;
    float m_b = 1.0f;
    float m_a = 1.0f;
    bool m_none = false;
};

// Equal when every component differs by at most 0.001; the none flag is not compared.
bool operator==(const Color& x, const Color& y);
bool operator!=(const Color& x, const Color& y);
