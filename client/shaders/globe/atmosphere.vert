#version 330 core
// The atmosphere's ring on the screen, around the Earth's limb: a band of
// directions from the camera, from just within the planet's limb out to the
// shell's, placed here from where the camera stands. The mesh only numbers
// the points: x the way round the ring (0..1), y the way out (0..1). The
// fragment shader works from the view ray alone, so any point on a pixel's
// ray serves; over the disc the surface draws the haze itself and nothing of
// the shell is rasterised there.
layout(location = 0) in vec3 a_position;
uniform mat4 u_model_view_projection;
uniform vec3 u_camera_position_local;
uniform mat4 u_projection;
uniform vec2 u_viewport_size;
out vec3 v_local;

const float PI = 3.14159265358979;
const float TOP = 1.035;
// The ring reaches this many pixels into the disc: over the pixels the limb
// crosses, the surface and the shell share the picture (atmosphere.frag).
const float INNER_PX = 3.0;

void main() {
    vec3 cam = u_camera_position_local;
    float dist = max(length(cam), 1.0001);
    vec3 axis = -cam / dist;
    // Angles from the direction to the Earth's centre. Inside the shell
    // every ray that misses the planet crosses air: the ring reaches round
    // to just short of the view away from the Earth.
    float px = 2.0 / (u_projection[1][1] * u_viewport_size.y); // radians per pixel at the view's centre
    float inner = max(asin(1.0 / dist) - INNER_PX * px, 0.0);
    float outer = dist > TOP ? asin(TOP / dist) : PI - 0.02;
    float angle = mix(inner, outer, a_position.y);
    vec3 e1 = normalize(cross(axis, abs(axis.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 e2 = cross(axis, e1);
    float round_angle = a_position.x * 2.0 * PI;
    vec3 dir = cos(angle) * axis + sin(angle) * (cos(round_angle) * e1 + sin(round_angle) * e2);
    // As far out as the tangent point of the limb: well within the view's depth range.
    vec3 p = cam + dir * sqrt(dist * dist - 1.0);
    v_local = p;
    gl_Position = u_model_view_projection * vec4(p, 1.0);
}
