#version 330 core
// Plain colour out: per-vertex, uniform and stroke-font colours alike.
in vec4 fragmentColor;

layout(location = 0) out vec4 outColor;

void main()
{
    outColor = fragmentColor;
}
