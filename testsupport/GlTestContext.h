#pragma once
// An offscreen OpenGL context for pixel tests: Qt's xcb platform gives a GLX
// context (so glXGetCurrentContext identifies it), the default surface format
// gives Mesa's compatibility profile, and draws go into a framebuffer object
// of a known size, so results never depend on a window manager or a screen.
//
// Deliberately free of GL and Qt GL headers: a test may include GL/glew.h
// (which must come before any other GL header) or plain GL/gl.h itself.
#include <cstdint>
#include <memory>
#include <vector>

class QOpenGLContext;

namespace testgl {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// Largest difference of the four channels.
int rgbaDistance(const Rgba& a, const Rgba& b);

// Pixels [x0, x1) x [y0, y1) in GL window coordinates.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// One level of a 2-D texture as RGBA bytes, bottom row first.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Rgba at(int x, int y) const;
};

class Context {
public:
    // A context sharing objects with `shareWith` when given. The context is
    // current after construction, with its framebuffer bound and the viewport
    // set to the whole framebuffer.
    explicit Context(int width = 64, int height = 64, Context* shareWith = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool valid() const;
    void makeCurrent();
    void doneCurrent();
    // Binds this context's framebuffer object (draws go there) and sets the viewport.
    void bindFramebuffer();

    int width() const;
    int height() const;
    QOpenGLContext* qtContext() const;
    // The GLX context behind it (what glXGetCurrentContext returns while current).
    void* nativeContext() const;

    // Framebuffer contents as RGBA bytes, bottom row first (GL's order).
    std::vector<uint8_t> readPixels();
    // One pixel in GL window coordinates (origin bottom left).
    Rgba pixel(int x, int y);
    // Counts the pixels within `tolerance` of `colour` inside [x0, x1) x [y0, y1).
    int countPixels(const Rgba& colour, int tolerance, int x0, int y0, int x1, int y1);
    int countPixels(const Rgba& colour, int tolerance = 0);
    // Bounding box of the pixels farther than `tolerance` from `background`
    // (empty when there are none).
    Box inkBounds(const Rgba& background, int tolerance = 0);
    // Fixed-function matrices for drawing in pixels: an orthographic
    // projection with the origin bottom left, identity model-view (current).
    void usePixelProjection();
    // A texture level as this context reads it back; an alpha texture reads
    // back as (0, 0, 0, alpha). The 2-D texture binding is left as it was.
    TextureImage readTexture(unsigned texture, int level = 0);
    // Writes the framebuffer as a PNG (bottom row last) for a look by eye.
    bool savePng(const char* path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testgl
