#include "CloudGenerator.h"

#include "ImageIo.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double DEG = M_PI / 180.0;

double smoothstep(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double gauss(double x, double centre, double width)
{
    const double t = (x - centre) / width;
    return std::exp(-t * t);
}

Vec3 on_sphere(double lat_deg, double lon_deg)
{
    const double f = lat_deg * DEG, l = lon_deg * DEG;
    return {std::cos(f) * std::cos(l), std::cos(f) * std::sin(l), std::sin(f)};
}

// Rodrigues rotation of p about the unit axis k by angle a.
Vec3 rotate(const Vec3& p, const Vec3& k, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return p * c + k.cross(p) * s + k * (k.dot(p) * (1.0 - c));
}

double uniform(std::mt19937& rng) { return rng() / 4294967296.0; }

// Marine stratocumulus regions off the western coasts of the continents:
// centre (lon, lat) and half-widths east-west and north-south in degrees.
struct Deck {
    double lon, lat, half_lon, half_lat;
};
const Deck DECKS[] = {
    {-124.0, 27.0, 14.0, 8.0}, {-82.0, -19.0, 12.0, 9.0}, {7.0, -18.0, 10.0, 8.0},
    {-21.0, 22.0, 7.0, 5.0},   {104.0, -28.0, 8.0, 5.0},
};

} // namespace

CloudGenerator::CloudGenerator(std::uint32_t seed) : _noise(seed), _detail(seed * 2654435761u + 1u)
{
    std::mt19937 rng(seed);
    // Extratropical cyclones along both storm tracks, more and stronger in the
    // south, where the Southern Ocean has no land to break them up.
    auto add_cyclones = [&](int count, double lat_min, double lat_max, double hemisphere) {
        for (int i = 0; i < count; ++i) {
            const double lon = -180.0 + 360.0 * (i + 0.15 + 0.7 * uniform(rng)) / count;
            const double lat = lat_min + (lat_max - lat_min) * uniform(rng);
            Vortex v;
            v.centre = on_sphere(hemisphere * lat, lon);
            v.radius = (9.0 + 9.0 * uniform(rng)) * DEG;
            // Cyclones turn anticlockwise in the north, clockwise in the south.
            v.twist = hemisphere * (1.6 + 1.6 * uniform(rng));
            v.core = 0.10 + 0.15 * uniform(rng);
            // The cold front trails towards the equator and the west.
            const Vec3 east = Vec3{0, 0, 1}.cross(v.centre).normalized();
            const Vec3 north = v.centre.cross(east).normalized();
            const double angle = (25.0 + 35.0 * uniform(rng)) * DEG;
            v.front_dir = (north * (-hemisphere * std::cos(angle)) + east * (-std::sin(angle))).normalized();
            v.front_length = (14.0 + 16.0 * uniform(rng)) * DEG;
            _vortices.push_back(v);
        }
    };
    add_cyclones(11, 38.0, 62.0, 1.0);
    add_cyclones(14, 42.0, 64.0, -1.0);
    // A few tropical cyclones in the western parts of the warm oceans.
    const double tc[][2] = {{17.0, 135.0}, {22.0, -62.0}, {-16.0, 68.0}};
    for (const auto& t : tc) {
        Vortex v;
        v.centre = on_sphere(t[0] + 3.0 * (uniform(rng) - 0.5), t[1] + 8.0 * (uniform(rng) - 0.5));
        v.radius = (6.0 + 2.5 * uniform(rng)) * DEG;
        v.twist = (t[0] > 0 ? 1.0 : -1.0) * 5.0;
        v.core = 0.9;
        v.eye = 0.16 * DEG;
        _vortices.push_back(v);
    }
}

double CloudGenerator::_cover(const Vec3& p0, double lat, double land) const
{
    const double alat = std::fabs(lat);
    // Swirl the sampling point around every vortex: inner rings turn more, so
    // the noise winds into spiral bands.
    Vec3 p = p0;
    double core = 0.0, front = 0.0, eye = 0.0;
    for (const Vortex& v : _vortices) {
        const double cd = p0.dot(v.centre);
        const double reach = std::max(v.radius, v.front_length);
        if (cd < std::cos(reach))
            continue;
        const double d = std::acos(std::clamp(cd, -1.0, 1.0));
        if (d < v.radius) {
            const double t = 1.0 - d / v.radius;
            p = rotate(p, v.centre, -v.twist * t * t);
            core += v.core * smoothstep(v.eye > 0.0 ? 0.1 : 0.35, 0.85, t);
            if (v.eye > 0.0)
                eye = std::max(eye, 1.0 - smoothstep(v.eye * 0.6, v.eye * 1.4, d));
        }
        if (v.front_length > 0.0) {
            // Distance to the front's great-circle arc from the centre (with a
            // round end at the centre), the arc bent by the same swirl so that
            // it winds into the low.
            const Vec3 q = p;
            const Vec3 axis = v.centre.cross(v.front_dir).normalized();
            const Vec3 in_plane = (q - axis * q.dot(axis)).normalized();
            const double along = std::atan2(in_plane.dot(v.front_dir), in_plane.dot(v.centre));
            if (along < v.front_length) {
                const double off = along > 0.0 ? std::asin(std::clamp(q.dot(axis), -1.0, 1.0))
                                               : std::acos(std::clamp(q.dot(v.centre), -1.0, 1.0));
                const double taper = 1.0 - std::max(0.0, along) / v.front_length;
                const double width = (1.4 + 2.0 * taper) * DEG;
                const double wiggle = 1.1 * DEG * _noise.noise(q * 9.0 + Vec3{1.7, 2.9, 5.3});
                // The front fades in away from the centre, where the swirl
                // has wound it into the low's cloud head.
                const double start = smoothstep(0.0, 0.3, along / v.front_length);
                front = std::max(front, std::exp(-std::pow((off + wiggle) / width, 2.0)) * (0.35 + 0.65 * taper) * start);
            }
        }
    }

    // Stretch the pattern east-west, most in the mid-latitudes (jet streams).
    const double zonal = 1.0 + 0.9 * gauss(alat, 48.0, 18.0) + 0.4 * gauss(alat, 15.0, 10.0);
    const Vec3 s{p.x, p.y, p.z * zonal};

    // Domain-warped fractal noise: the warp turns blobs into filaments and
    // curls; two levels of it.
    const Vec3 w1{_noise.fbm(s * 1.6 + Vec3{5.2, 1.3, 7.7}, 4), _noise.fbm(s * 1.6 + Vec3{-3.1, 8.4, 2.2}, 4),
                  _noise.fbm(s * 1.6 + Vec3{9.9, -6.5, 0.4}, 4)};
    const Vec3 s1 = s + w1 * 0.32;
    const Vec3 w2{_noise.fbm(s1 * 3.3 + Vec3{1.1, 4.4, -2.7}, 4), _noise.fbm(s1 * 3.3 + Vec3{6.6, -1.9, 3.8}, 4),
                  _noise.fbm(s1 * 3.3 + Vec3{-7.2, 2.5, 9.1}, 4)};
    const Vec3 s2 = s1 + w2 * 0.10;
    double n = _noise.fbm(s2 * 3.0, 9, 2.03, 0.58);

    // Latitude profile of cloud amount.
    double bias = 0.02;
    bias += 0.42 * gauss(lat, 6.0, 5.5);                 // ITCZ
    bias -= 0.38 * gauss(alat, 23.0, 8.0);               // subtropical highs
    bias += 0.30 * gauss(lat, 52.0, 11.0);               // northern storm track
    bias += 0.42 * gauss(lat, -55.0, 9.0);               // Southern Ocean
    bias += 0.08 * gauss(alat, 75.0, 10.0);              // polar cloud
    // Deserts stay clear, tropical forests build afternoon storms.
    bias -= 0.40 * land * gauss(alat, 24.0, 10.0);
    bias += 0.10 * land * gauss(alat, 3.0, 8.0);
    // Slow large-scale variation so the bands are not uniform around the globe.
    bias += 0.18 * _noise.fbm(p * 1.2 + Vec3{-4.4, 0.7, 2.6}, 3);

    double cover = n + bias + core + 0.8 * front - 0.9 * eye;

    // Deep convection in the tropics: clusters of bright anvils.
    const double tropics = gauss(lat, 5.0, 9.0);
    if (tropics > 0.01) {
        const double clumps = smoothstep(0.25, 0.6, _detail.fbm(s2 * 10.0 + Vec3{2.0, 2.0, 2.0}, 5));
        cover += tropics * (0.55 * clumps - 0.08);
    }
    // Stratocumulus decks off the western coasts: lumpy sheets.
    const double sea = 1.0 - land;
    double deck = 0.0;
    const double lon = std::atan2(p0.y, p0.x) / DEG;
    for (const Deck& dk : DECKS) {
        const double dlon = std::remainder(lon - dk.lon, 360.0) / dk.half_lon;
        const double dlat = (lat - dk.lat) / dk.half_lat;
        deck = std::max(deck, std::exp(-(dlon * dlon + dlat * dlat)));
    }
    // Ragged edges instead of round patches.
    deck = sea * smoothstep(0.25, 0.75, deck + 0.35 * _noise.fbm(s * 5.0 + Vec3{2.2, 8.1, 4.6}, 4));
    if (deck > 0.01) {
        const double closed = _detail.ridged(s * 40.0 + w2 * 2.0, 4, 2.1, 0.55);
        const double broken = smoothstep(-0.3, 0.4, _detail.fbm(s * 9.0 + Vec3{7.0, 3.0, 1.0}, 4));
        cover = std::max(cover, deck * (0.12 + 0.38 * closed) * (0.45 + 0.55 * broken));
    }
    // Cold air behind the fronts over the mid-latitude oceans: broken
    // cumulus in a net of ridges.
    const double cold = sea * gauss(alat, 50.0, 14.0) * smoothstep(-0.45, -0.05, n) * (1.0 - smoothstep(0.1, 0.45, n));
    if (cold > 0.01) {
        const double open = _detail.ridged(s * 28.0 + w2 * 2.5 + Vec3{4.0, 4.0, 4.0}, 4, 2.2, 0.5);
        cover = std::max(cover, cold * 0.55 * open * (0.6 + 0.4 * _detail.fbm(s * 30.0, 3)));
    }
    // Trade-wind cumulus: a faint, grainy veil over the subtropical oceans.
    const double trades = sea * gauss(alat, 16.0, 8.0);
    if (trades > 0.01) {
        const double puffs = smoothstep(0.0, 0.8, _detail.fbm(s * 70.0 + w2 * 3.0, 3));
        const double patches = smoothstep(-0.1, 0.5, _detail.fbm(s * 18.0 + Vec3{9.0, 1.0, 5.0}, 4));
        cover = std::max(cover, trades * 0.3 * puffs * patches);
    }
    return cover;
}

QImage CloudGenerator::render(int width, int height, const QImage& land_in) const
{
    // A soft land share: weather does not stop sharply at the coast.
    QImage land = ImageIo::scaled(land_in.convertToFormat(QImage::Format_Grayscale8), 512, 256);
    land = ImageIo::scaled(land, width, height);
    QImage out(width, height, QImage::Format_Grayscale8);
    ImageIo::for_each_row(height, [&](int y) {
        const double lat = 90.0 - 180.0 * (y + 0.5) / height;
        uchar* line = out.scanLine(y);
        const uchar* l = land.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const double lon = -180.0 + 360.0 * (x + 0.5) / width;
            const Vec3 p = on_sphere(lat, lon);
            const double c = _cover(p, lat, l[x] / 255.0);
            // Opacity from cover, then brightness: thick cloud bright white,
            // thin cloud grey and translucent.
            // Fine cumulus texture breaks up the edges and the thin parts.
            const double grain = _detail.fbm(p * 45.0, 5, 2.1, 0.6);
            const double alpha = smoothstep(0.0, 0.36, c + 0.12 * grain);
            const double thick = 0.62 + 0.38 * smoothstep(0.15, 0.9, c + 0.2 * grain);
            line[x] = static_cast<uchar>(std::clamp(static_cast<int>(std::lround(255.0 * alpha * thick)), 0, 255));
        }
    });
    return out;
}
