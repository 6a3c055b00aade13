/*
 * Small fixed-size vectors and a 4x4 matrix. Vector2, Vector3 and Vector4 inherit their storage,
 * component-wise arithmetic, dot product and length from VectorBase, which takes the concrete type
 * as a template argument so that each operator returns that type. Matrix4 stands alone and
 * multiplies by matrices and by Vector4. The extern template declarations stop including files
 * from instantiating the float and double forms, which Vector.cpp instantiates.
 */
#pragma once
// Small value types of the SDK: float instances carry GL data (colours as
// r, g, b, a in 0..1; matrices column by column), double instances geodesy
// and polygon maths.
#include <cmath>
#include <cstddef>

namespace ZOLT {
namespace Math {

// Derived must be the type that inherits from this base with the same N, because self() casts to
// it.
template <typename T, std::size_t N, typename Derived>
struct VectorBase {
    // Zero-initialised, so a default-constructed vector is all zeros; data() hands out this
    // contiguous array.
    T v[N] = {};

    // No bounds check: i must be below N.
    T& operator[](std::size_t i) { return v[i]; }
    const T& operator[](std::size_t i) const { return v[i]; }
    T* data() { return v; }
    const T* data() const { return v; }

    // Each result starts as a zeroed Derived, and then every component is overwritten.
    Derived operator+(const Derived& o) const { Derived r; for (std::size_t i = 0; i < N; ++i) r.v[i] = v[i] + o.v[i]; return r; }
    Derived operator-(const Derived& o) const { Derived r; for (std::size_t i = 0; i < N; ++i) r.v[i] = v[i] - o.v[i]; return r; }
    // The scalar can only be on the right; s * v is not defined here.
    Derived operator*(T s) const { Derived r; for (std::size_t i = 0; i < N; ++i) r.v[i] = v[i] * s; return r; }
    Derived& operator+=(const Derived& o) { for (std::size_t i = 0; i < N; ++i) v[i] += o.v[i]; return self(); }
    Derived& operator-=(const Derived& o) { for (std::size_t i = 0; i < N; ++i) v[i] -= o.v[i]; return self(); }
    Derived& operator*=(T s) { for (std::size_t i = 0; i < N; ++i) v[i] *= s; return self(); }
    // Exact comparison: a NaN component makes a vector unequal even to itself.
    bool operator==(const Derived& o) const { for (std::size_t i = 0; i < N; ++i) if (v[i] != o.v[i]) return false; return true; }
    bool operator!=(const Derived& o) const { return !(*this == o); }

    // The sum starts from T(), which is zero; (1,2,3)·(4,5,6) = 4+10+18 = 32.
    T dot(const Derived& o) const { T s = T(); for (std::size_t i = 0; i < N; ++i) s += v[i] * o.v[i]; return s; }
    // Square root of the vector dotted with itself, cast back to T; (3,4) gives 5.
    T length() const { return static_cast<T>(std::sqrt(dot(self()))); }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

template <typename T>
struct Vector2 : VectorBase<T, 2, Vector2<T>> {
    Vector2() = default;
    Vector2(T x, T y) { this->v[0] = x; this->v[1] = y; }
    // The non-const accessor returns a reference for assignment, and the const one returns a copy.
    T& x() { return this->v[0]; }  T x() const { return this->v[0]; }
    T& y() { return this->v[1]; }  T y() const { return this->v[1]; }
};

template <typename T>
struct Vector3 : VectorBase<T, 3, Vector3<T>> {
    Vector3() = default;
    Vector3(T x, T y, T z) { this->v[0] = x; this->v[1] = y; this->v[2] = z; }
    T& x() { return this->v[0]; }  T x() const { return this->v[0]; }
    T& y() { return this->v[1]; }  T y() const { return this->v[1]; }
    T& z() { return this->v[2]; }  T z() const { return this->v[2]; }
    Vector3 cross(const Vector3& o) const
    {
        // Right-handed: (1,0,0) × (0,1,0) = (0·0−0·1, 0·0−1·0, 1·1−0·0) = (0,0,1).
        return Vector3(y() * o.z() - z() * o.y(), z() * o.x() - x() * o.z(), x() * o.y() - y() * o.x());
    }
};

template <typename T>
struct Vector4 : VectorBase<T, 4, Vector4<T>> {
    Vector4() = default;
    Vector4(T x, T y, T z, T w) { this->v[0] = x; this->v[1] = y; this->v[2] = z; this->v[3] = w; }
    T& x() { return this->v[0]; }  T x() const { return this->v[0]; }
    T& y() { return this->v[1]; }  T y() const { return this->v[1]; }
    T& z() { return this->v[2]; }  T z() const { return this->v[2]; }
    T& w() { return this->v[3]; }  T w() const { return this->v[3]; }
    // Colour view of the same four values.
    T r() const { return this->v[0]; }
    T g() const { return this->v[1]; }
    T b() const { return this->v[2]; }
    T a() const { return this->v[3]; }
};

// 4x4 matrix stored column by column, as OpenGL expects it.
template <typename T>
struct Matrix4 {
    // Zero-initialised, so Matrix4() is the zero matrix; use identity() for the unit matrix.
    T m[16] = {};

    static Matrix4 identity() { Matrix4 r; r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = T(1); return r; }

    // Element (row, col) sits at m[col*4+row]: (1,2) is m[9], and column 3 fills m[12..15].
    T& operator()(int row, int col) { return m[col * 4 + row]; }
    T operator()(int row, int col) const { return m[col * 4 + row]; }
    T* data() { return m; }
    const T* data() const { return m; }

    // r(rr,c) is the sum over k of this(rr,k)·o(k,c), so applying the product to a vector applies
    // o first, then this.
    Matrix4 operator*(const Matrix4& o) const
    {
        Matrix4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                T s = T();
                for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
                r(rr, c) = s;
            }
        return r;
    }
    // Treats p as a column vector: with w = 1 the last column (translation) is added, and with w =
    // 0 it drops out.
    Vector4<T> operator*(const Vector4<T>& p) const
    {
        Vector4<T> r;
        for (int rr = 0; rr < 4; ++rr) {
            T s = T();
            for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * p[k];
            r[rr] = s;
        }
        return r;
    }
    // Exact element-wise comparison; Matrix4 defines no !=.
    bool operator==(const Matrix4& o) const { for (int i = 0; i < 16; ++i) if (m[i] != o.m[i]) return false; return true; }
};

// Declared here and instantiated once in Vector.cpp, so including units do not generate their own
// copies.
extern template struct Vector2<float>;
extern template struct Vector2<double>;
extern template struct Vector3<float>;
extern template struct Vector3<double>;
extern template struct Vector4<float>;
extern template struct Vector4<double>;
extern template struct Matrix4<float>;
extern template struct Matrix4<double>;

} // namespace Math
} // namespace ZOLT
