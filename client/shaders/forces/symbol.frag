#version 330 core
// The symbol's texture is white where the instance colour shows and dark
// where it stays dark.
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D albedo_texture;
out vec4 frag_color;

void main() {
    vec4 c = texture(albedo_texture, v_uv) * v_color;
    if (c.a <= 0.004) discard;
    frag_color = c;
}
