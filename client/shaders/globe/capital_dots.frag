#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D albedo_texture;
uniform vec4 albedo_color = vec4(1.0);
out vec4 frag_color;

void main() {
    vec4 c = texture(albedo_texture, v_uv) * albedo_color * v_color;
    if (c.a <= 0.002)
        discard;
    frag_color = c;
}
