#version 330 core
// Wide lines with a colour per vertex; position as for the one-colour lines.
in vec4 vertex;
in vec4 color;
in float position;

uniform mat4 mvp;

out vec4 fragmentColor;
out float positionV;

void main()
{
    gl_Position = mvp * vertex;
    fragmentColor = color;
    positionV = position;
}
