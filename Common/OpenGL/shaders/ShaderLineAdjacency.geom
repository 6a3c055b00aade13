#version 330 core
// The segment p1-p2 of a line with adjacency widened to a band lineWidth
// pixels wide, with an extra pair at each end that fills the joint with the
// neighbouring segment. The stipple follows the distance along the whole
// polyline. Scaled clip space as for the plain line.
layout(lines_adjacency) in;
layout(triangle_strip, max_vertices = 8) out;

in vec4 fragmentColor[];
in float positionV[];

uniform float lineWidth;
uniform float lfactor;
uniform vec2 viewPort;

out vec4 fragmentColorG;
out float position;
out float positionG;

vec3 scaled(vec4 clip)
{
    return vec3(clip.xy * viewPort, clip.z);
}

vec3 normalOf(vec3 from, vec3 to)
{
    vec3 v = to - from;
    return normalize(vec3(-v.y, v.x, v.z)) * lineWidth;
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
    vec3 p2 = scaled(gl_in[2].gl_Position);
    vec3 p3 = scaled(gl_in[3].gl_Position);
    vec3 a = normalOf(p0, p1);
    vec3 b = normalOf(p1, p2);
    vec3 c = normalOf(p2, p3);

    emit(p1 + a, fragmentColor[0], 0.0, positionV[1]);
    emit(p1 - a, fragmentColor[0], 1.0, positionV[1]);
    emit(p1 + b, fragmentColor[1], 0.0, positionV[1]);
    emit(p1 - b, fragmentColor[1], 1.0, positionV[1]);
    emit(p2 + b, fragmentColor[2], 0.0, positionV[2]);
    emit(p2 - b, fragmentColor[2], 1.0, positionV[2]);
    emit(p2 + c, fragmentColor[3], 0.0, positionV[2]);
    emit(p2 - c, fragmentColor[3], 1.0, positionV[2]);
    EndPrimitive();
}
