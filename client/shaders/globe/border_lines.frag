#version 330 core
in float v_edge_px;
in float v_half_px;
in float v_km;
in float v_horizon;

uniform vec4 line_color = vec4(1.0);
uniform float dash_km = 0.0;
uniform float opacity = 1.0;

out vec4 frag_color;

void main() {
    // Behind the globe's horizon the line is hidden by the Earth.
    if (v_horizon < 0.0) discard;
    if (dash_km > 0.0 && fract(v_km / (2.0 * dash_km)) >= 0.5) discard;
    float coverage = clamp(v_half_px + 0.5 - abs(v_edge_px), 0.0, 1.0);
    float a = line_color.a * opacity * coverage;
    if (a <= 0.002) discard;
    frag_color = vec4(line_color.rgb, a);
}
