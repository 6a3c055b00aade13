#version 330 core
// Wide lines in one colour; position is the distance along the polyline in
// window pixels, for the stipple.
in vec4 vertex;
in float position;

uniform mat4 mvp;
uniform vec4 color;

out vec4 fragmentColor;
out float positionV;

void main()
{
    gl_Position = mvp * vertex;
    fragmentColor = color;
    positionV = position;
}
