#version 330 core
// Fill with an optional 32 x 32 stipple fixed to the window: bit (x mod 32)
// of stipplePattern[y mod 32] keeps the fragment. Only stippleUse == 1 turns
// it on.
in vec4 fragmentColor;

uniform int stippleUse;
uniform int stipplePattern[32];

layout(location = 0) out vec4 outColor;

void main()
{
    if (stippleUse == 1) {
        ivec2 window = ivec2(floor(gl_FragCoord.xy));
        int col = window.x & 31;
        int row = window.y & 31;
        if (((uint(stipplePattern[row]) >> uint(col)) & 1u) == 0u)
            discard;
    }
    outColor = fragmentColor;
}
