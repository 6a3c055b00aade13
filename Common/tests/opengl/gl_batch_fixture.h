#pragma once
// Shared by the tests of the GL layer's vertex batches: the fixture of
// gl_program_fixture.h with the pixel projection loaded and the viewport set,
// a spy on the GL calls a batch makes, and the read-back of a batch's
// buffers from its vertex array.
#include "gl_program_fixture.h"

#include "Math/Vector.h"

#include <optional>
#include <vector>

namespace zolttest {

// What the spy saw since it was installed or reset.
struct GlCalls {
    int total = 0;         // every call the spy wraps
    int bufferUploads = 0; // glBufferData
    std::vector<GLuint> programs; // glUseProgram arguments, in order
    GLuint vertexArray = 0;       // last vertex array bound other than 0
};

// Wraps GLEW's entry points for vertex arrays, buffers, programs, uniforms
// and primitive restart while it lives; the layer calls GL through them.
class GlCallSpy {
public:
    GlCallSpy();
    ~GlCallSpy();
    GlCallSpy(const GlCallSpy&) = delete;
    GlCallSpy& operator=(const GlCallSpy&) = delete;

    const GlCalls& calls() const;
    void reset();
};

// The buffers a vertex array draws from, read back from GL.
struct BatchBuffers {
    std::vector<float> vertices;       // attribute 0, 3 floats a vertex
    std::vector<float> colours;        // attribute 4, 4 floats a vertex; empty when disabled
    std::vector<float> positions;      // attribute 5, 1 float a vertex; empty when disabled
    std::vector<unsigned int> indices; // the element array
    bool colourEnabled = false;
    bool positionEnabled = false;
};
BatchBuffers readBatch(GLuint vertexArray);

// The points of a vertex buffer, 3 floats each.
std::vector<ZOLT::Math::Vector3<float>> points(const std::vector<float>& xyz);

// The centre of window pixel (x, y), where the line tests put their ends.
ZOLT::Math::Vector3<float> centre(int x, int y);

// A segment between the centres of two pixels in one row or one column;
// `stippleStart` is the stipple counter at its first pixel.
struct AxisSegment {
    int x0, y0, x1, y1;
    int stippleStart = 0;
};

// What segments drawn `width` pixels wide (odd), unsmoothed, with a 16-bit
// stipple (factor 1; 0 = solid) leave at pixel (x, y): `colour` on them and
// `background` elsewhere. Pixels within `width` pixels of an end are not
// judged (how GL ends a line is its own business).
std::optional<testgl::Rgba> axisLinePixel(const std::vector<AxisSegment>& segments, int width,
                                          unsigned short stipple, const testgl::Rgba& colour,
                                          const testgl::Rgba& background, int x, int y);

// Whether the outline winds around (x, y) (nonzero rule); nullopt within
// `margin` of one of its edges.
std::optional<bool> insideOutline(const std::vector<ZOLT::Math::Vector2<float>>& outline, float x, float y,
                                  float margin);

class GlBatchTest : public GlProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The GL name of a standard program. It activates the program through
    // the spy, whose lists grow: take it before reading a list, never in the
    // same expression (a reference into the list would dangle).
    GLuint programName(unsigned int id);
    // The vertex array of the batch drawn last.
    BatchBuffers lastBatch();
    // Clears the target to `colour` (as bytes: what it will read back as).
    void clearTo(const testgl::Colour& colour);
    // Number of pixels other than `background`.
    int drawnPixels(const testgl::Rgba& background = {});

    std::unique_ptr<GlCallSpy> spy;
};

} // namespace zolttest
