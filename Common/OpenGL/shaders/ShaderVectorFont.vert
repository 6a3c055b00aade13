#version 330 core
// Stroke-font glyphs, placed by offset so the matrix stays as it is.
in vec4 vertex;

uniform mat4 mvp;
uniform vec4 color;
uniform vec3 offset;

out vec4 fragmentColor;

void main()
{
    gl_Position = mvp * vec4(vertex.xyz + offset, vertex.w);
    fragmentColor = color;
}
