#pragma once
#include "Math/Vector.h"
#include "OpenGL/ShaderProgram.h"

#include <map>
#include <string>

namespace ZOLT {
namespace OpenGL {

// The centre of the GL layer: starts GLEW and GL debug output, builds the
// standard programs (ids 1 to 11) in the context current at the first
// instance() call, activates them by id and forwards uniform setters by name
// to the active one. Every context that draws through it must share objects
// with that first one. GL thread only.
//
// Standard program ids: 1 per-vertex colour, 2 uniform colour, 3 texture,
// 4 shaded terrain, 5 texture font, 6 distance-field font, 7 stroke font,
// 8 to 10 geometry-shader lines, 11 uniform colour with a window stipple.
// Attribute locations: vertex 0, vertexUV 2, normals 3, color 4, position 5.
class GlHandler
{
public:
    enum : unsigned int { NoProgram = 999999 };

    // The single handler; made on the first call, which needs a current context.
    static GlHandler* instance();

    GlHandler(const GlHandler&) = delete;
    GlHandler& operator=(const GlHandler&) = delete;

    // Binds the program of `id` unless it is active already; an id nobody
    // registered is ignored.
    void activateShader(unsigned int id);
    // Unbinds the program (glUseProgram(0)) unless nothing is active.
    void deactivateShader();
    // GL name of the active program; 0 when no registered program is active.
    unsigned int activeShaderHandle() const;

    void setViewPort(ZOLT::Math::Vector2<float> size);
    ZOLT::Math::Vector2<float> viewPort() const;
    // Sends the viewport as "viewPort" to the active program.
    void activateViewPort();

    // Uniform setters for the active program; without one they do nothing.
    void setFloatVar(std::string name, float x);
    void setFloatVar(std::string name, float x, float y);
    void setFloatVar(std::string name, float x, float y, float z);
    void setFloatVar(std::string name, float x, float y, float z, float w);
    void setIntVar(std::string name, int value);
    void setStippleVar(std::string name, int* pattern);

    // Print the version line and return major * 100 + minor.
    int glVersion();
    int glSlVersion();

    // Drains glGetError, printing "Error <call> <where> <code>" for each one.
    static void checkError(const std::string& call, const std::string& where);
    // Drains glGetError silently.
    static void clearError();

    // Tests only: drops the handler, so that the next instance() builds a
    // new one in the context current then, as in a new process. Test
    // programs run many cases in one process, each with a context of its
    // own; the program keeps its first handler and never calls this.
    static void resetForTests();

private:
    GlHandler();
    ~GlHandler();

    struct Slot;  // owns the handler; empty before the first instance() call
    static Slot& slot();

    void initStandardShaders();
    void registerProgram(unsigned int id, const ShaderProgram& program);
    // The program registered under the active id, or null.
    ShaderProgram* activeProgram();

    std::map<unsigned int, ShaderProgram> m_programs;
    unsigned int m_activeId = NoProgram;
    std::string m_glVersion;
    std::string m_glSlVersion;
    ZOLT::Math::Vector2<float> m_viewPort;
    // False when GLEW did not start or shaders are not offered: then nothing
    // is registered and the handler makes no shader calls.
    bool m_ready = false;
};

// major * 100 + minor of a GL or GLSL version text ("4.6.0 Mesa" gives 406);
// digits missing give 0.
int parseGlVersion(const std::string& text);

} // namespace OpenGL
} // namespace ZOLT

// The GL debug-output callback: prints GL errors to standard error, drops
// every other kind of message.
void MessageCallback(unsigned int source, unsigned int type, unsigned int id, unsigned int severity,
                     int length, const char* message, const void* userParam);
