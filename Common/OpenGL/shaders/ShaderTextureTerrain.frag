#version 330 core
// Texture0: map image. Texture1: normal (xyz, scaled to 0..1) and height (w).
// Texture2: colour ramp over the height.
in vec2 UV;
in vec4 fragmentColor;

uniform vec3 lightDirection;
uniform int shadingOn;
uniform float terrainShadingFactor;
uniform float terrainContrast;
uniform float terrainBrightness;
uniform float tlvTerrain;
uniform sampler2D Texture0;
uniform sampler2D Texture1;
uniform sampler1D Texture2;

layout(location = 0) out vec4 outColor;

void main()
{
    vec4 surface = texture(Texture1, UV);
    vec3 normal = normalize((surface.xyz - 0.5) * 2.0);
    vec3 ramp = texture(Texture2, surface.w).rgb;

    float shade = 1.0;
    if (shadingOn != 0)
        shade = max(dot(normalize(-lightDirection), normal), 0.0);
    float brightness = (1.0 - terrainShadingFactor) + shade * terrainShadingFactor;

    vec4 mapColour = texture(Texture0, UV) * vec4(fragmentColor.rgb * brightness, fragmentColor.a);
    vec4 terrainColour = vec4(ramp * brightness, 1.0);
    vec4 colour = mapColour * tlvTerrain + terrainColour * (1.0 - tlvTerrain);

    colour.rgb = (terrainContrast * (colour.rgb - 0.5) + 0.5) * terrainBrightness;
    outColor = colour;
}
