#include "OpenGL/GlInternal.h"
#include "OpenGL/Shader.h"

#include "FileSystem/RegularFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace ZOLT {
namespace OpenGL {

namespace {

// The standard programs' stages are under 2 KiB each: a source of a
// megabyte is no shader, and GL would copy it whole again.
constexpr std::uint64_t kMaxSourceBytes = 1024 * 1024;

} // namespace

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
    // Only a regular file: a FIFO would block the open.
    std::string text;
    const FileSystem::WholeFile read = FileSystem::readRegularFile(fileName, kMaxSourceBytes, text);
    if (read == FileSystem::WholeFile::TooLarge)
        std::printf("Shader::loadSource <%s> is larger than %llu bytes\n", fileName.c_str(),
                    static_cast<unsigned long long>(kMaxSourceBytes));
    if (read != FileSystem::WholeFile::Read)
        return false;
    // Line by line, each line with its "\n": the last one gets one too.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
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
