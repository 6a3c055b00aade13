/*
 * Wraps one GL program name. The constructor creates the program once the shader entry points are
 * loaded; callers then attach stages, bind attribute locations, link, and bind the program with
 * use(true) before setting uniforms. Every GL call except the info-log read runs through glStep,
 * which clears pending GL errors first, so the report after the call names only what that call
 * raised. A name of 0, whether the entry points were missing or creation failed, makes each method
 * do nothing and return false where it returns a value.
 */
#include "OpenGL/GlInternal.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/Shader.h"
#include "OpenGL/ShaderProgram.h"

#include <cstdio>
#include <vector>

namespace ZOLT {
namespace OpenGL {

namespace {

// Runs one GL step between a silent drain and a report of what it raised.
template <typename Step>
void glStep(const char* call, const char* where, Step step)
{
    GlHandler::clearError();
    step();
    reportGlErrors(call, where);
}

} // namespace

ShaderProgram::ShaderProgram()
{
    if (!shaderEntryPointsLoaded())
        return;
    // glCreateProgram also gives 0 when it fails, and the other methods treat that the same as
    // missing entry points.
    glStep("glCreateProgram", "ZOLT::OpenGL::ShaderProgram::ShaderProgram()", [&] { m_name = glCreateProgram(); });
}

// The GL program outlives every copy on purpose (see the header).
ShaderProgram::~ShaderProgram() = default;

bool ShaderProgram::attachShader(Shader& shader)
{
    if (m_name == 0)
        return false;
    // True only means a program existed to attach to. A GL error from the attach, such as a stage
    // handle of 0, is printed by the step and is not returned.
    glStep("glAttachShader", "bool ZOLT::OpenGL::ShaderProgram::attachShader(ZOLT::OpenGL::Shader&)",
           [&] { glAttachShader(m_name, shader.handle()); });
    return true;
}

bool ShaderProgram::detachShader(Shader& shader)
{
    if (m_name == 0)
        return false;
    glStep("glDetachShader", "bool ZOLT::OpenGL::ShaderProgram::detachShader(ZOLT::OpenGL::Shader&)",
           [&] { glDetachShader(m_name, shader.handle()); });
    return true;
}

void ShaderProgram::bindLocation(int index, const std::string& attributeName)
{
    if (m_name == 0)
        return;
    glStep("glBindAttribLocation", "void ZOLT::OpenGL::ShaderProgram::bindLocation(int, const std::string&)",
           [&] { glBindAttribLocation(m_name, static_cast<GLuint>(index), attributeName.c_str()); });
}

bool ShaderProgram::link()
{
    if (m_name == 0)
        return false;
    glStep("glLinkProgram", "bool ZOLT::OpenGL::ShaderProgram::link()", [&] { glLinkProgram(m_name); });
    // The result is the link status read back, so false means the program cannot be used and its
    // log has already been printed.
    return checkError();
}

bool ShaderProgram::checkError()
{
    if (m_name == 0)
        return false;
    GLint linked = GL_FALSE;
    // If the query itself fails, linked keeps its GL_FALSE start and the program counts as not
    // linked.
    glStep("glGetProgramiv", "bool ZOLT::OpenGL::ShaderProgram::checkError()",
           [&] { glGetProgramiv(m_name, GL_LINK_STATUS, &linked); });
    if (linked == GL_TRUE)
        return true;
    info();
    return false;
}

void ShaderProgram::info()
{
    if (m_name == 0)
        return;
    GLint length = 0;
    glStep("glGetProgramiv", "void ZOLT::OpenGL::ShaderProgram::info()",
           [&] { glGetProgramiv(m_name, GL_INFO_LOG_LENGTH, &length); });
    if (length <= 0)
        return;
    // The extra zeroed element keeps a NUL at the end for puts whatever GL writes; for example, a
    // length of 40 gives a 41-char buffer.
    std::vector<GLchar> log(static_cast<std::size_t>(length) + 1, '\0');
    // This call is outside glStep, so an error it raises stays pending until the next step clears
    // it silently.
    glGetProgramInfoLog(m_name, length, nullptr, log.data());
    std::puts(log.data());
}

bool ShaderProgram::use(bool on)
{
    // Unbinding needs no program of our own, only the entry point.
    if (on ? m_name == 0 : !glUseProgram)
        return false;
    // Passing 0 unbinds whichever program is current, not only this one.
    glStep("glUseProgram", "bool ZOLT::OpenGL::ShaderProgram::use(bool)", [&] { glUseProgram(on ? m_name : 0); });
    return true;
}

void ShaderProgram::setFloatVar(std::string uniform, float x)
{
    if (m_name == 0)
        return;
    // The location lookup runs inside the step and is repeated on each call, so an error it raises
    // is reported under glUniform1f.
    glStep("glUniform1f", "void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float)",
           [&] { glUniform1f(glGetUniformLocation(m_name, uniform.c_str()), x); });
}

void ShaderProgram::setFloatVar(std::string uniform, float x, float y)
{
    if (m_name == 0)
        return;
    glStep("glUniform2f", "void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float, float)",
           [&] { glUniform2f(glGetUniformLocation(m_name, uniform.c_str()), x, y); });
}

void ShaderProgram::setFloatVar(std::string uniform, float x, float y, float z)
{
    if (m_name == 0)
        return;
    glStep("glUniform3f", "void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float, float, float)",
           [&] { glUniform3f(glGetUniformLocation(m_name, uniform.c_str()), x, y, z); });
}

void ShaderProgram::setFloatVar(std::string uniform, float x, float y, float z, float w)
{
    if (m_name == 0)
        return;
    glStep("glUniform4f", "void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float, float, float, float)",
           [&] { glUniform4f(glGetUniformLocation(m_name, uniform.c_str()), x, y, z, w); });
}

void ShaderProgram::setIntVar(std::string uniform, int value)
{
    if (m_name == 0)
        return;
    glStep("glUniform1i", "void ZOLT::OpenGL::ShaderProgram::setIntVar(std::string, int)",
           [&] { glUniform1i(glGetUniformLocation(m_name, uniform.c_str()), value); });
}

void ShaderProgram::setStippleVar(std::string uniform, int* pattern)
{
    if (m_name == 0)
        return;
    // Exactly 32 ints are read from pattern, one for each element of the uniform array starting at
    // the looked-up location.
    glStep("glUniform1iv", "void ZOLT::OpenGL::ShaderProgram::setStippleVar(std::string, int*)",
           [&] { glUniform1iv(glGetUniformLocation(m_name, uniform.c_str()), 32, pattern); });
}

} // namespace OpenGL
} // namespace ZOLT
