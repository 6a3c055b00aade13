#pragma once
#include <string>

namespace ZOLT {
namespace OpenGL {

class Shader;

// One GL program. A thin value: copies name the same GL program, and nothing
// deletes it (the GL context owns it), so every copy stays valid.
//
// The uniform setters look the location up by name in this program but set
// it on the program current in GL: call them while this program is in use.
// A name the program does not declare sets nothing and reports nothing.
class ShaderProgram
{
public:
    ShaderProgram();
    ~ShaderProgram();

    unsigned int handle() const { return m_name; }

    bool attachShader(Shader& shader);
    bool detachShader(Shader& shader);
    // Takes effect at the next link().
    void bindLocation(int index, const std::string& attributeName);
    // Links; false (with the info log printed) when it did not link.
    bool link();
    // True when the last link succeeded; otherwise prints the log.
    bool checkError();
    // Prints the info log when there is one.
    void info();
    // Binds this program, or with false unbinds whatever program is current.
    bool use(bool on);

    void setFloatVar(std::string uniform, float x);
    void setFloatVar(std::string uniform, float x, float y);
    void setFloatVar(std::string uniform, float x, float y, float z);
    void setFloatVar(std::string uniform, float x, float y, float z, float w);
    void setIntVar(std::string uniform, int value);
    // Sets 32 ints from `pattern` (a 32 x 32 stipple, one row per int).
    void setStippleVar(std::string uniform, int* pattern);

private:
    unsigned int m_name = 0;
};

} // namespace OpenGL
} // namespace ZOLT
