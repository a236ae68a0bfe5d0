#version 330 core
// Border lines of constant width on screen. Each point of a line is stored
// twice with the same position: side vector +n, v = +1 and -n, v = -1, where n
// is tangent to the sphere and perpendicular to the line; u is the distance
// along the line in km. The vertex is moved sideways on screen by half the
// line width in the direction into which its side vector projects.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;   // side vector
layout(location = 2) in vec2 a_uv;       // (km along the line, side)

uniform mat4 u_model_view_projection;
uniform vec2 u_viewport_size;
uniform float u_pixel_scale;
uniform vec3 u_camera_position_local;
uniform float line_width_px = 1.0;

out float v_edge_px;    // signed distance from the centre line, in pixels
out float v_half_px;    // half the line width, in pixels
out float v_km;
out float v_horizon;    // > 0 on the side of the globe facing the camera

const float LIFT = 1.0005;

void main() {
    v_horizon = dot(normalize(a_position), u_camera_position_local) - 1.0;
    v_km = a_uv.x;
    v_half_px = 0.5 * line_width_px * u_pixel_scale;
    // Half a pixel more for the soft edge: the fragment shader's coverage falls
    // to zero there, so a wider ribbon would only shade fragments it discards.
    float half_total = v_half_px + 0.5;
    v_edge_px = a_uv.y * half_total;
    if (v_horizon < -0.1) {
        // Far behind the horizon: outside the clip volume, so the triangle is dropped early.
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        return;
    }
    vec3 p = a_position * LIFT;
    // A small pull towards the camera keeps the line above the surface in the depth test.
    p += (u_camera_position_local - p) * 0.0015;
    vec4 clip = u_model_view_projection * vec4(p, 1.0);
    vec4 clip_side = clip + u_model_view_projection * vec4(a_normal * 0.002, 0.0);
    vec2 half_vp = 0.5 * u_viewport_size;
    vec2 s0 = clip.xy / max(clip.w, 1e-6) * half_vp;
    vec2 s1 = clip_side.xy / max(clip_side.w, 1e-6) * half_vp;
    vec2 dir = s1 - s0;
    dir = length(dir) > 1e-6 ? normalize(dir) : vec2(0.0, 1.0);
    clip.xy += dir * half_total / half_vp * clip.w;
    gl_Position = clip;
}
