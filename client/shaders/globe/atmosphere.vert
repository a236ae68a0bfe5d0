#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_local;
void main() {
    v_local = a_position;
    gl_Position = u_projection * u_view * u_model * vec4(a_position, 1.0);
}
