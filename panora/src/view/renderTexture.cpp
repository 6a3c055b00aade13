#include "view/renderTexture.h"

#include "view/pbuffer.h"

#include "sources/valueConvert.h"
#include "util/apiLinux.h"
#include "util/log.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr GLenum kMaxAnisotropy = 0x84FF; // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
constexpr GLenum kAnisotropy = 0x84FE;    // GL_TEXTURE_MAX_ANISOTROPY_EXT

GLint savedViewport[4];

// Framebuffer objects are core since 3.0; the runtime links only GL 1.x
// entry points, so these are looked up once.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    template <class F>
    static void find(F& f, const char* name)
    {
        f = reinterpret_cast<F>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
    }
    FramebufferCalls()
    {
        find(genFramebuffers, "glGenFramebuffers");
        find(deleteFramebuffers, "glDeleteFramebuffers");
        find(bindFramebuffer, "glBindFramebuffer");
        find(genRenderbuffers, "glGenRenderbuffers");
        find(deleteRenderbuffers, "glDeleteRenderbuffers");
        find(bindRenderbuffer, "glBindRenderbuffer");
        find(renderbufferStorage, "glRenderbufferStorage");
        find(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        find(checkFramebufferStatus, "glCheckFramebufferStatus");
    }
    bool complete() const
    {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers && deleteRenderbuffers &&
               bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer && checkFramebufferStatus;
    }
};

const FramebufferCalls& framebufferCalls()
{
    static const FramebufferCalls calls;
    return calls;
}

// An extension of the current context, matched as a whole word.
bool hasExtension(const char* name)
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const size_t length = std::strlen(name);
    for (const char* at = extensions; at && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

bool hasAnisotropy()
{
    return hasExtension("GL_EXT_texture_filter_anisotropic") || hasExtension("GL_ARB_texture_filter_anisotropic");
}

// The entry points resolve whatever the context offers; only a context of
// GL 3.0 or with the extension may be called through them.
bool hasFramebuffers()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return framebufferCalls().complete() &&
           ((version && std::atoi(version) >= 3) || hasExtension("GL_ARB_framebuffer_object"));
}

// An off-screen frame of the texture's size (colour, depth and stencil) for
// one render: made, bound, and on leaving deleted with the caller's
// framebuffers bound again. Made per render, so it never depends on which
// context drew before.
class OffscreenTarget
{
public:
    OffscreenTarget() : m_calls(framebufferCalls())
    {
        if (!hasFramebuffers())
            return;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_drawBinding);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_readBinding);
        m_calls.genFramebuffers(1, &m_framebuffer);
        m_calls.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        m_calls.genRenderbuffers(2, m_renderbuffers);
        attach(m_renderbuffers[0], GL_RGBA8, GL_COLOR_ATTACHMENT0);
        attach(m_renderbuffers[1], GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT);
        m_calls.bindRenderbuffer(GL_RENDERBUFFER, 0);
        m_ready = m_calls.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!m_ready)
            release();
    }
    ~OffscreenTarget() { release(); }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    bool ready() const { return m_ready; }

private:
    void attach(GLuint renderbuffer, GLenum format, GLenum attachment)
    {
        m_calls.bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        m_calls.renderbufferStorage(GL_RENDERBUFFER, format, PX_RENDER_TEXTURE_SIZE, PX_RENDER_TEXTURE_SIZE);
        m_calls.framebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
    }
    void release()
    {
        if (!m_framebuffer)
            return;
        m_calls.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_drawBinding));
        m_calls.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_readBinding));
        m_calls.deleteFramebuffers(1, &m_framebuffer);
        m_calls.deleteRenderbuffers(2, m_renderbuffers);
        m_framebuffer = 0;
    }

    const FramebufferCalls& m_calls;
    GLint m_drawBinding = 0, m_readBinding = 0;
    GLuint m_framebuffer = 0, m_renderbuffers[2] = {0, 0};
    bool m_ready = false;
};

// Texels the view rectangle covers along one side, within the texture.
GLsizei coveredTexels(float extent)
{
    const int32_t texels = pxiDoubleToInt32(extent);
    return texels < 0 ? 0 : (texels > PX_RENDER_TEXTURE_SIZE ? PX_RENDER_TEXTURE_SIZE : texels);
}

// The view's texture made in `context`, or NULL.
PX_RENDER_TEXTURE_STRUCT* textureMadeIn(VIEW_STRUCT* view, void* context)
{
    for (PX_RENDER_TEXTURE_STRUCT& made : view->renderTextures)
        if (made.context == context)
            return &made;
    return nullptr;
}

// The view's texture of the current context, found again when the view
// comes back to a context it drew in before; false when it has none there.
bool useTextureOfCurrentContext(VIEW_STRUCT* view)
{
    void* context = getGlContext();
    const PX_RENDER_TEXTURE_STRUCT* made = textureMadeIn(view, context);
    if (!made)
        return false;
    view->texture = made->texture;
    view->textureContext = context;
    return true;
}

} // namespace

extern "C" {

int createRenderTexture(VIEW_STRUCT* view)
{
    // Zero texels for the whole side, made once for the process.
    static const std::vector<uint8_t> zeros(size_t(PX_RENDER_TEXTURE_SIZE) * PX_RENDER_TEXTURE_SIZE * 4, 0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    view->texture = texture;
    view->textureContext = getGlContext();
    // A second texture made in one context takes the first one's place.
    if (PX_RENDER_TEXTURE_STRUCT* made = textureMadeIn(view, view->textureContext))
        made->texture = texture;
    else
        view->renderTextures.push_back({view->textureContext, texture});
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, PX_RENDER_TEXTURE_SIZE, PX_RENDER_TEXTURE_SIZE, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, zeros.data());
    if (hasAnisotropy()) {
        GLfloat maximum = 1.0f;
        glGetFloatv(kMaxAnisotropy, &maximum);
        glTexParameterf(GL_TEXTURE_2D, kAnisotropy, maximum);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return 0;
}

int renderSetViewport(VIEW_STRUCT* view)
{
    const VIEW_HEADER_STRUCT& h = view->header;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(h.x, double(h.x) + h.width, h.y, double(h.y) + h.height, -1.0, 1.0);
    const int32_t w = pxiDoubleToInt32(h.width - 1.0f), hh = pxiDoubleToInt32(h.height - 1.0f);
    glViewport(0, 0, w > 0 ? w : 0, hh > 0 ? hh : 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return 0;
}

int drawRenderTexture(VIEW_STRUCT* view)
{
    const VIEW_HEADER_STRUCT& h = view->header;
    const float side = PX_RENDER_TEXTURE_SIZE;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, view->texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(h.x, h.y);
    glTexCoord2f(0.0f, h.height / side);
    glVertex2f(h.x, h.y + h.height);
    glTexCoord2f(h.width / side, h.height / side);
    glVertex2f(h.x + h.width, h.y + h.height);
    glTexCoord2f(h.width / side, 0.0f);
    glVertex2f(h.x + h.width, h.y);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    return 0;
}

int drawListTexture(VIEW_STRUCT* view)
{
    if (view->textureList)
        glCallList(view->textureList);
    return 0;
}

int renderSaveViewport(void)
{
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    return 0;
}

int restoreViewPort(void)
{
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    return 0;
}

int fillRenderTexture(VIEW_STRUCT* view)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, view->texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, coveredTexels(view->header.width),
                        coveredTexels(view->header.height));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    return 0;
}

int pxiRenderIntoTexture(VIEW_STRUCT* view, void (*render)(VIEW_STRUCT*))
{
    if (useTextureOfCurrentContext(view)) {
        pbufferEnable();
    } else {
        pbufferInit(PX_RENDER_TEXTURE_SIZE, PX_RENDER_TEXTURE_SIZE);
        pbufferEnable();
        createRenderTexture(view);
    }
    OffscreenTarget target;
    if (!target.ready() && !view->onScreenLogged) {
        // The view is then rendered in the caller's frame, which the render
        // clears, and copied from there: the texture is filled all the same.
        logMsg(PX_LOG_ERROR, "pxViewDrawPlane: cannot render off screen\n");
        view->onScreenLogged = 1;
    }
    renderSaveViewport();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    renderSetViewport(view);
    render(view);
    glFlush();
    fillRenderTexture(view);
    pbufferDisable();
    restoreViewPort();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return 0;
}

void pxiDeleteRenderTexture(VIEW_STRUCT* view)
{
    // A GL name is unique only within its context's share group: in any
    // other context it may name an unrelated texture, which must not be
    // touched. Textures of other contexts are left for their context's end.
    void* context = getGlContext();
    for (const PX_RENDER_TEXTURE_STRUCT& made : view->renderTextures) {
        if (context && made.context == context) {
            GLuint texture = made.texture;
            glDeleteTextures(1, &texture);
        } else {
            logMsg(PX_LOG_WARNING, "pxViewFree: render texture %u belongs to another GL context and is left there\n",
                   made.texture);
        }
    }
    view->renderTextures.clear();
    view->texture = 0;
    view->textureContext = nullptr;
}

} // extern "C"
