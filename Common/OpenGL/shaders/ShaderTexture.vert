#version 330 core
// Textured geometry with a tint; also the map-over-terrain program, whose
// normals come from a texture (the normals attribute bound for it is not read).
in vec4 vertex;
in vec2 vertexUV;

uniform mat4 mvp;
uniform vec4 color;

out vec2 UV;
out vec4 fragmentColor;

void main()
{
    gl_Position = mvp * vertex;
    UV = vertexUV;
    fragmentColor = color;
}
