/*
 * Owns the single GL handler and its program table. The constructor starts GLEW, limits debug
 * output to errors and reads the version strings, and it registers the standard programs only when
 * every shader entry point is loaded. activateShader records an id, and each uniform setter looks
 * that id up again through activeProgram, so values reach only the program last activated. Errors
 * are reported by draining glGetError, with clearError run first wherever one call's errors must
 * be told apart.
 */
#include "OpenGL/GlInternal.h"
#include "OpenGL/GlHandler.h"

#include <cctype>
#include <cstdio>

namespace ZOLT {
namespace OpenGL {

namespace {

// glGetString returns null when it fails; that becomes an empty text, whose version parses as 0.0.
std::string glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Reads the decimal digits from `from` up to the first non-digit or the end; with no digit there
// the value is 0.
int leadingNumber(const std::string& text, std::size_t from)
{
    int value = 0;
    for (std::size_t i = from; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value > 99999)
            break; // no real version gets here; keeps the sum from overflowing
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

struct Version {
    int major = 0;
    int minor = 0;
};

// The number at the start, and the one just after the first '.'.
Version splitVersion(const std::string& text)
{
    Version version;
    version.major = leadingNumber(text, 0);
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos)
        version.minor = leadingNumber(text, dot + 1);
    return version;
}

// Example: "4.6.0 Mesa" gives major 4 and minor 6 (the digits after the first dot), prints "GL
// version <4.6.0 Mesa> 4.6" and returns 406.
int printVersion(const char* label, const std::string& text)
{
    const Version version = splitVersion(text);
    std::printf("%s version <%s> %d.%d\n", label, text.c_str(), version.major, version.minor);
    return version.major * 100 + version.minor;
}

} // namespace

int parseGlVersion(const std::string& text)
{
    const Version version = splitVersion(text);
    return version.major * 100 + version.minor;
}

// Held in a function-local static, so the handler is deleted when statics are destroyed at exit.
struct GlHandler::Slot {
    GlHandler* handler = nullptr;
    ~Slot() { delete handler; }
};

GlHandler::Slot& GlHandler::slot()
{
    static Slot owner;
    return owner;
}

GlHandler* GlHandler::instance()
{
    Slot& owner = slot();
    if (!owner.handler)
        owner.handler = new GlHandler();
    return owner.handler;
}

void GlHandler::resetForTests()
{
    Slot& owner = slot();
    delete owner.handler;
    owner.handler = nullptr;
}

GlHandler::GlHandler()
{
    // A failed start is printed but does not stop construction; the entry-point checks below
    // decide what runs.
    const GLenum started = glewInit();
    if (started != GLEW_OK)
        std::printf("GlHandler::GlHandler Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(started)));

    if (glDebugMessageCallback) {
        glEnable(GL_DEBUG_OUTPUT);
        // The callback prints errors only: the driver is asked for nothing
        // else, as making the other messages can cost more than the draw
        // (a stippled line is reported piece by piece).
        if (glDebugMessageControl) {
            // First every message kind is switched off, then errors alone are switched back on; in
            // the other order the second call would undo the first.
            glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
            glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
        }
        // Installed even when glDebugMessageControl is null, which is why MessageCallback also
        // filters on the type.
        glDebugMessageCallback(MessageCallback, nullptr);
    }

    m_glVersion = glText(GL_VERSION);
    m_glSlVersion = glText(GL_SHADING_LANGUAGE_VERSION);

    // Building programs through missing entry points would crash: without
    // them nothing is registered and every draw finds no program. A GLEW that
    // loaded the GL functions and then failed on its window-system part
    // (an EGL context) still leaves them usable.
    m_ready = shaderEntryPointsLoaded();
    if (m_ready)
        initStandardShaders();
    else if (started == GLEW_OK)
        std::printf("GlHandler::GlHandler Error: %s\n", "no GLSL shader support");

    glVersion();
    glSlVersion();
}

GlHandler::~GlHandler() = default;

void GlHandler::registerProgram(unsigned int id, const ShaderProgram& program)
{
    m_programs[id] = program;
}

ShaderProgram* GlHandler::activeProgram()
{
    // find, not operator[]: a lookup must never create an empty program.
    const auto it = m_programs.find(m_activeId);
    return it == m_programs.end() ? nullptr : &it->second;
}

void GlHandler::activateShader(unsigned int id)
{
    // m_activeId starts at NoProgram, not 0, so the first activation of a registered id goes
    // through; an unknown id leaves both the bound program and the id unchanged.
    if (id == m_activeId)
        return;
    const auto it = m_programs.find(id);
    if (it == m_programs.end())
        return;
    m_activeId = id;
    it->second.use(true);
}

void GlHandler::deactivateShader()
{
    // Without m_ready glUseProgram may be a null entry point, so nothing is called; id 0 marks the
    // unbound state, so repeated calls make no GL call.
    if (m_activeId == 0 || !m_ready)
        return;
    m_activeId = 0;
    // Drops errors left by earlier calls, so the report below names only what glUseProgram raised.
    clearError();
    glUseProgram(0);
    reportGlErrors("glUseProgram", "void ZOLT::OpenGL::GlHandler::deactivateShader()");
}

unsigned int GlHandler::activeShaderHandle() const
{
    const auto it = m_programs.find(m_activeId);
    return it == m_programs.end() ? 0 : it->second.handle();
}

void GlHandler::setViewPort(ZOLT::Math::Vector2<float> size) { m_viewPort = size; }

ZOLT::Math::Vector2<float> GlHandler::viewPort() const { return m_viewPort; }

void GlHandler::activateViewPort() { setFloatVar("viewPort", m_viewPort.x(), m_viewPort.y()); }

void GlHandler::setFloatVar(std::string name, float x)
{
    // The active id is looked up at call time, and the value is dropped when no program is
    // registered under it.
    if (ShaderProgram* program = activeProgram())
        program->setFloatVar(std::move(name), x);
}

void GlHandler::setFloatVar(std::string name, float x, float y)
{
    if (ShaderProgram* program = activeProgram())
        program->setFloatVar(std::move(name), x, y);
}

void GlHandler::setFloatVar(std::string name, float x, float y, float z)
{
    if (ShaderProgram* program = activeProgram())
        program->setFloatVar(std::move(name), x, y, z);
}

void GlHandler::setFloatVar(std::string name, float x, float y, float z, float w)
{
    if (ShaderProgram* program = activeProgram())
        program->setFloatVar(std::move(name), x, y, z, w);
}

void GlHandler::setIntVar(std::string name, int value)
{
    if (ShaderProgram* program = activeProgram())
        program->setIntVar(std::move(name), value);
}

void GlHandler::setStippleVar(std::string name, int* pattern)
{
    if (ShaderProgram* program = activeProgram())
        program->setStippleVar(std::move(name), pattern);
}

int GlHandler::glVersion() { return printVersion("GL", m_glVersion); }

int GlHandler::glSlVersion() { return printVersion("GLSL", m_glSlVersion); }

void reportGlErrors(const char* call, const char* where)
{
    // Loops because each glGetError call returns and clears only one error flag; codes print in
    // decimal, so GL_INVALID_OPERATION shows as 1282.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        std::printf("Error <%s> <%s> %d\n", call, where, static_cast<int>(error));
}

void GlHandler::checkError(const std::string& call, const std::string& where)
{
    reportGlErrors(call.c_str(), where.c_str());
}

void GlHandler::clearError()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace OpenGL
} // namespace ZOLT

void MessageCallback(unsigned int source, unsigned int type, unsigned int id, unsigned int severity, int length,
                     const char* message, const void* userParam)
{
    // Checked here too because without glDebugMessageControl every message type reaches the
    // callback; source, id, length and userParam are unused.
    if (type != GL_DEBUG_TYPE_ERROR)
        return;
    std::fprintf(stderr, "GL CALLBACK: %s type = 0x%x, severity = 0x%x, message = %s\n", "** GL ERROR **", type,
                 severity, message ? message : "");
}
