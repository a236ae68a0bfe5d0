/*
 * Holds the GLSL sources of the built-in materials and hands out a vertex and fragment pair by
 * name. The lit and unlit programs share one vertex shader, so meshes use the same attribute
 * layout for both. Uniform names are the contract with the C++ side: those without the u_ prefix
 * include the material parameters, as BillboardNode sets them.
 */
#include "BuiltinShaders.h"

namespace {

// A mat4 attribute takes four locations, 4 to 7, which is why the instance colour sits at 8. An
// instance transform applies first and the node's own after it. Normals leave here unnormalised.
const char* MESH_VERT = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_instance_transform;
layout(location = 8) in vec4 a_instance_color;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform bool u_instanced;
out vec3 v_world_pos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    mat4 model = u_instanced ? u_model * a_instance_transform : u_model;
    vec4 world = model * vec4(a_position, 1.0);
    v_world_pos = world.xyz;
    v_normal = mat3(model) * a_normal;
    v_uv = a_uv;
    v_color = a_color * (u_instanced ? a_instance_color : vec4(1.0));
    gl_Position = u_projection * u_view * world;
}
)";

// Texture and vertex colour multiply the base colour, each behind its own switch. Vertex colour is
// on unless the program is told otherwise.
const char* UNLIT_FRAG = R"(#version 330 core
in vec3 v_world_pos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 albedo_color;
uniform sampler2D albedo_texture;
uniform bool use_texture;
uniform bool use_vertex_color = true;
out vec4 frag_color;
void main() {
    vec4 c = albedo_color;
    if (use_texture) c *= texture(albedo_texture, v_uv);
    if (use_vertex_color) c *= v_color;
    frag_color = c;
}
)";

// Highlights and emission are added after the albedo is lit, so the surface colour does not tint
// them, and alpha ignores light. Normals turn towards the viewer on back faces. Roughness maps to
// an exponent from 128 down to 4, so 0.5 gives 66. The light arrays hold four entries, which
// u_light_count must not exceed.
const char* LIT_FRAG = R"(#version 330 core
in vec3 v_world_pos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 albedo_color;
uniform sampler2D albedo_texture;
uniform bool use_texture;
uniform bool use_vertex_color = true;
uniform vec3 emission;
uniform float specular;
uniform float roughness;
uniform vec3 u_camera_position;
uniform vec3 u_ambient;
uniform int u_light_count;
uniform vec3 u_light_direction[4];
uniform vec3 u_light_color[4];
out vec4 frag_color;
void main() {
    vec4 c = albedo_color;
    if (use_texture) c *= texture(albedo_texture, v_uv);
    if (use_vertex_color) c *= v_color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_camera_position - v_world_pos);
    vec3 light = u_ambient;
    vec3 spec = vec3(0.0);
    float shininess = mix(128.0, 4.0, clamp(roughness, 0.0, 1.0));
    for (int i = 0; i < u_light_count; ++i) {
        vec3 l = -normalize(u_light_direction[i]);
        float ndl = max(dot(n, l), 0.0);
        light += u_light_color[i] * ndl;
        vec3 h = normalize(l + v);
        spec += u_light_color[i] * specular * pow(max(dot(n, h), 0.0), shininess) * step(0.0, ndl);
    }
    frag_color = vec4(c.rgb * light + spec + emission, c.a);
}
)";

// Uses only the translation of the model matrix, so the node's rotation and scale have no effect.
// Multiplying by clip.w cancels the later perspective division and keeps the size constant: 8
// pixels in a viewport 800 wide become 0.02 in device coordinates at any distance.
const char* BILLBOARD_VERT = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec2 u_viewport_size;
uniform float u_pixel_scale;
uniform vec2 size_px;
uniform vec2 offset_px;
out vec2 v_uv;
void main() {
    vec4 clip = u_projection * u_view * vec4(u_model[3].xyz, 1.0);
    vec2 px = (a_position.xy * size_px + vec2(offset_px.x, -offset_px.y)) * u_pixel_scale;
    clip.xy += px / u_viewport_size * 2.0 * clip.w;
    gl_Position = clip;
    v_uv = a_uv;
}
)";

// The discard threshold lies below one step of an 8-bit alpha (about 0.004), so only practically
// invisible pixels are dropped.
const char* BILLBOARD_FRAG = R"(#version 330 core
in vec2 v_uv;
uniform vec4 albedo_color;
uniform sampler2D albedo_texture;
uniform bool use_texture;
out vec4 frag_color;
void main() {
    vec4 c = albedo_color;
    if (use_texture) c *= texture(albedo_texture, v_uv);
    if (c.a <= 0.002) discard;
    frag_color = c;
}
)";

// The zero w removes any translation, and copying w into z gives a depth of exactly 1. A strict
// less-than depth test would reject that against a buffer cleared to 1.
const char* SKY_VERT = R"(#version 330 core
// A sphere around the camera at the far plane; its uv follows the panorama layout.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 view_rotation_projection;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = (view_rotation_projection * vec4(a_position, 0.0)).xyww;
}
)";

const char* SKY_FRAG = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D panorama;
uniform float energy;
out vec4 frag_color;
void main() {
    frag_color = vec4(texture(panorama, v_uv).rgb * energy, 1.0);
}
)";

} // namespace

// Names must match exactly, including case. For an unknown name both outputs stay untouched.
bool BuiltinShaders::find(const QString& name, QString& vertex, QString& fragment)
{
    if (name == QLatin1String("builtin/unlit")) {
        vertex = QString::fromLatin1(MESH_VERT);
        fragment = QString::fromLatin1(UNLIT_FRAG);
    } else if (name == QLatin1String("builtin/lit")) {
        vertex = QString::fromLatin1(MESH_VERT);
        fragment = QString::fromLatin1(LIT_FRAG);
    } else if (name == QLatin1String("builtin/billboard")) {
        vertex = QString::fromLatin1(BILLBOARD_VERT);
        fragment = QString::fromLatin1(BILLBOARD_FRAG);
    } else if (name == QLatin1String("builtin/sky")) {
        vertex = QString::fromLatin1(SKY_VERT);
        fragment = QString::fromLatin1(SKY_FRAG);
    } else {
        return false;
    }
    return true;
}
