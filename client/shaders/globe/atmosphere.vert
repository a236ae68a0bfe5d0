#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_model_view_projection;
out vec3 v_local;
void main() {
    v_local = a_position;
    gl_Position = u_model_view_projection * vec4(a_position, 1.0);
}
