#pragma once
// Internal to the GL layer's vertex batches (lines, strips, loops, polygons,
// triangle strips, circles): what they all do alike. Include it before any
// other GL header.
#include "OpenGL/GlInternal.h"

#include "Math/Vector.h"

#include <initializer_list>
#include <vector>

namespace ZOLT {
namespace OpenGL {
namespace batch {

using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;

// The lists go to GL as they are: tightly packed floats.
static_assert(sizeof(Vector3<float>) == 3 * sizeof(float), "vertex list is not packed");
static_assert(sizeof(Vector4<float>) == 4 * sizeof(float), "colour list is not packed");

// Attribute locations of the standard programs.
enum : GLuint { VertexLocation = 0, ColourLocation = 4, PositionLocation = 5 };

inline Vector3<float> point(const Vector3<float>& p) { return p; }
inline Vector3<float> point(const Vector2<float>& p) { return Vector3<float>(p.x(), p.y(), 0.0f); }
inline Vector3<float> point(const Vector4<float>& p) { return Vector3<float>(p.x(), p.y(), p.z()); }

// The four corners of (0, 0)-(w, h) in the order the batches' setRect use
// them: as GL_LINES the left and right edges, as a triangle strip the fill.
std::vector<Vector3<float>> rectCorners(unsigned int w, unsigned int h);

// The 16-bit line stipple repeated in both halves of the stored value.
inline unsigned int repeatedStipple(unsigned short pattern) { return pattern * 65537u; }

// Binds `buffer` to `target` and replaces its store with the whole list.
template <typename T>
void upload(GLenum target, GLuint buffer, const std::vector<T>& list)
{
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(list.size() * sizeof(T)), list.empty() ? nullptr : list.data(),
                 GL_STATIC_DRAW);
}

// Generates a buffer, uploads the list and feeds it to the float attribute
// `location` of the bound vertex array, `components` floats a vertex.
template <typename T>
GLuint attributeBuffer(GLuint location, GLint components, const std::vector<T>& list)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    upload(GL_ARRAY_BUFFER, buffer, list);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
    return buffer;
}

// The start of every batch's draw: its init() at the first one, then its
// setData() when the lists changed. False, having done nothing, when the GL
// entry points are missing: the batch then draws nothing.
template <typename Batch>
bool initAndUpload(Batch& batch, bool initialized, bool dirty)
{
    if (!glObjectsReady())
        return false;
    if (!initialized)
        batch.init();
    if (dirty)
        batch.setData();
    return true;
}

// Makes and binds a vertex array whose attribute 0 reads the vertex list
// from a new buffer.
void makeVertexObjects(GLuint& vertexArray, GLuint& vertexBuffer, const std::vector<Vector3<float>>& vertices);
// Binds the vertex array and uploads the list into its vertex buffer.
void uploadVertices(GLuint vertexArray, GLuint vertexBuffer, const std::vector<Vector3<float>>& vertices);
// The same steps up to the vertex upload for the batches that report GL
// errors step by step, each under the GL call's name and `where`. Leaves the
// vertex buffer bound for its attribute pointer.
void makeVertexObjectsReported(GLuint& vertexArray, GLuint& vertexBuffer,
                               const std::vector<Vector3<float>>& vertices, const char* where);

// Deletes the vertex array and the buffers that exist and forgets their
// names, so that a later render makes new ones.
void deleteObjects(GLuint& vertexArray, std::initializer_list<GLuint*> buffers);

// A strip list in the form of a line strip with adjacency: every strip
// (ended by `restart`) begins and ends with its end index doubled.
std::vector<unsigned int> expandAdjacency(const std::vector<unsigned int>& indices, unsigned int restart);

// Distance along the vertex list in window pixels, one per vertex, with the
// matrix stack's current matrix and the GL handler's viewport.
std::vector<float> windowDistances(const std::vector<Vector3<float>>& vertices);

// 128 stipple bytes as 32 rows of the window stipple: row r = bytes 4r to
// 4r + 3 as a little-endian 32-bit number.
void stippleRows(const unsigned char* bytes, int rows[32]);

// setPattern of the window-stippled fills: a pattern switches the stipple
// on and is copied into the rows; null switches it off, keeping the rows.
void setWindowStipple(const unsigned char* pattern, bool& on, int rows[32]);
// The uniforms of program 11 (set also when program 1 is active, which
// declares none of them).
void sendFillUniforms(const Vector4<float>& colour, bool stippleOn, int rows[32]);

// The draw steps of the fills that report GL errors step by step under the
// GL call's name and `where`: bind and blending on, then (after the caller's
// own state) the matrix, the draw and the unbind.
void beginFillReported(GLuint vertexArray, const char* where);
void drawArraysReported(GLenum mode, GLsizei count, const char* where);

// Fixed-function state of the line batches around their draw: blending with
// source alpha, smoothing (without it no blending either), width and stipple.
void setLineBlend(bool antialias);
void setLineWidthAndStipple(float width, unsigned int stipple);

} // namespace batch
} // namespace OpenGL
} // namespace ZOLT
