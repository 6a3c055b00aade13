#pragma once
// Internal to the GL layer's sources. Include it before any other GL header.
#include <GL/glew.h>

namespace ZOLT {
namespace OpenGL {

// GLEW leaves an entry point null when the driver lacks it or when GLEW did
// not start; calling through one would crash. These are the ones the shader
// wrappers and the matrix stack call.
inline bool shaderEntryPointsLoaded()
{
    return glCreateShader && glShaderSource && glCompileShader && glGetShaderiv && glGetShaderInfoLog
        && glCreateProgram && glAttachShader && glDetachShader && glBindAttribLocation && glLinkProgram
        && glGetProgramiv && glGetProgramInfoLog && glUseProgram && glGetUniformLocation && glUniform1f
        && glUniform2f && glUniform3f && glUniform4f && glUniform1i && glUniform1iv && glUniformMatrix4fv;
}

// Makes sure the GL handler exists in the current context (it starts GLEW)
// and that the buffer, vertex-array, texture and shader entry points the
// drawing classes call were loaded. Without them (GLEW did not start) a
// class draws nothing: nothing may be called through GLEW then.
bool glObjectsReady();

// GlHandler::checkError without building strings: the layer's own steps pass
// literals, and every uniform set goes through here.
void reportGlErrors(const char* call, const char* where);

} // namespace OpenGL
} // namespace ZOLT
