#version 330 core
// The flat map: each pixel reads the country index of its id texel (whole
// texels, never a blend of two indices) and that index's palette texel. Sea
// is dark blue; land is a muted ground blended towards the palette colour by
// at least LAND_MIN_TINT, so that the political mode's faint slot colours
// still tell the countries apart. Pixels whose right or lower neighbour
// belongs to another country draw the border; the selected country is
// lifted towards gold, the hovered one towards white.
in vec2 v_uv;
uniform sampler2D country_ids;      // RG8: index = r + 256 g
uniform sampler2D country_palette;  // one texel per index
uniform int selected_country;
uniform int hovered_country;
out vec4 frag_color;

const vec3 SEA = vec3(0.03, 0.08, 0.15);
const vec3 LAND = vec3(0.2, 0.23, 0.26);
const vec3 SELECT_TINT = vec3(1.0, 0.86, 0.35);
const float LAND_MIN_TINT = 0.45;

int country_at(ivec2 texel, ivec2 size) {
    texel.x = ((texel.x % size.x) + size.x) % size.x;
    texel.y = clamp(texel.y, 0, size.y - 1);
    vec2 rg = texelFetch(country_ids, texel, 0).rg;
    return int(rg.r * 255.0 + 0.5) + 256 * int(rg.g * 255.0 + 0.5);
}

void main() {
    ivec2 size = textureSize(country_ids, 0);
    ivec2 texel = ivec2(min(floor(v_uv * vec2(size)), vec2(size) - 1.0));
    int index = country_at(texel, size);
    if (index == 0) {
        frag_color = vec4(SEA, 1.0);
        return;
    }
    int palette_width = textureSize(country_palette, 0).x;
    vec4 palette = index < palette_width ? texelFetch(country_palette, ivec2(index, 0), 0) : vec4(0.0);
    vec3 colour = mix(LAND, palette.rgb, max(palette.a, LAND_MIN_TINT));
    if (index == selected_country)
        colour = mix(colour, SELECT_TINT, 0.55);
    if (index == hovered_country)
        colour = mix(colour, vec3(1.0), 0.3);
    // The neighbours one pixel away, however many texels a pixel spans.
    ivec2 step = max(ivec2(1), ivec2(abs(vec2(dFdx(v_uv.x), dFdy(v_uv.y))) * vec2(size) + 0.5));
    int right = country_at(texel + ivec2(step.x, 0), size);
    int below = country_at(texel + ivec2(0, step.y), size);
    if (right != index || below != index)
        colour *= 0.55;
    frag_color = vec4(colour, 1.0);
}
