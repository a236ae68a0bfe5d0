#version 330 core
// One quad over the whole target: the flat map, u eastward from 180° W,
// v southward from 90° N, like the country id raster.
layout(location = 0) in vec3 a_position;
out vec2 v_uv;

void main() {
    v_uv = vec2(a_position.x * 0.5 + 0.5, 0.5 - a_position.y * 0.5);
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
