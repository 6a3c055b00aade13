/*
 * Shared helpers for the GL batches: they make and fill the vertex array and buffer objects,
 * delete them again, and reshape index and stipple data. They also set the blend, line and stipple
 * state around a draw. A batch makes its objects once with makeVertexObjects or
 * makeVertexObjectsReported, refills them with uploadVertices when its list changes, and frees
 * them with deleteObjects. The Reported variants check for GL errors after each call and tag each
 * report with `where`.
 */
#include "OpenGL/BatchSupport.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"

#include <cmath>
#include <cstdint>

namespace ZOLT {
namespace OpenGL {
namespace batch {

std::vector<Vector3<float>> rectCorners(unsigned int w, unsigned int h)
{
    // With w = 4 and h = 2 the corners are (0,0), (0,2), (4,0) and (4,2).
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    return {{0, 0, 0}, {0, fh, 0}, {fw, 0, 0}, {fw, fh, 0}};
}

void makeVertexObjects(GLuint& vertexArray, GLuint& vertexBuffer, const std::vector<Vector3<float>>& vertices)
{
    // The vertex array is bound before attributeBuffer runs, so the attribute pointer it sets is
    // recorded in this array.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    vertexBuffer = attributeBuffer(VertexLocation, 3, vertices);
}

void uploadVertices(GLuint vertexArray, GLuint vertexBuffer, const std::vector<Vector3<float>>& vertices)
{
    // The store is replaced with one of the list's current size, so a list that grew or shrank
    // needs no other step.
    glBindVertexArray(vertexArray);
    upload(GL_ARRAY_BUFFER, vertexBuffer, vertices);
}

void makeVertexObjectsReported(GLuint& vertexArray, GLuint& vertexBuffer,
                               const std::vector<Vector3<float>>& vertices, const char* where)
{
    glGenVertexArrays(1, &vertexArray);
    reportGlErrors("glGenVertexArrays", where);
    glBindVertexArray(vertexArray);
    reportGlErrors("glBindVertexArray", where);
    glGenBuffers(1, &vertexBuffer);
    reportGlErrors("glGenBuffers", where);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    reportGlErrors("glBindBuffer", where);
    // An empty list makes a zero-sized store from a null pointer. The attribute pointer is left
    // for the caller to set while this buffer is still bound.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vector3<float>)),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    reportGlErrors("glBufferData", where);
}

void deleteObjects(GLuint& vertexArray, std::initializer_list<GLuint*> buffers)
{
    // Names of 0 are skipped but still reset, so a second call deletes nothing.
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
    for (GLuint* buffer : buffers) {
        if (*buffer != 0)
            glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
}

std::vector<unsigned int> expandAdjacency(const std::vector<unsigned int>& indices, unsigned int restart)
{
    std::vector<unsigned int> out;
    const std::size_t n = indices.size();
    if (n == 0)
        return out;
    // Each strip grows by its two doubled ends and a restart by one entry.
    out.reserve(n * 2 + 2);
    // The first index is pushed twice, which doubles the start of the first strip.
    out.push_back(indices[0]);
    out.push_back(indices[0]);
    if (n < 2)
        return out;
    for (std::size_t j = 1; j < n; ++j) {
        // Take [a,b,R,c,d] with restart R. The output is a,a,b,b,R,c,c,d,d: the restart doubles
        // the last index it saw, and then the index after it is pushed here and once more by the
        // next pass.
        if (indices[j] == restart) {
            const unsigned int last = out.back();
            out.push_back(last);
            out.push_back(restart);
            if (j < n - 1)
                out.push_back(indices[j + 1]);
        } else if (j == n - 1) {
            out.push_back(indices[j]);
            out.push_back(indices[j]);
        } else {
            out.push_back(indices[j]);
        }
    }
    return out;
}

std::vector<float> windowDistances(const std::vector<Vector3<float>>& vertices)
{
    std::vector<float> distances;
    distances.reserve(vertices.size());
    const Vector2<float> viewPort = GlHandler::instance()->viewPort();
    const double width = viewPort.x();
    const double height = viewPort.y();
    // Nothing between two vertices moves the stack: one read serves them all.
    const Math::Matrix4<float> matrix = MatrixGet();
    // The matrix is column-major: m[0], m[4], m[8] and m[12] make the x row. No perspective divide
    // is applied.
    const float* m = matrix.m;
    double total = 0.0;
    float lastX = 0, lastY = 0, lastZ = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3<float>& v = vertices[i];
        const float x = m[0] * v.x() + m[4] * v.y() + m[8] * v.z() + m[12];
        const float y = m[1] * v.x() + m[5] * v.y() + m[9] * v.z() + m[13];
        const float z = m[2] * v.x() + m[6] * v.y() + m[10] * v.z() + m[14];
        // x and y are mapped from -1..1 onto 0..width and 0..height. In a 640-pixel-wide viewport,
        // x = 0 lands at 320 and x = 1 at 640. z is added unscaled.
        const float sx = static_cast<float>((static_cast<double>(x) + 1.0) * 0.5 * width);
        const float sy = static_cast<float>((static_cast<double>(y) + 1.0) * 0.5 * height);
        if (i > 0) {
            const float dx = sx - lastX;
            const float dy = sy - lastY;
            const float dz = z - lastZ;
            // The running sum is kept in double so rounding does not build up over a long list.
            // The first vertex always gets 0.
            total += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        distances.push_back(static_cast<float>(total));
        lastX = sx;
        lastY = sy;
        lastZ = z;
    }
    return distances;
}

void stippleRows(const unsigned char* bytes, int rows[32])
{
    for (int r = 0; r < 32; ++r) {
        const unsigned char* b = bytes + 4 * r;
        const uint32_t row = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        // Bytes 0x01,0x00,0x00,0x80 give the row 0x80000001. The cast to int keeps the 32-bit
        // pattern, so a row with the top bit set comes out negative.
        rows[r] = static_cast<int>(row);
    }
}

void setWindowStipple(const unsigned char* pattern, bool& on, int rows[32])
{
    on = pattern != nullptr;
    if (pattern)
        stippleRows(pattern, rows);
}

void sendFillUniforms(const Vector4<float>& colour, bool stippleOn, int rows[32])
{
    GlHandler* gl = GlHandler::instance();
    gl->setFloatVar("color", colour.r(), colour.g(), colour.b(), colour.a());
    gl->setIntVar("stippleUse", stippleOn ? 1 : 0);
    gl->setStippleVar("stipplePattern", rows);
}

void beginFillReported(GLuint vertexArray, const char* where)
{
    glBindVertexArray(vertexArray);
    reportGlErrors("glBindVertexArray", where);
    // Blending stays on after drawArraysReported, which only unbinds the vertex array.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    reportGlErrors("glBlendFunc", where);
    glEnable(GL_BLEND);
    reportGlErrors("glEnable", where);
}

void drawArraysReported(GLenum mode, GLsizei count, const char* where)
{
    MatrixActivate();
    reportGlErrors("MatrixActivate", where);
    // The draw always starts at vertex 0 and takes `count` vertices of the bound array.
    glDrawArrays(mode, 0, count);
    reportGlErrors("glDrawArrays", where);
    glBindVertexArray(0);
    reportGlErrors("glBindVertexArray", where);
}

void setLineBlend(bool antialias)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    // Blending is enabled first and then disabled again when antialias is off, so an unsmoothed
    // line is never blended.
    if (antialias) {
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
    }
}

void setLineWidthAndStipple(float width, unsigned int stipple)
{
    glLineWidth(width);
    if (stipple != 0) {
        glEnable(GL_LINE_STIPPLE);
        // The factor is 1 and only the low 16 bits are used. A value from repeatedStipple(0x00FF)
        // is 0x00FF00FF, which masks back to 0x00FF.
        glLineStipple(1, static_cast<GLushort>(stipple & 0xFFFFu));
    } else {
        glDisable(GL_LINE_STIPPLE);
    }
}

} // namespace batch
} // namespace OpenGL
} // namespace ZOLT
