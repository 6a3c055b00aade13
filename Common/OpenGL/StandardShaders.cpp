/*
 * Builds the fixed set of standard GLSL programs from the embedded sources and registers each with
 * GlHandler under its numeric id. Each table row names up to three stages and up to three
 * attribute bindings. For each row, initStandardShaders compiles the stages present, attaches
 * them, binds the attribute locations, links and registers the program. Shader and ShaderProgram
 * never delete their GL objects, so the stages and program stay alive after the local wrappers go
 * out of scope.
 */
#include "OpenGL/GlHandler.h"
#include "OpenGL/Shader.h"
#include "OpenGL/ShaderSources.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {

namespace {

struct Source {
    const unsigned char* bytes;
    unsigned int length;
};

struct Attribute {
    int location;
    const char* name;
};

struct Program {
    unsigned int id;
    Source vertex;
    Source fragment;
    Source geometry; // bytes null: no geometry stage
    Attribute attributes[3]; // name null: unused slot
};

#define SOURCE(name) Source{name, name##_len}
const Source kNoStage{nullptr, 0};

const Attribute kVertex{0, "vertex"};
const Attribute kVertexUV{2, "vertexUV"};
const Attribute kNormals{3, "normals"};
const Attribute kColor{4, "color"};
// Rows below that list fewer than three of these get their remaining slots value-initialised, so
// the name is null and the loop skips them.
const Attribute kPosition{5, "position"};

// In the order they are built.
const Program kStandardPrograms[] = {
    {1, SOURCE(ShaderPrimitive_vert), SOURCE(ShaderPrimitive_frag), kNoStage, {kVertex, kColor}},
    {11, SOURCE(ShaderPrimitiveColor_vert), SOURCE(ShaderPolygon_frag), kNoStage, {kVertex}},
    {2, SOURCE(ShaderPrimitiveColor_vert), SOURCE(ShaderPrimitiveColor_frag), kNoStage, {kVertex}},
    {3, SOURCE(ShaderTexture_vert), SOURCE(ShaderTexture_frag), kNoStage, {kVertex, kVertexUV}},
    {4, SOURCE(ShaderTextureTerrain_vert), SOURCE(ShaderTextureTerrain_frag), kNoStage,
     {kVertex, kVertexUV, kNormals}},
    {7, SOURCE(ShaderVectorFont_vert), SOURCE(ShaderVectorFont_frag), kNoStage, {kVertex}},
    {5, SOURCE(ShaderTextureFont_vert), SOURCE(ShaderTextureFont_frag), kNoStage, {kVertex, kVertexUV}},
    {6, SOURCE(ShaderTextureFontSdf_vert), SOURCE(ShaderTextureFontSdf_frag), kNoStage, {kVertex, kVertexUV}},
    {8, SOURCE(ShaderLine_vert), SOURCE(ShaderLine_frag), SOURCE(ShaderLine_geom), {kVertex, kPosition}},
    {9, SOURCE(ShaderLine_vert), SOURCE(ShaderLine_frag), SOURCE(ShaderLineAdjacency_geom), {kVertex, kPosition}},
    {10, SOURCE(ShaderLineColor_vert), SOURCE(ShaderLine_frag), SOURCE(ShaderLineAdjacency_geom),
     {kVertex, kColor, kPosition}},
};

#undef SOURCE

// Compile results are not acted on: a failing stage prints its log and the
// program is registered all the same.
void addStage(std::vector<Shader>& stages, Shader::TShaderType type, const Source& source)
{
    if (!source.bytes)
        return;
    // When the vector reallocates it copies earlier Shaders. These carry only the GL name, so
    // their compiled objects are unaffected.
    stages.emplace_back(type);
    stages.back().loadSource(source.bytes, source.length);
    stages.back().compile();
}

} // namespace

void GlHandler::initStandardShaders()
{
    // Ids are registry keys, not build order; for example, 11 is built second.
    for (const Program& row : kStandardPrograms) {
        std::vector<Shader> stages;
        addStage(stages, Shader::Vertex, row.vertex);
        addStage(stages, Shader::Fragment, row.fragment);
        addStage(stages, Shader::Geometry, row.geometry);
        ShaderProgram program;
        for (Shader& stage : stages)
            program.attachShader(stage);
        // Bindings must come before link(), because GL applies attribute locations only when it
        // links.
        for (const Attribute& attribute : row.attributes)
            if (attribute.name)
                program.bindLocation(attribute.location, attribute.name);
        program.link();
        // The program is registered whether or not it linked; a failed link has only printed its
        // log.
        registerProgram(row.id, program);
    }
}

} // namespace OpenGL
} // namespace ZOLT
