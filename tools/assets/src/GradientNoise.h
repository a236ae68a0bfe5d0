#pragma once
// Seeded 3D gradient noise (improved Perlin noise) and its fractal sums.
// Sampling on the unit sphere gives seamless, undistorted patterns for
// equirectangular maps. Same seed, same values on every platform.
#include <array>
#include <cstdint>

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const;
    Vec3 normalized() const;
};

class GradientNoise {
public:
    explicit GradientNoise(std::uint32_t seed);
    // Roughly −1..1, 0 on the integer lattice.
    double noise(const Vec3& p) const;
    // Sum of `octaves` layers, each `lacunarity` times finer and `gain` times
    // weaker; normalised to roughly −1..1.
    double fbm(const Vec3& p, int octaves, double lacunarity = 2.0, double gain = 0.5) const;
    // Sharp crests (1 − |noise|)², weighted by the previous octave: mountain-
    // ridge and billow-edge shapes, 0..1.
    double ridged(const Vec3& p, int octaves, double lacunarity = 2.0, double gain = 0.5) const;

private:
    std::array<std::uint8_t, 512> _perm{};
};
