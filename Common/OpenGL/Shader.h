#pragma once
#include <string>

namespace ZOLT {
namespace OpenGL {

// One GLSL stage. A thin value: it wraps the GL shader name and never deletes
// it, so the object lives as long as the GL context does.
class Shader
{
public:
    enum TShaderType { Vertex = 0, Fragment = 1, Geometry = 2 };

    // Creates the GL shader object; an unknown type creates none (handle 0).
    explicit Shader(TShaderType type);
    ~Shader();

    unsigned int handle() const;

    // Hands `length` bytes (no NUL needed) to GL as the source. True unless
    // there is no shader object to hand it to.
    bool loadSource(const unsigned char* bytes, unsigned int length);
    // Reads a text file line by line (each line gets its "\n", the last one
    // too) and hands it to GL; false, with no GL call, when it is no regular
    // file, cannot be read or is larger than a megabyte (with a line).
    bool loadSource(std::string fileName);
    // Compiles; false (with the info log printed) when it did not compile.
    bool compile();
    // True when the last compile succeeded; otherwise prints the log.
    bool checkError();
    // Prints the info log when there is one.
    void info();

private:
    bool setSource(const std::string& text);

    // The stage it was made for: part of the class's layout, read by none.
    [[maybe_unused]] TShaderType m_type;
    unsigned int m_name = 0;
};

} // namespace OpenGL
} // namespace ZOLT
