#version 330 core
// The cloud sphere: the cloud map as coverage, lit by the sun, dark on the night side.
in vec3 v_local;
in vec2 v_uv;
uniform sampler2D cloud_texture;
uniform vec3 sun_direction = vec3(0.0, 0.0, -1.0);
uniform vec3 u_camera_position_local;
out vec4 frag_color;
void main() {
    vec3 n = normalize(v_local);
    vec3 sun = normalize(sun_direction);
    float c = texture(cloud_texture, v_uv).r;
    // Thin cloud stays see-through; only dense cover turns opaque.
    float cover = pow(smoothstep(0.06, 0.95, c), 1.35);
    float ndl = dot(n, sun);
    float light = smoothstep(-0.12, 0.25, ndl) * (0.35 + 0.65 * max(ndl, 0.0));
    vec3 sun_color = mix(vec3(1.0, 0.6, 0.4), vec3(1.0), smoothstep(0.0, 0.3, ndl));
    // Clouds seen edge-on near the limb look denser.
    vec3 view = normalize(u_camera_position_local - v_local);
    float facing = 1.0 - max(dot(n, view), 0.0);
    float edge = 1.0 + 0.6 * facing * facing * facing;
    vec3 color = sun_color * (light * 1.02 + 0.01);
    float alpha = clamp(cover * 0.88 * edge, 0.0, 0.95) * mix(0.35, 1.0, smoothstep(-0.2, 0.1, ndl));
    if (alpha < 0.004) discard; // clear sky: nothing to blend
    frag_color = vec4(color, alpha);
}
