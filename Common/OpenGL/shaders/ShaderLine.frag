#version 330 core
// position runs 0 to 1 across the line, positionG along it in pixels.
in vec4 fragmentColorG;
in float position;
in float positionG;

uniform int antialias;
uniform int lineStipple;

layout(location = 0) out vec4 outColor;

void main()
{
    if (lineStipple != 0) {
        int bit = int(positionG) & 31;
        if (((uint(lineStipple) >> uint(bit)) & 1u) == 0u)
            discard;
    }
    float alpha = 1.0;
    if (antialias != 0) {
        if (position < 0.3)
            alpha = smoothstep(0.0, 0.3, position);
        else if (position > 0.7)
            alpha = 1.0 - smoothstep(0.7, 1.0, position);
    }
    outColor = vec4(fragmentColorG.rgb, fragmentColorG.a * alpha);
}
