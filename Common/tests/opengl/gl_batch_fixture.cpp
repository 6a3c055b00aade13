/*
 * Shows the batch tests what the drawing code sends to GL and gives them checks for what should be
 * drawn. GlCallSpy swaps chosen GLEW entry points for wrappers that count into one file-level
 * GlCalls and forward to the saved real functions. Its destructor puts the real ones back.
 * GlBatchTest::SetUp sets the pixel projection and viewport before creating the spy, and TearDown
 * destroys the spy first. readBatch reads a vertex array's buffers back from GL. axisLinePixel and
 * insideOutline give the expected pixel for lines and filled outlines, or leave edge pixels
 * unjudged.
 */
#include "gl_batch_fixture.h"

#include "OpenGL/MatrixStack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace zolttest {

namespace {

// Shared by every spy and wrapper. Only one spy may exist at a time, because a second would save
// the first one's wrappers as the real functions.
GlCalls g_calls;

PFNGLBINDVERTEXARRAYPROC realBindVertexArray;
PFNGLGENVERTEXARRAYSPROC realGenVertexArrays;
PFNGLGENBUFFERSPROC realGenBuffers;
PFNGLBINDBUFFERPROC realBindBuffer;
PFNGLBUFFERDATAPROC realBufferData;
PFNGLUSEPROGRAMPROC realUseProgram;
PFNGLGETUNIFORMLOCATIONPROC realGetUniformLocation;
PFNGLPRIMITIVERESTARTINDEXPROC realPrimitiveRestartIndex;
PFNGLENABLEVERTEXATTRIBARRAYPROC realEnableVertexAttribArray;

void GLAPIENTRY spyBindVertexArray(GLuint array)
{
    ++g_calls.total;
    // Unbinding still counts toward the total, but it keeps the last non-zero array. This lets
    // lastBatch find the array after the drawing code has unbound it.
    if (array != 0)
        g_calls.vertexArray = array;
    realBindVertexArray(array);
}

void GLAPIENTRY spyGenVertexArrays(GLsizei n, GLuint* arrays)
{
    ++g_calls.total;
    realGenVertexArrays(n, arrays);
}

void GLAPIENTRY spyGenBuffers(GLsizei n, GLuint* buffers)
{
    ++g_calls.total;
    realGenBuffers(n, buffers);
}

void GLAPIENTRY spyBindBuffer(GLenum target, GLuint buffer)
{
    ++g_calls.total;
    realBindBuffer(target, buffer);
}

void GLAPIENTRY spyBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    ++g_calls.total;
    // Counts glBufferData calls only. glBufferSubData is not wrapped.
    ++g_calls.bufferUploads;
    realBufferData(target, size, data, usage);
}

void GLAPIENTRY spyUseProgram(GLuint program)
{
    ++g_calls.total;
    g_calls.programs.push_back(program);
    realUseProgram(program);
}

GLint GLAPIENTRY spyGetUniformLocation(GLuint program, const GLchar* name)
{
    ++g_calls.total;
    return realGetUniformLocation(program, name);
}

void GLAPIENTRY spyPrimitiveRestartIndex(GLuint index)
{
    ++g_calls.total;
    realPrimitiveRestartIndex(index);
}

void GLAPIENTRY spyEnableVertexAttribArray(GLuint index)
{
    ++g_calls.total;
    realEnableVertexAttribArray(index);
}

// Swaps GLEW's pointer with the spy's, keeping the real one.
template <typename Pointer>
void swapEntry(Pointer& glewEntry, Pointer& real, Pointer spy)
{
    // The real pointer must be saved before it is overwritten, or forwarding would call the spy
    // itself.
    real = glewEntry;
    glewEntry = spy;
}

template <typename T>
std::vector<T> bufferContents(GLuint buffer)
{
    std::vector<T> values;
    if (buffer == 0)
        return values;
    // Reading through GL_COPY_READ_BUFFER leaves the array and element buffer bindings of the code
    // under test unchanged.
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    // The size is in bytes and is truncated to whole elements.
    values.resize(size_t(size) / sizeof(T));
    if (!values.empty())
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(values.size() * sizeof(T)), values.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return values;
}

// The buffer feeding an attribute, or 0 when the attribute is disabled.
GLuint attributeBuffer(GLuint location)
{
    GLint enabled = 0;
    GLint buffer = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    // A buffer binding can stay on a disabled attribute, so the enabled flag decides the result.
    return enabled ? GLuint(buffer) : 0;
}

} // namespace

GlCallSpy::GlCallSpy()
{
    g_calls = GlCalls();
    swapEntry(__glewBindVertexArray, realBindVertexArray, &spyBindVertexArray);
    swapEntry(__glewGenVertexArrays, realGenVertexArrays, &spyGenVertexArrays);
    swapEntry(__glewGenBuffers, realGenBuffers, &spyGenBuffers);
    swapEntry(__glewBindBuffer, realBindBuffer, &spyBindBuffer);
    swapEntry(__glewBufferData, realBufferData, &spyBufferData);
    swapEntry(__glewUseProgram, realUseProgram, &spyUseProgram);
    swapEntry(__glewGetUniformLocation, realGetUniformLocation, &spyGetUniformLocation);
    swapEntry(__glewPrimitiveRestartIndex, realPrimitiveRestartIndex, &spyPrimitiveRestartIndex);
    swapEntry(__glewEnableVertexAttribArray, realEnableVertexAttribArray, &spyEnableVertexAttribArray);
}

GlCallSpy::~GlCallSpy()
{
    __glewBindVertexArray = realBindVertexArray;
    __glewGenVertexArrays = realGenVertexArrays;
    __glewGenBuffers = realGenBuffers;
    __glewBindBuffer = realBindBuffer;
    __glewBufferData = realBufferData;
    __glewUseProgram = realUseProgram;
    __glewGetUniformLocation = realGetUniformLocation;
    __glewPrimitiveRestartIndex = realPrimitiveRestartIndex;
    __glewEnableVertexAttribArray = realEnableVertexAttribArray;
}

const GlCalls& GlCallSpy::calls() const { return g_calls; }

void GlCallSpy::reset()
{
    // reset keeps the last vertex array, so lastBatch still works after counters are cleared
    // between renders.
    const GLuint vertexArray = g_calls.vertexArray;
    g_calls = GlCalls();
    g_calls.vertexArray = vertexArray;
}

BatchBuffers readBatch(GLuint vertexArray)
{
    BatchBuffers b;
    GLint previous = 0;
    // The previous binding is restored at the end, so reading a batch leaves the vertex array
    // state as the drawing code left it.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(vertexArray);
    b.vertices = bufferContents<float>(attributeBuffer(0));
    const GLuint colours = attributeBuffer(4);
    const GLuint positions = attributeBuffer(5);
    b.colourEnabled = colours != 0;
    b.positionEnabled = positions != 0;
    b.colours = bufferContents<float>(colours);
    b.positions = bufferContents<float>(positions);
    GLint elements = 0;
    // The element buffer binding belongs to the vertex array, so it must be read while that array
    // is bound.
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    b.indices = bufferContents<unsigned int>(GLuint(elements));
    glBindVertexArray(GLuint(previous));
    return b;
}

std::vector<ZOLT::Math::Vector3<float>> points(const std::vector<float>& xyz)
{
    std::vector<ZOLT::Math::Vector3<float>> result;
    // A trailing partial triple is ignored, so 7 floats give 2 points.
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        result.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
    return result;
}

ZOLT::Math::Vector3<float> centre(int x, int y) { return {x + 0.5f, y + 0.5f, 0.0f}; }

std::optional<testgl::Rgba> axisLinePixel(const std::vector<AxisSegment>& segments, int width,
                                          unsigned short stipple, const testgl::Rgba& colour,
                                          const testgl::Rgba& background, int x, int y)
{
    // Width 3 judges one row on each side of the segment, while widths 1 and 2 judge only the
    // segment's own row.
    const int half = (width - 1) / 2;
    const int endMargin = std::max(1, width);
    bool lit = false;
    for (const AxisSegment& s : segments) {
        const bool horizontal = s.y0 == s.y1;
        const int across = horizontal ? y - s.y0 : x - s.x0;
        const int along = horizontal ? x : y;
        const int from = horizontal ? s.x0 : s.y0;
        const int to = horizontal ? s.x1 : s.y1;
        if (std::abs(across) > half)
            continue;
        const int low = std::min(from, to);
        const int high = std::max(from, to);
        if (along < low - endMargin || along > high + endMargin)
            continue;
        // Pixels within endMargin of either end are unjudged. This returns at once, even if
        // another segment would light the pixel.
        if (along - low < endMargin || high - along < endMargin)
            return std::nullopt;
        // The stipple counter starts at stippleStart and steps away from the segment's first end.
        // With pattern 0x00FF and a step of 9, bit 9 is 0, so the pixel is not lit. A pattern of 0
        // lights every step.
        const int counter = s.stippleStart + std::abs(along - from);
        if (stipple == 0 || (stipple >> (counter % 16)) & 1)
            lit = true;
    }
    return lit ? colour : background;
}

std::optional<bool> insideOutline(const std::vector<ZOLT::Math::Vector2<float>>& outline, float x, float y,
                                  float margin)
{
    // Nonzero winding rule: an upward crossing with the point on the left adds 1, and a downward
    // crossing with the point on the right subtracts 1.
    int winding = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const ZOLT::Math::Vector2<float>& a = outline[i];
        const ZOLT::Math::Vector2<float>& b = outline[(i + 1) % outline.size()];
        // Distance from the edge, to leave pixels on it unjudged.
        const float dx = b.x() - a.x();
        const float dy = b.y() - a.y();
        const float lengthSquared = dx * dx + dy * dy;
        // The point is projected onto the edge and clamped to its ends. A zero-length edge
        // measures from a alone.
        float t = lengthSquared > 0 ? ((x - a.x()) * dx + (y - a.y()) * dy) / lengthSquared : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        if (std::hypot(a.x() + t * dx - x, a.y() + t * dy - y) <= margin)
            return std::nullopt;
        const float side = dx * (y - a.y()) - dy * (x - a.x());
        // The half-open y test counts a vertex shared by two edges only once.
        if (a.y() <= y && b.y() > y && side > 0)
            ++winding;
        else if (a.y() > y && b.y() <= y && side < 0)
            --winding;
    }
    return winding != 0;
}

void GlBatchTest::SetUp()
{
    GlProgramTest::SetUp();
    // When the base SetUp fails, no spy is made. TearDown's spy.reset is then harmless.
    if (HasFatalFailure())
        return;
    ZOLT::Math::Matrix4<float> projection;
    const std::array<float, 16> m = testgl::pixelProjection(kSize, kSize);
    std::copy(m.begin(), m.end(), projection.m);
    ZOLT::OpenGL::MatrixSet(projection);
    handler->setViewPort({float(kSize), float(kSize)});
    // Created last, so the projection and viewport setup above are not counted.
    spy = std::make_unique<GlCallSpy>();
}

void GlBatchTest::TearDown()
{
    // The real GLEW entry points are restored before the base fixture's TearDown runs.
    spy.reset();
    GlProgramTest::TearDown();
}

GLuint GlBatchTest::programName(unsigned int id)
{
    // This activation goes through the spy, so it also appends to calls().programs.
    handler->activateShader(id);
    const GLuint name = handler->activeShaderHandle();
    handler->deactivateShader();
    return name;
}

BatchBuffers GlBatchTest::lastBatch() { return readBatch(spy->calls().vertexArray); }

void GlBatchTest::clearTo(const testgl::Colour& colour)
{
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Restores black, so a later plain glClear is not tinted.
    glClearColor(0, 0, 0, 0);
}

int GlBatchTest::drawnPixels(const testgl::Rgba& background)
{
    return kSize * kSize - gl->countPixels(background, 0);
}

} // namespace zolttest
