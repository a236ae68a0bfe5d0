#version 330 core
// The Earth's surface: day map with relief and ocean glint, night lights on
// the dark side, cloud shadows, the country palette through the id raster
// with the selected and hovered country highlighted, and the graticule.
// Without a day map it draws a plain ocean-and-land surface with the graticule.
// The feature flags are switches, compiled in as constants: llvmpipe runs
// both sides of every branch, so a feature that is off must not be in the code.
in vec3 v_local;
in vec2 v_uv;

uniform vec3 u_camera_position_local;

uniform sampler2D day_texture;
#pragma switch use_day_texture
uniform sampler2D night_texture;    // R8: the lights' brightness
#pragma switch use_night_texture
uniform sampler2D normal_texture;
uniform sampler2D specular_texture;
#pragma switch use_detail_maps
uniform sampler2D cloud_shadow_texture;
#pragma switch use_cloud_shadow
// Far away the clouds are drawn here, on the surface, instead of as a sphere of their own.
#pragma switch clouds_in_surface
// Close up a small tiling image of fine relief, grain and town speckle (see
// textures/earth/README.md) hides the texels of the large maps.
uniform sampler2D detail_texture;
#pragma switch use_surface_detail
#pragma switch show_graticule

uniform sampler2D country_ids;      // R8 or RG8: index = r + 256 g, never filtered
uniform sampler2D country_palette;  // one texel per index
uniform float overlay_strength;
#pragma switch use_countries
uniform int selected_country;
uniform int hovered_country;
#pragma switch use_vector_borders
// Set while the palette shows (strength > 0) or a country is highlighted.
#pragma switch use_country_tint

// The globe draws the parts of the sphere wholly past the night's edge
// (night = 0) and wholly past the day's edge (day = 0) with these set: each
// leaves out the code that cannot show there, which in software would run
// anyway.
#pragma switch all_day
#pragma switch all_night

uniform vec3 sun_direction = vec3(0.0, 0.0, -1.0);
uniform float night_intensity = 1.0;

out vec4 frag_color;

const float PI = 3.14159265358979;
const vec3 SELECT_TINT = vec3(1.0, 0.86, 0.35);
const vec3 HAZE = vec3(0.32, 0.56, 1.0);
const float EARTH_KM = 6371.0;
const float DETAIL_TILE_KM = 160.0;
// The detail fades in between these camera altitudes (the globe switches it on below the first).
const float DETAIL_FADE_FROM_KM = 2000.0;
const float DETAIL_FULL_KM = 1200.0;

ivec2 id_texel(vec2 uv, ivec2 size) {
    // The longitude wraps by fract: integer division, which a software
    // rasteriser works out lane by lane, would cost more than the lookup.
    int x = min(int(fract(uv.x) * float(size.x)), size.x - 1);
    int y = clamp(int(floor(uv.y * float(size.y))), 0, size.y - 1);
    return ivec2(x, y);
}

int country_at(vec2 uv, ivec2 size) {
    vec2 rg = texelFetch(country_ids, id_texel(uv, size), 0).rg;
    return int(rg.r * 255.0 + 0.5) + 256 * int(rg.g * 255.0 + 0.5);
}

// Distance in pixels to the nearest line of a grid with the given spacing (degrees).
float grid_px(float deg, float spacing, float deg_per_px) {
    float d = abs(deg - spacing * floor(deg / spacing + 0.5));
    return d / max(deg_per_px, 1e-6);
}

void main() {
    vec3 n = normalize(v_local);
    vec3 sun = sun_direction; // normalised by the globe
    vec3 view = normalize(u_camera_position_local - v_local);

    // Equirectangular coordinates: the mesh's interpolated ones. Within a
    // triangle of the 256 x 128 sphere they stray from the exact ones by a few
    // thousandths of a degree, a tenth of an id texel, and cost no asin and
    // atan per fragment; the mesh's seam column keeps their derivatives smooth.
    vec2 uv_exact = v_uv;
    float lat = (0.5 - v_uv.y) * PI;
    float lon = (v_uv.x - 0.5) * 2.0 * PI;
    vec2 uv_dx = dFdx(uv_exact);
    vec2 uv_dy = dFdy(uv_exact);

    // Tangent frame: east and north at this point.
    vec3 east = length(n.xz) > 1e-5 ? normalize(vec3(n.z, 0.0, -n.x)) : vec3(1.0, 0.0, 0.0);
    vec3 north = cross(n, east);

    int index = 0;
    vec4 palette = vec4(0.0);
    bool border = false;
    bool coast = false;
    // The index is needed for tints, for the raster's own borders and for the plain surface's land.
    if (use_countries && (use_country_tint || !use_vector_borders || !use_day_texture)) {
        ivec2 size = textureSize(country_ids, 0);
        index = country_at(uv_exact, size);
        int palette_width = textureSize(country_palette, 0).x;
        palette = texelFetch(country_palette, ivec2(clamp(index, 0, palette_width - 1), 0), 0);
        if (!use_vector_borders) {
            // Borders of their own from the raster: a neighbouring pixel that shows another index.
            int ix = country_at(uv_exact + uv_dx, size);
            int iy = country_at(uv_exact + uv_dy, size);
            if (ix != index || iy != index) {
                if (index != 0 && ix != 0 && iy != 0) border = true;
                else coast = true;
            }
        }
    }

    float ndl_geo = dot(n, sun);
    float day = smoothstep(-0.10, 0.12, ndl_geo);
    float night = 1.0 - smoothstep(-0.18, 0.05, ndl_geo);

    // Close-up detail, projected from the three planes of a cube around the
    // globe (no seam, no stretching at the poles), weighted by how squarely
    // the ground faces each of them.
    float detail = 0.0;
    vec3 detail_slope = vec3(0.0); // the fine relief's gradient, in the globe frame
    float detail_height = 0.0;     // −1..1
    float detail_speckle = 1.0;    // mean 1
    if (use_surface_detail) {
        float altitude_km = (length(u_camera_position_local) - 1.0) * EARTH_KM;
        detail = 1.0 - smoothstep(DETAIL_FULL_KM, DETAIL_FADE_FROM_KM, altitude_km);
        vec3 w = n * n;
        w *= w;
        w /= w.x + w.y + w.z;
        vec3 p = v_local * (EARTH_KM / DETAIL_TILE_KM);
        vec4 dx = texture(detail_texture, p.yz) * 2.0 - 1.0;
        vec4 dy = texture(detail_texture, p.zx) * 2.0 - 1.0;
        vec4 dz = texture(detail_texture, p.xy) * 2.0 - 1.0;
        detail_slope = w.x * (dx.r * vec3(0.0, 1.0, 0.0) + dx.g * vec3(0.0, 0.0, 1.0))
                     + w.y * (dy.r * vec3(0.0, 0.0, 1.0) + dy.g * vec3(1.0, 0.0, 0.0))
                     + w.z * (dz.r * vec3(1.0, 0.0, 0.0) + dz.g * vec3(0.0, 1.0, 0.0));
        detail_height = w.x * dx.b + w.y * dy.b + w.z * dz.b;
        detail_speckle = 1.0 + (w.x * dx.a + w.y * dy.a + w.z * dz.a);
    }

    // Surface colour.
    vec3 albedo;
    float water = 0.0;
    if (use_day_texture) {
        albedo = texture(day_texture, v_uv).rgb;
    } else {
        bool land = use_countries && index != 0;
        water = land ? 0.0 : 1.0;
        albedo = land ? vec3(0.30, 0.33, 0.27) : vec3(0.055, 0.14, 0.27);
        // A gentle gradient towards the poles keeps the plain surface from looking flat.
        albedo *= mix(1.0, 0.8, abs(n.y));
    }

    if (use_surface_detail && use_day_texture) {
        // Grain by land cover: strongest on dark ground (forest, fields), weak on bright sand and ice.
        float lum = dot(albedo, vec3(0.3, 0.59, 0.11));
        float grain = 0.40 * (1.0 - smoothstep(0.35, 0.75, lum)) + 0.08;
        albedo *= 1.0 + detail * grain * detail_height;
    }

    // Country colours and highlights.
    if (use_countries && index != 0) {
        albedo = mix(albedo, palette.rgb, clamp(palette.a * overlay_strength, 0.0, 1.0));
        if (index == selected_country) albedo = mix(albedo, SELECT_TINT, 0.38);
        if (index == hovered_country) albedo = mix(albedo, vec3(1.0), 0.22);
    }

    // The cloud map, once, where the clouds are drawn on the surface.
    float cloud_cover = 0.0;
    if (use_cloud_shadow && clouds_in_surface) cloud_cover = texture(cloud_shadow_texture, v_uv).r;

    // Warm light near the terminator.
    vec3 sun_color = mix(vec3(1.0, 0.62, 0.38), vec3(1.0, 0.98, 0.95), smoothstep(0.0, 0.35, ndl_geo));
    vec3 color = albedo * 0.015;
    float cloud_shadow = 1.0;
    float light = 0.0;
    // The lit side only: relief, cloud shadows and glint cost nothing at night.
    if (!all_night && day > 0.0) {
        vec3 shading_normal = n;
        if (use_detail_maps) {
            if (use_day_texture) water = texture(specular_texture, v_uv).r;
            vec3 t = texture(normal_texture, v_uv).rgb * 2.0 - 1.0;
            float relief = 0.9 * (1.0 - water);
            shading_normal = normalize(east * t.x * relief + north * t.y * relief + n * max(t.z, 0.2));
            if (use_surface_detail) {
                // Fine relief on land, stronger where the large map shows mountains.
                float rough = detail * (1.0 - water) * (0.6 + 3.0 * length(t.xy));
                vec3 slope = detail_slope - n * dot(detail_slope, n);
                shading_normal = normalize(shading_normal - slope * rough);
            }
        }
        float diffuse = max(dot(shading_normal, sun), 0.0);
        // Softer than Lambert near the terminator, as the real sky light fills it.
        light = mix(diffuse, sqrt(diffuse), 0.35) * day;
        if (use_cloud_shadow) {
            // The shadow falls a little away from the sun; from afar, where
            // the clouds are drawn here too, the cloud's own read serves.
            float shade;
            if (clouds_in_surface) {
                shade = cloud_cover;
            } else {
                vec2 shift = vec2(dot(-sun, east), -dot(-sun, north)) * vec2(0.0012, 0.0024);
                shade = texture(cloud_shadow_texture, v_uv + shift).r;
            }
            cloud_shadow = 1.0 - 0.35 * shade;
        }
        color += albedo * sun_color * light * cloud_shadow * 1.08;
        // Ocean glint.
        if (water > 0.01) {
            vec3 h = normalize(sun + view);
            float ndh = max(dot(n, h), 0.0);
            // Whole powers by multiplication: exact, and far cheaper than pow() in software.
            float n2 = ndh * ndh, n4 = n2 * n2, n8 = n4 * n4, n16 = n8 * n8, n32 = n16 * n16;
            float n128 = n32 * n32 * n32 * n32;
            float spec = n128 * n32 * 0.55 + n8 * n4 * n2 * 0.05;
            float f1 = 1.0 - max(dot(n, view), 0.0), f2 = f1 * f1;
            float fresnel = 0.04 + 0.96 * f2 * f2 * f1;
            color += sun_color * water * day * cloud_shadow * (spec + fresnel * 0.08);
        }
    }

    // Night side: city lights, and country colours faintly, so the map stays readable.
    if (!all_day && use_night_texture && night > 0.0) {
        // The map keeps the brightness (red); the tint runs from sodium orange to near white.
        float brightness = texture(night_texture, v_uv).r;
        float warmth = min(1.0, brightness * 1.3);
        vec3 lights = brightness * vec3(1.0, 0.72 + 0.23 * warmth, 0.42 + 0.43 * warmth);
        float glow = max(lights.r, max(lights.g, lights.b));
        lights = lights * lights * vec3(1.0, 0.88, 0.62) * night_intensity * 1.6;
        if (use_surface_detail) {
            // Close up a town's glow breaks into lit blocks: most of them lit in
            // the bright centres, a scatter of single places where it is faint.
            float cut = 1.0 - clamp(glow * 1.3, 0.0, 1.0);
            float lit = smoothstep(cut - 0.12, cut + 0.12, detail_speckle * 0.5);
            lights *= mix(1.0, lit * 1.6, detail);
        }
        color += lights * night * (use_cloud_shadow ? mix(1.0, cloud_shadow, 0.8) : 1.0);
    }
    if (!all_day && use_countries && index != 0) {
        vec3 tint = palette.rgb * clamp(palette.a * overlay_strength, 0.0, 1.0) * 0.22;
        if (index == selected_country) tint += SELECT_TINT * 0.16;
        if (index == hovered_country) tint += vec3(0.10);
        color += tint * night;
    }
    if (!all_day && !use_day_texture)
        color += albedo * 0.18 * night; // the plain surface stays visible at night

    // Graticule every 15 degrees.
    if (show_graticule) {
        float lat_deg = degrees(lat), lon_deg = degrees(lon);
        float lat_px = length(vec2(uv_dx.y, uv_dy.y)) * 180.0;
        float lon_px = length(vec2(uv_dx.x, uv_dy.x)) * 360.0;
        float d_lat = grid_px(lat_deg, 15.0, lat_px);
        float d_lon = grid_px(lon_deg, 15.0, lon_px);
        // Meridians thin out towards the poles, where they crowd together.
        float meridian_fade = 1.0 - smoothstep(75.0, 88.0, abs(lat_deg));
        float line = max(1.0 - smoothstep(0.4, 1.4, d_lat), (1.0 - smoothstep(0.4, 1.4, d_lon)) * meridian_fade);
        float strength = use_day_texture ? 0.16 : 0.45;
        vec3 grid_color = use_day_texture ? vec3(0.8, 0.9, 1.0) : vec3(0.55, 0.75, 0.95);
        color = mix(color, grid_color * max(light, 0.35), line * strength);
    }

    if (border) color = mix(color, vec3(0.95, 0.97, 1.0) * max(light, 0.45), 0.75);
    else if (coast) color = mix(color, vec3(0.7, 0.85, 1.0) * max(light, 0.4), 0.35);

    if (use_cloud_shadow && clouds_in_surface) {
        // As the cloud sphere shades them: cover from the map, lit by the sun, denser edge-on.
        float cover = smoothstep(0.06, 0.95, cloud_cover);
        cover *= sqrt(sqrt(cover)) * (1.0 - 0.1 * (1.0 - cover)); // about the power 1.35
        float cloud_light = smoothstep(-0.12, 0.25, ndl_geo) * (0.35 + 0.65 * max(ndl_geo, 0.0));
        vec3 cloud_sun = mix(vec3(1.0, 0.6, 0.4), vec3(1.0), smoothstep(0.0, 0.3, ndl_geo));
        float facing = 1.0 - max(dot(n, view), 0.0);
        float alpha = clamp(cover * 0.88 * (1.0 + 0.6 * facing * facing * facing), 0.0, 0.95)
                      * mix(0.35, 1.0, smoothstep(-0.2, 0.1, ndl_geo));
        color = mix(color, cloud_sun * (cloud_light * 1.02 + 0.01), alpha);
    }

    // Haze of the atmosphere over the lit limb.
    float rim_base = 1.0 - max(dot(n, view), 0.0);
    float rim = rim_base * rim_base * sqrt(rim_base); // the power 2.5
    color += HAZE * rim * 0.55 * smoothstep(-0.15, 0.4, ndl_geo);

    // The limb without multisampling: over the pixel inside the limb the
    // surface fades out, by the view ray's distance from the limb in pixels
    // (the discriminant of the ray and the unit sphere, 0 at the limb and
    // growing linearly inwards). The frame behind is still black here; the
    // atmosphere adds its glow by the same measure, pixels outside the limb
    // are its alone.
    vec3 ray = -view;
    float b = dot(u_camera_position_local, ray);
    float disc = b * b - dot(u_camera_position_local, u_camera_position_local) + 1.0;
    float disc_px = length(vec2(dFdx(disc), dFdy(disc)));
    float coverage = clamp(disc / max(disc_px, 1e-9), 0.0, 1.0);

    frag_color = vec4(color * coverage, 1.0);
}
