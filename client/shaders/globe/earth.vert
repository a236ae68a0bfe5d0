#version 330 core
// The Earth's surface sphere. The fragment shader works in the globe frame
// (the sphere's own frame), where the sun direction is given.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;

uniform mat4 u_model_view_projection;

out vec3 v_local;   // point on the sphere in the globe frame
out vec2 v_uv;

void main() {
    v_local = a_position;
    v_uv = a_uv;
    gl_Position = u_model_view_projection * vec4(a_position, 1.0);
}
