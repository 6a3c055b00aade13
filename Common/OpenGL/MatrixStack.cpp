/*
 * Holds a fixed array of 32 matrices and the index of the current level. Every transform builds a
 * matrix and multiplies it into the current one on the right. MatrixActivate() sends the current
 * matrix as "mvp" to the active program. Push copies the level above and moves up. Pop only moves
 * the index, so a popped level is overwritten by the next push. Pushing past the top and popping
 * below the bottom are ignored without notice, so unbalanced pairs leave the index stuck at an
 * edge.
 */
#include "OpenGL/GlInternal.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"

#include <array>
#include <cmath>

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Matrix4;

namespace {

constexpr unsigned int kLevels = 32;

constexpr std::array<Matrix4<float>, kLevels> identities()
{
    std::array<Matrix4<float>, kLevels> levels{};
    for (Matrix4<float>& level : levels)
        level.m[0] = level.m[5] = level.m[10] = level.m[15] = 1.0f;
    return levels;
}

// Constant-initialised, so the stack holds identities before any code runs.
std::array<Matrix4<float>, kLevels> g_matrix = identities();
unsigned int g_index = 0;

Matrix4<float>& current() { return g_matrix[g_index]; }

// current = current x m, in single precision over all four columns, each
// column of the result summed in column order.
void multiplyRight(const Matrix4<float>& m)
{
    // out aliases the current matrix, so the copy keeps the factors intact while the result is
    // written.
    const Matrix4<float> c = current();
    Matrix4<float>& out = current();
    // Result column j, row r is the sum over k of current column k, row r times m column j, row k.
    // For example, identity times a translation by (2, 0, 0) gives m[12] = 2.
    for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 4; ++r)
            out.m[j * 4 + r] = m.m[j * 4 + 0] * c.m[0 * 4 + r] + m.m[j * 4 + 1] * c.m[1 * 4 + r]
                + m.m[j * 4 + 2] * c.m[2 * 4 + r] + m.m[j * 4 + 3] * c.m[3 * 4 + r];
}

} // namespace

void MatrixSet(const Matrix4<float>& m) { current() = m; }

Matrix4<float> MatrixGet() { return current(); }

void MatrixLoadIdent() { current() = Matrix4<float>::identity(); }

void MatrixPush()
{
    // At level 31, 31 + 1 reaches 32, so the push is dropped. A matching pop then leaves a level
    // that the caller never pushed.
    if (g_index + 1 >= kLevels)
        return;
    g_matrix[g_index + 1] = g_matrix[g_index];
    ++g_index;
}

void MatrixPop()
{
    if (g_index > 0)
        --g_index;
}

void MatrixTranslate(double x, double y, double z)
{
    Matrix4<float> t = Matrix4<float>::identity();
    // In column-major order m[12] to m[14] form the fourth column, which carries the translation.
    t.m[12] = static_cast<float>(x);
    t.m[13] = static_cast<float>(y);
    t.m[14] = static_cast<float>(z);
    multiplyRight(t);
}

void MatrixScale(double x, double y, double z)
{
    Matrix4<float> s = Matrix4<float>::identity();
    s.m[0] = static_cast<float>(x);
    s.m[5] = static_cast<float>(y);
    s.m[10] = static_cast<float>(z);
    multiplyRight(s);
}

void MatrixRotate(double angle, double x, double y, double z)
{
    // The axis is rounded to float first; each coefficient is worked out in
    // double and rounded once.
    const double ax = static_cast<float>(x);
    const double ay = static_cast<float>(y);
    const double az = static_cast<float>(z);
    // Degrees to radians: 90 gives about 1.5708, so c is about 0 and s is 1.
    const double a = angle * 0.017453292519943295;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1.0 - c;
    // Laid out column by column. For axis (0, 0, 1) at 90 degrees, column 0 is (0, 1, 0) and
    // column 1 is (-1, 0, 0), so x turns toward y.
    const double coefficients[16] = {
        ax * ax * t + c,      ax * ay * t + az * s, ax * az * t - ay * s, 0.0,
        ax * ay * t - az * s, ay * ay * t + c,      ay * az * t + ax * s, 0.0,
        ax * az * t + ay * s, ay * az * t - ax * s, az * az * t + c,      0.0,
        0.0,                  0.0,                  0.0,                  1.0,
    };
    Matrix4<float> r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = static_cast<float>(coefficients[i]);
    multiplyRight(r);
}

void MatrixMult(const Matrix4<float>& m) { multiplyRight(m); }

void MatrixActivate()
{
    const unsigned int program = GlHandler::instance()->activeShaderHandle();
    // Returns before any GL call, so no uniform lookup runs without a program.
    if (program == 0)
        return; // no standard program active (or none could be built)
    GlHandler::clearError();
    // The location is looked up on every call. GL_FALSE sends the column-major storage as it is.
    glUniformMatrix4fv(glGetUniformLocation(program, "mvp"), 1, GL_FALSE, current().data());
    reportGlErrors("glUniformMatrix4fv", "void ZOLT::OpenGL::MatrixActivate()");
}

} // namespace OpenGL
} // namespace ZOLT
