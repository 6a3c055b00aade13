#pragma once
// Value types of the runtime's 2-D maths: a homogeneous point and a
// homogeneous affine transform. Every field is public.
#include <cmath>

template <typename T>
struct Vector2 {
    T x = 0;
    T y = 0;
    T w = 1; // homogeneous weight: 1 for points

    Vector2() = default;
    Vector2(T px, T py, T pw = 1) : x(px), y(py), w(pw) {}
};

// Nine values row by row, m[row][column]. As an affine transform the rows are
// (a, c, e), (b, d, f), (0, 0, 1): (x, y) maps to (a x + c y + e, b x + d y + f).
// A default matrix is the identity.
template <typename T>
struct Matrix2 {
    T m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // Scales the two columns of the linear part to unit length and returns
    // the factors applied (the reciprocals of the lengths before, worked in
    // single precision; 1 for a zero column, which stays zero).
    void normalize(T& sx, T& sy)
    {
        sx = columnFactor(m[0][0], m[1][0]);
        sy = columnFactor(m[0][1], m[1][1]);
        m[0][0] *= sx;
        m[1][0] *= sx;
        m[0][1] *= sy;
        m[1][1] *= sy;
    }

private:
    static T columnFactor(T top, T bottom)
    {
        const float t = static_cast<float>(top);
        const float b = static_cast<float>(bottom);
        const float squared = t * t + b * b;
        if (squared == 0.0f)
            return T(1);
        return static_cast<T>(std::sqrt(static_cast<double>(1.0f / squared)));
    }
};

// The product M v, all three rows.
template <typename T>
Vector2<T> operator*(const Matrix2<T>& a, const Vector2<T>& v)
{
    return Vector2<T>(a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.w,
                      a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.w,
                      a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.w);
}
