#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model_view_projection;
out vec3 v_local;
out vec2 v_uv;
void main() {
    v_local = a_position;
    v_uv = a_uv;
    gl_Position = u_model_view_projection * vec4(a_position, 1.0);
}
