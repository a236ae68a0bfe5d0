/*
 * Shuffles a table of 0..255 by the seed and derives all noise from it. noise() hashes the eight
 * corners of the lattice cell around a point through that table and blends their gradients; fbm()
 * and ridged() sum several calls of it at scaled coordinates. The table is only written during
 * construction, so sampling changes no state.
 */
#include "GradientNoise.h"

#include <algorithm>
#include <cmath>
#include <random>

double Vec3::length() const { return std::sqrt(dot(*this)); }

Vec3 Vec3::normalized() const
{
    const double l = length();
    // A zero vector has no direction, so it yields the y axis instead of a division by zero.
    return l > 0.0 ? *this * (1.0 / l) : Vec3{0.0, 1.0, 0.0};
}

GradientNoise::GradientNoise(std::uint32_t seed)
{
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
    // Fisher-Yates with the raw engine output: std::shuffle and the standard
    // distributions differ between library implementations.
    std::mt19937 rng(seed);
    for (int i = 255; i > 0; --i) {
        const int j = static_cast<int>(rng() % static_cast<std::uint32_t>(i + 1));
        std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(j)]);
    }
    // The table is stored twice in a row so that indices need no wrapping: the largest, P(A) + Z +
    // 1, is 255 + 255 + 1 = 511.
    for (size_t i = 0; i < 512; ++i)
        _perm[i] = p[i & 255];
}

namespace {

// First and second derivatives are zero at 0 and 1, so neighbouring cells join without visible
// creases.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
double lerp(double a, double b, double t) { return a + t * (b - a); }

double grad(int hash, double x, double y, double z)
{
    // Sixteen codes cover twelve edge directions, so four occur twice: h = 0 gives x + y, and h =
    // 12 gives y + x.
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

} // namespace

double GradientNoise::noise(const Vec3& p) const
{
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    // The mask repeats the pattern every 256 units and also handles negative cells: floor(-0.3) =
    // -1 becomes 255.
    const int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255, Z = static_cast<int>(fz) & 255;
    const double x = p.x - fx, y = p.y - fy, z = p.z - fz;
    const double u = fade(x), v = fade(y), w = fade(z);
    auto P = [this](int i) { return static_cast<int>(_perm[static_cast<size_t>(i)]); };
    const int A = P(X) + Y, AA = P(A) + Z, AB = P(A + 1) + Z;
    const int B = P(X + 1) + Y, BA = P(B) + Z, BB = P(B + 1) + Z;
    return lerp(lerp(lerp(grad(P(AA), x, y, z), grad(P(BA), x - 1, y, z), u),
                     lerp(grad(P(AB), x, y - 1, z), grad(P(BB), x - 1, y - 1, z), u), v),
                lerp(lerp(grad(P(AA + 1), x, y, z - 1), grad(P(BA + 1), x - 1, y, z - 1), u),
                     lerp(grad(P(AB + 1), x, y - 1, z - 1), grad(P(BB + 1), x - 1, y - 1, z - 1), u), v),
                w);
}

double GradientNoise::fbm(const Vec3& p, int octaves, double lacunarity, double gain) const
{
    double sum = 0.0, amp = 1.0, norm = 0.0;
    Vec3 q = p;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(q);
        norm += amp;
        amp *= gain;
        // A fixed offset per octave keeps the lattice zeros of the layers apart.
        q = q * lacunarity + Vec3{17.31, -9.77, 4.13};
    }
    return norm > 0.0 ? sum / norm * 1.6 : 0.0;
}

double GradientNoise::ridged(const Vec3& p, int octaves, double lacunarity, double gain) const
{
    double sum = 0.0, amp = 1.0, norm = 0.0, weight = 1.0;
    Vec3 q = p;
    for (int i = 0; i < octaves; ++i) {
        // Zeros of the noise become crests of height 1. Noise 0.5 gives 1 - 0.7 = 0.3, squared
        // 0.09, and a weight of 0.135 for the next octave, so fine detail gathers on the crests.
        // Negative values are cut to 0 first, as squaring would turn them positive.
        double r = 1.0 - std::fabs(noise(q) * 1.4);
        r = r < 0.0 ? 0.0 : r * r;
        sum += amp * r * weight;
        norm += amp;
        weight = std::min(1.0, r * 1.5);
        amp *= gain;
        q = q * lacunarity + Vec3{-5.19, 11.7, 3.33};
    }
    return norm > 0.0 ? sum / norm : 0.0;
}

