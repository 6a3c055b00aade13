#version 330 core
// The glyph atlas gives coverage in its alpha channel only.
in vec2 UV;
in vec4 fragmentColor;

uniform sampler2D myTextureSampler;

layout(location = 0) out vec4 outColor;

void main()
{
    outColor = vec4(fragmentColor.rgb, fragmentColor.a * texture(myTextureSampler, UV).a);
}
