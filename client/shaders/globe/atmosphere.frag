#version 330 core
// The atmosphere's glow around the Earth's limb, drawn over a ring of the
// screen around it (atmosphere.vert) and added to what lies behind. Single scattering along the view
// ray through the shell: air density falls off exponentially with height,
// each sample is lit when the sun is above its horizon, and the light is
// scattered towards the camera with Rayleigh colours and a forward lobe.
in vec3 v_local;
uniform vec3 u_camera_position_local;
uniform vec3 sun_direction = vec3(0.0, 0.0, -1.0);
out vec4 frag_color;

const float PLANET = 1.0;
const float TOP = 1.035;
const float SCALE_HEIGHT = 0.0085;
const vec3 RAYLEIGH = vec3(0.26, 0.52, 1.0);
const int STEPS = 3;

void main() {
    vec3 cam = u_camera_position_local;
    vec3 dir = normalize(v_local - cam);
    vec3 sun = normalize(sun_direction);
    // The ray's stretch inside the outer sphere.
    float b = dot(cam, dir);
    float c = dot(cam, cam) - TOP * TOP;
    float disc = b * b - c;
    // No discard here: it would cost the early depth test that hides the shell behind the Earth.
    float s = sqrt(max(disc, 0.0));
    float t0 = max(-b - s, 0.0);
    float t1 = -b + s;
    // The planet's share of this pixel, from the discriminant of the ray and
    // the planet, which grows linearly from the limb inwards. Over the disc
    // the surface shows with its own haze; on the pixels the limb crosses the
    // surface has drawn its share darkened towards space, and the glow of a
    // ray that just misses the planet adds the rest: the limb without stair
    // steps and without multisampling. The surface is not in front of the
    // shell in the depth test on those pixels, so the shell is drawn without it.
    float cp = dot(cam, cam) - PLANET * PLANET;
    float dp = b * b - cp;
    float dp_px = length(vec2(dFdx(dp), dFdy(dp)));
    float covered = clamp(dp / max(dp_px, 1e-9), 0.0, 1.0);
    // A ray that just hits the planet is lifted to graze it, as the rays beside it do.
    vec3 closest = cam - dir * b;
    float closest_r = length(closest);
    vec3 lift = closest_r < PLANET ? closest / max(closest_r, 1e-6) * (PLANET - closest_r) : vec3(0.0);
    float len = max(t1 - t0, 0.0);
    float step_len = len / float(STEPS);
    vec3 sum = vec3(0.0);
    float depth = 0.0;
    for (int i = 0; i < STEPS; ++i) {
        vec3 p = cam + dir * (t0 + (float(i) + 0.5) * step_len);
        p += lift;
        float r = length(p);
        float density = exp(-(r - PLANET) / SCALE_HEIGHT);
        depth += density * step_len;
        float sun_up = dot(normalize(p), sun);
        float lit = smoothstep(-0.22, 0.18, sun_up);
        // Light that crossed much air near the terminator is reddened.
        vec3 tint = mix(vec3(1.0, 0.45, 0.2), vec3(1.0), smoothstep(-0.05, 0.35, sun_up));
        sum += density * step_len * lit * tint * exp(-depth * 6.0 * RAYLEIGH);
    }
    float mu = dot(dir, sun);
    float phase = 0.75 * (1.0 + mu * mu);
    float mu2 = max(mu, 0.0) * max(mu, 0.0), mu4 = mu2 * mu2;
    float mie = 0.35 * mu4 * mu4 * mu4; // the power 12
    vec3 color = sum * (RAYLEIGH * phase + vec3(mie)) * 26.0;
    color = 1.0 - exp(-color);
    frag_color = vec4(color * (1.0 - covered), 1.0);
}
