/*
 * Wraps a Qt offscreen context whose draws land in a framebuffer object of fixed size, and reads
 * that object back for pixel checks. The constructor leaves the context current with an RGBA8
 * colour renderbuffer and a depth-stencil renderbuffer attached. makeCurrent and bindFramebuffer
 * rebind the object and reset the viewport. readPixels feeds countPixels, inkBounds and savePng,
 * all of which use GL's bottom-row-first order.
 */
#include "GlTestContext.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurfaceFormat>
#include <GL/glx.h>

#include <algorithm>
#include <cstdlib>

namespace testgl {

int rgbaDistance(const Rgba& a, const Rgba& b)
{
    // Channels are promoted to int before subtracting, so nothing wraps: (10, 20, 30, 40) against
    // (12, 15, 30, 40) gives max(2, 5, 0, 0) = 5.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

struct Context::Impl {
    int width = 0;
    int height = 0;
    QOffscreenSurface surface;
    QOpenGLContext context;
    GLuint fbo = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
    // True only when the framebuffer came out complete; stays false when the context could not be
    // created or made current.
    bool ok = false;
};

Context::Context(int width, int height, Context* shareWith) : d(new Impl)
{
    d->width = width;
    d->height = height;
    // No version or profile requested: Mesa then gives its compatibility
    // profile, as the program's widgets get it.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    d->surface.setFormat(format);
    d->surface.create();
    d->context.setFormat(format);
    if (shareWith)
        d->context.setShareContext(&shareWith->d->context);
    // On failure the object keeps no framebuffer names and valid() reports false.
    if (!d->context.create() || !d->context.makeCurrent(&d->surface))
        return;

    QOpenGLExtraFunctions* f = d->context.extraFunctions();
    f->glGenFramebuffers(1, &d->fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    f->glGenRenderbuffers(1, &d->colour);
    f->glBindRenderbuffer(GL_RENDERBUFFER, d->colour);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d->colour);
    f->glGenRenderbuffers(1, &d->depthStencil);
    f->glBindRenderbuffer(GL_RENDERBUFFER, d->depthStencil);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d->depthStencil);
    d->ok = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    f->glViewport(0, 0, width, height);
}

Context::~Context()
{
    // The names belong to this context, so it must be current to delete them; the default
    // framebuffer is bound first so no deleted object stays bound.
    if (d->context.makeCurrent(&d->surface)) {
        QOpenGLExtraFunctions* f = d->context.extraFunctions();
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        f->glDeleteFramebuffers(1, &d->fbo);
        f->glDeleteRenderbuffers(1, &d->colour);
        f->glDeleteRenderbuffers(1, &d->depthStencil);
        d->context.doneCurrent();
    }
}

bool Context::valid() const { return d->ok; }
int Context::width() const { return d->width; }
int Context::height() const { return d->height; }
QOpenGLContext* Context::qtContext() const { return &d->context; }

void Context::makeCurrent()
{
    d->context.makeCurrent(&d->surface);
    // Rebinding after each makeCurrent keeps draws in the framebuffer object, with a matching
    // viewport, whatever was bound in the meantime.
    bindFramebuffer();
}

void Context::doneCurrent() { d->context.doneCurrent(); }

void Context::bindFramebuffer()
{
    QOpenGLExtraFunctions* f = d->context.extraFunctions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    f->glViewport(0, 0, d->width, d->height);
}

void* Context::nativeContext() const
{
    // Makes this context current just long enough to ask GLX for its handle, then restores a
    // different context that was current before; when none was, this one stays current.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    d->context.makeCurrent(&d->surface);
    void* glx = reinterpret_cast<void*>(glXGetCurrentContext());
    if (previous && previous != &d->context)
        previous->makeCurrent(previousSurface);
    return glx;
}

std::vector<uint8_t> Context::readPixels()
{
    // Four bytes per pixel with pack alignment 1, so rows have no padding and pixel (x, y) starts
    // at (y × width + x) × 4.
    std::vector<uint8_t> pixels(size_t(d->width) * size_t(d->height) * 4);
    QOpenGLExtraFunctions* f = d->context.extraFunctions();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, d->fbo);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(0, 0, d->width, d->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgba Context::pixel(int x, int y)
{
    uint8_t p[4] = {0, 0, 0, 0};
    QOpenGLExtraFunctions* f = d->context.extraFunctions();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, d->fbo);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgba{p[0], p[1], p[2], p[3]};
}

int Context::countPixels(const Rgba& colour, int tolerance, int x0, int y0, int x1, int y1)
{
    const std::vector<uint8_t> pixels = readPixels();
    // The window is clipped to the framebuffer: with width 64, x0 = -5 and x1 = 100 scan columns 0
    // to 63, and a window left empty counts 0.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, d->width);
    y1 = std::min(y1, d->height);
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &pixels[(size_t(y) * size_t(d->width) + size_t(x)) * 4];
            if (rgbaDistance(Rgba{p[0], p[1], p[2], p[3]}, colour) <= tolerance)
                ++count;
        }
    }
    return count;
}

int Context::countPixels(const Rgba& colour, int tolerance)
{
    return countPixels(colour, tolerance, 0, 0, d->width, d->height);
}

Rgba TextureImage::at(int x, int y) const
{
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

Box Context::inkBounds(const Rgba& background, int tolerance)
{
    const std::vector<uint8_t> pixels = readPixels();
    // Edges start inverted so the first ink pixel sets all four; one ink pixel at (3, 5) gives [3,
    // 4) × [5, 6). With no ink the box stays inverted and the empty Box is returned.
    Box box{d->width, d->height, 0, 0};
    for (int y = 0; y < d->height; ++y) {
        for (int x = 0; x < d->width; ++x) {
            const uint8_t* p = &pixels[(size_t(y) * size_t(d->width) + size_t(x)) * 4];
            if (rgbaDistance(Rgba{p[0], p[1], p[2], p[3]}, background) > tolerance) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        }
    }
    return box.empty() ? Box{} : box;
}

void Context::usePixelProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, d->width, 0.0, d->height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TextureImage Context::readTexture(unsigned texture, int level)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    TextureImage image;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &image.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &image.height);
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
    // Pack state is pushed and popped so the tight alignment and zero row length, which make rows
    // exactly width × 4 bytes, do not change the test's own state; a zero-size level reads
    // nothing.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (!image.rgba.empty())
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glPopClientAttrib();
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return image;
}

bool Context::savePng(const char* path)
{
    const std::vector<uint8_t> pixels = readPixels();
    // mirrored() flips the rows so the PNG's top row is the framebuffer's top row.
    QImage image(pixels.data(), d->width, d->height, d->width * 4, QImage::Format_RGBA8888);
    return image.mirrored().save(QString::fromLocal8Bit(path), "PNG");
}

} // namespace testgl
