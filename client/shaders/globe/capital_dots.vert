#version 330 core
// Camera-facing quads of constant size on screen, one per instance, centred
// on the instance's position (the translation of its transform).
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in mat4 a_instance_transform;
layout(location = 8) in vec4 a_instance_color;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec2 u_viewport_size;
uniform float u_pixel_scale;
uniform float size_px = 9.0;

out vec2 v_uv;
out vec4 v_color;

void main() {
    vec4 clip = u_projection * u_view * u_model * vec4(a_instance_transform[3].xyz, 1.0);
    clip.xy += a_position.xy * size_px * u_pixel_scale / u_viewport_size * 2.0 * clip.w;
    gl_Position = clip;
    v_uv = a_uv;
    v_color = a_instance_color;
}
