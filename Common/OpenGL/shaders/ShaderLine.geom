#version 330 core
// One segment widened to a band lineWidth pixels wide. The work is done in
// clip space scaled by the viewport, where one unit is half a pixel; meant
// for projections with w = 1. The stipple restarts on every segment.
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

in vec4 fragmentColor[];

uniform float lineWidth;
uniform vec2 viewPort;

out vec4 fragmentColorG;
out float position;
out float positionG;

vec3 scaled(vec4 clip)
{
    return vec3(clip.xy * viewPort, clip.z);
}

void emit(vec3 p, vec4 colour, float across, float along)
{
    gl_Position = vec4(p.xy / viewPort, p.z, 1.0);
    fragmentColorG = colour;
    position = across;
    positionG = along;
    EmitVertex();
}

void main()
{
    vec3 p0 = scaled(gl_in[0].gl_Position);
    vec3 p1 = scaled(gl_in[1].gl_Position);
    vec3 v = p1 - p0;
    float l = 0.5 * length(v);
    vec3 n = normalize(vec3(-v.y, v.x, v.z)) * lineWidth;

    emit(p0 + n, fragmentColor[0], 0.0, 0.0);
    emit(p0 - n, fragmentColor[0], 1.0, 0.0);
    emit(p1 + n, fragmentColor[1], 0.0, l);
    emit(p1 - n, fragmentColor[1], 1.0, l);
    EndPrimitive();
}
