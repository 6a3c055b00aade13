#version 330 core
in vec2 UV;
in vec4 fragmentColor;

uniform sampler2D myTextureSampler;

layout(location = 0) out vec4 outColor;

void main()
{
    outColor = texture(myTextureSampler, UV) * fragmentColor;
}
