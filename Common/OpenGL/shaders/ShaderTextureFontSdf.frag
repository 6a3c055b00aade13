#version 330 core
// Distance-field glyphs: the alpha channel holds the distance, 0.5 at the
// edge. An outline grows the glyph by outlineWidth and paints the band
// between the grown contour and the edge in outlineColor.
in vec2 UV;
in vec4 fragmentColor;

uniform vec4 outlineColor;
uniform float outlineWidth;
uniform sampler2D Texture0;

layout(location = 0) out vec4 outColor;

void main()
{
    float d = texture(Texture0, UV).a;
    // Where the field is flat the edges of smoothstep would meet, which GLSL
    // leaves undefined; a tiny width keeps it a clean step there.
    float w = max(fwidth(d), 1.0e-6);
    float coverage = smoothstep(0.5 - outlineWidth - w, 0.5 - outlineWidth + w, d);
    float border = smoothstep(0.5 - w, 0.5 + w, d);
    vec4 base = outlineWidth > 0.001 ? mix(outlineColor, fragmentColor, border) : fragmentColor;
    outColor = vec4(base.rgb, base.a * coverage);
}
