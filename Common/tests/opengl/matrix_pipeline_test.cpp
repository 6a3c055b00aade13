#include "gl_program_fixture.h"

#include "OpenGL/MatrixStack.h"

#include <cmath>
#include <functional>
#include <optional>

using testgl::Rgba;
using zolttest::GlProgramTest;
using ZOLT::Math::Matrix4;
using namespace ZOLT::OpenGL;

namespace {

// One step applied to both the stack and the compatibility context's own
// model-view matrix.
struct Step {
    const char* what;
    std::function<void()> stack;
    std::function<void()> fixed;
};

Matrix4<float> matrixOf(std::initializer_list<float> values)
{
    Matrix4<float> m;
    std::copy(values.begin(), values.end(), m.m);
    return m;
}

Step translate(double x, double y, double z)
{
    return {"translate", [=] { MatrixTranslate(x, y, z); }, [=] { glTranslated(x, y, z); }};
}
Step rotate(double angle, double x, double y, double z)
{
    return {"rotate", [=] { MatrixRotate(angle, x, y, z); }, [=] { glRotated(angle, x, y, z); }};
}
Step scale(double x, double y, double z)
{
    return {"scale", [=] { MatrixScale(x, y, z); }, [=] { glScaled(x, y, z); }};
}
Step multiply(const Matrix4<float>& m)
{
    return {"multiply", [=] { MatrixMult(m); }, [=] { glMultMatrixf(m.m); }};
}
Step set(const Matrix4<float>& m)
{
    return {"set", [=] { MatrixSet(m); }, [=] { glLoadMatrixf(m.m); }};
}
Step identity() { return {"identity", [] { MatrixLoadIdent(); }, [] { glLoadIdentity(); }}; }
Step push() { return {"push", [] { MatrixPush(); }, [] { glPushMatrix(); }}; }
Step pop() { return {"pop", [] { MatrixPop(); }, [] { glPopMatrix(); }}; }

} // namespace

// The same translate / rotate (unit axes) / scale / multiply sequences on the
// stack and through the classic GL matrix calls of the compatibility context
// give the same matrix after every step.
TEST(MatrixStackPipeline, MatchesTheFixedFunctionMatrices)
{
    testgl::Context gl;
    ASSERT_TRUE(gl.valid());
    // The stack is the process's: both start from identity.
    MatrixLoadIdent();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float s = 1.0f / std::sqrt(3.0f);
    const Matrix4<float> ortho = matrixOf({2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
    const Matrix4<float> skew = matrixOf({1, 0.5f, 0, 0, -0.25f, 2, 0.125f, 0, 0, 0, 1, 0, 3, -4, 0.5f, 1});
    const std::vector<Step> steps = {
        translate(1, 2, 3),        scale(2, 2, 2),           rotate(90, 0, 0, 1),     rotate(30, 1, 0, 0),
        push(),                    translate(-17.5, 42.25, 0), rotate(-123.4, 0, 1, 0), scale(0.5, -3, 1.25),
        multiply(skew),            rotate(47, 0.6, 0.8, 0),  rotate(200, s, s, s),    pop(),
        translate(0.001, 1e3, -7), set(ortho),               rotate(-12.5, 0, 0, 1),  push(),
        translate(400, 300, 0),    rotate(33, 0, 0, -1),     scale(1.5, 1.5, 1),      multiply(ortho),
        pop(),                     identity(),               rotate(360, 0, 0, 1),
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].stack();
        steps[i].fixed();
        Matrix4<float> fixed;
        glGetFloatv(GL_MODELVIEW_MATRIX, fixed.m);
        const Matrix4<float> ours = MatrixGet();
        // Single-precision sums: an element may be the small difference of
        // large products, so the tolerance follows the matrix's largest element.
        float largest = 1.0f;
        for (float v : fixed.m)
            largest = std::max(largest, std::fabs(v));
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(ours.m[k], fixed.m[k], 4e-6 * largest)
                << "step " << i << " (" << steps[i].what << "), element " << k;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// MatrixActivate sends the current matrix as "mvp" to the active program at
// that moment; later changes to the stack do not reach it.
TEST_F(GlProgramTest, ActivateSendsTheCurrentMatrixAsMvp)
{
    useProgram(2);
    handler->setFloatVar("color", 1, 1, 1, 1);
    MatrixPush();
    MatrixTranslate(40, 8, 0);
    MatrixScale(2, 3, 1);
    MatrixActivate();
    const Matrix4<float> sent = MatrixGet();
    MatrixPop();
    MatrixTranslate(-100, -100, 0);

    Matrix4<float> mvp;
    const GLuint program = handler->activeShaderHandle();
    glGetUniformfv(program, glGetUniformLocation(program, "mvp"), mvp.m);
    EXPECT_TRUE(mvp == sent);

    // A 4 x 4 square at the origin lands as 8 x 12 at (40, 8).
    zolttest::drawArrays(GL_TRIANGLES, {{0, 3, zolttest::quadVertices(0, 0, 4, 4)}});
    expectPixels(
        [](int x, int y) {
            const bool inside = x >= 40 && x < 48 && y >= 8 && y < 20;
            return std::optional<Rgba>(inside ? Rgba{255, 255, 255, 255} : Rgba{});
        },
        0, "translated and scaled square");
}
