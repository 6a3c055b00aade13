#version 330 core
// One glyph quad (atlas or distance field), placed by offset so the matrix
// stays as it is.
in vec4 vertex;
in vec2 vertexUV;

uniform mat4 mvp;
uniform vec4 color;
uniform vec3 offset;

out vec2 UV;
out vec4 fragmentColor;

void main()
{
    gl_Position = mvp * vec4(vertex.xyz + offset, vertex.w);
    UV = vertexUV;
    fragmentColor = color;
}
