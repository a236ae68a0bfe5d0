#version 330 core
// The inner side of the atmosphere shell. Over the Earth's disc the shell is
// hidden behind the surface; its vertices there are moved out onto a circle
// just within the limb, so those triangles shrink to slivers and are not even
// rasterised. The fragment shader works from the view ray alone, so moving
// the points along the shell changes nothing it computes.
layout(location = 0) in vec3 a_position;
uniform mat4 u_model_view_projection;
uniform vec3 u_camera_position_local;
out vec3 v_local;

const float TOP = 1.035;
const float INNER_RADIUS = 0.998; // just within the limb, whose pixels the shell shares with the surface

void main() {
    vec3 p = a_position;
    vec3 cam = u_camera_position_local;
    float dist = length(cam);
    if (dist > TOP) {
        vec3 axis = -cam / dist;
        vec3 dir = normalize(p - cam);
        float inner = asin(INNER_RADIUS / dist);
        float cos_gamma = dot(dir, axis);
        if (cos_gamma > cos(inner)) {
            vec3 side = dir - axis * cos_gamma;
            side = length(side) > 1e-6 ? normalize(side) : normalize(cross(axis, abs(axis.y) < 0.9 ? vec3(0, 1, 0) : vec3(1, 0, 0)));
            vec3 ray = cos(inner) * axis + sin(inner) * side;
            float b = dot(cam, ray);
            float c = dist * dist - TOP * TOP;
            // The far side of the shell, where its inner face is.
            p = cam + ray * (-b + sqrt(max(b * b - c, 0.0)));
        }
    }
    v_local = p;
    gl_Position = u_model_view_projection * vec4(p, 1.0);
}
