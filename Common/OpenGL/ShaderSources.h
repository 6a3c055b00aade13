#pragma once
// The GLSL sources of the standard programs, embedded at build time from
// shaders/ (see CMakeLists.txt for which file backs which name). Each is the
// file's bytes without a terminating NUL; the _len value is its size.

namespace ZOLT {
namespace OpenGL {

#define ZOLT_SHADER_SOURCE(name) \
    extern const unsigned char name[]; \
    extern const unsigned int name##_len;

ZOLT_SHADER_SOURCE(ShaderPrimitive_vert)
ZOLT_SHADER_SOURCE(ShaderPrimitive_frag)
ZOLT_SHADER_SOURCE(ShaderPrimitiveColor_vert)
ZOLT_SHADER_SOURCE(ShaderPrimitiveColor_frag)
ZOLT_SHADER_SOURCE(ShaderPolygon_frag)
ZOLT_SHADER_SOURCE(ShaderTexture_vert)
ZOLT_SHADER_SOURCE(ShaderTexture_frag)
ZOLT_SHADER_SOURCE(ShaderTextureTerrain_vert)
ZOLT_SHADER_SOURCE(ShaderTextureTerrain_frag)
ZOLT_SHADER_SOURCE(ShaderTextureFont_vert)
ZOLT_SHADER_SOURCE(ShaderTextureFont_frag)
ZOLT_SHADER_SOURCE(ShaderTextureFontSdf_vert)
ZOLT_SHADER_SOURCE(ShaderTextureFontSdf_frag)
ZOLT_SHADER_SOURCE(ShaderVectorFont_vert)
ZOLT_SHADER_SOURCE(ShaderVectorFont_frag)
ZOLT_SHADER_SOURCE(ShaderLine_vert)
ZOLT_SHADER_SOURCE(ShaderLineColor_vert)
ZOLT_SHADER_SOURCE(ShaderLine_frag)
ZOLT_SHADER_SOURCE(ShaderLine_geom)
ZOLT_SHADER_SOURCE(ShaderLineAdjacency_geom)

#undef ZOLT_SHADER_SOURCE

} // namespace OpenGL
} // namespace ZOLT
