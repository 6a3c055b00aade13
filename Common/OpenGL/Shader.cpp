#include "OpenGL/GlInternal.h"
#include "OpenGL/Shader.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace ZOLT {
namespace OpenGL {

Shader::Shader(TShaderType type)
    : m_type(type)
{
    if (!shaderEntryPointsLoaded())
        return;
    switch (type) {
    case Vertex: m_name = glCreateShader(GL_VERTEX_SHADER); break;
    case Fragment: m_name = glCreateShader(GL_FRAGMENT_SHADER); break;
    case Geometry: m_name = glCreateShader(GL_GEOMETRY_SHADER); break;
    }
}

// The GL object outlives the wrapper on purpose (see the header).
Shader::~Shader() = default;

unsigned int Shader::handle() const { return m_name; }

bool Shader::setSource(const std::string& text)
{
    if (m_name == 0)
        return false;
    const GLchar* source = text.c_str();
    glShaderSource(m_name, 1, &source, nullptr);
    return true;
}

bool Shader::loadSource(const unsigned char* bytes, unsigned int length)
{
    return setSource(std::string(reinterpret_cast<const char*>(bytes), length));
}

bool Shader::loadSource(std::string fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    std::string text;
    std::string line;
    while (std::getline(file, line)) {
        text += line;
        text += '\n';
    }
    return setSource(text);
}

bool Shader::compile()
{
    if (m_name == 0)
        return false;
    glCompileShader(m_name);
    return checkError();
}

bool Shader::checkError()
{
    if (m_name == 0)
        return false;
    GLint compiled = GL_FALSE;
    glGetShaderiv(m_name, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return true;
    info();
    return false;
}

void Shader::info()
{
    if (m_name == 0)
        return;
    GLint length = 0;
    glGetShaderiv(m_name, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<GLchar> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetShaderInfoLog(m_name, length, nullptr, log.data());
    std::puts(log.data());
}

} // namespace OpenGL
} // namespace ZOLT
