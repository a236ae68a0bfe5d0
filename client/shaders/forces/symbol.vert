#version 330 core
// Camera-facing quads of constant apparent size, one per instance: the
// instance transform carries the quad's centre (translation) and a size
// factor (the length of its first column; 0 collapses the quad). The side
// is `side` scene units per unit of view depth. The quad is drawn a little
// towards the camera so that the globe does not cut its lower half near the
// horizon; on the far side of the globe it stays hidden by the depth test.
layout(location = 0) in vec3 a_position;
layout(location = 4) in mat4 a_instance_transform;
layout(location = 8) in vec4 a_instance_color;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform float side = 0.018;

out vec2 v_uv;
out vec4 v_color;

void main() {
    float scale = length(a_instance_transform[0].xyz);
    vec4 centre = u_view * u_model * vec4(a_instance_transform[3].xyz, 1.0);
    float depth = max(-centre.z, 1e-4);
    float s = side * depth * scale;
    vec3 towards_camera = -normalize(centre.xyz);
    vec3 pos = centre.xyz + vec3(a_position.xy * s, 0.0) + towards_camera * (0.5 * s);
    gl_Position = u_projection * vec4(pos, 1.0);
    v_uv = vec2(a_position.x + 0.5, 0.5 - a_position.y);
    v_color = a_instance_color;
}
