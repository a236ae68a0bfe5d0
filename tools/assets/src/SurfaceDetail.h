#pragma once
// The close-up detail of the Earth's surface: one small square image that
// tiles seamlessly, laid over the ground by the earth shader when the camera
// is low, so that the texels of the day, relief and night maps dissolve into
// finer structure. Generated from seeded noise that repeats with the tile:
//
//   R, G  slope of a fine relief field towards +x and +y: 128 is level
//         ground, 128 ± 127 a slope of ±SLOPE_RANGE (height units per texel)
//   B     the relief's height around its mean (128): brightness grain
//   A     a speckle of lit blocks with dark gaps, 0..255 with a mean near 128,
//         that breaks the night lights' coarse texels into streets and blocks
#include <QImage>
#include <cstdint>

class SurfaceDetail {
public:
    static constexpr double SLOPE_RANGE = 0.08;

    explicit SurfaceDetail(std::uint32_t seed);
    // A `size` × `size` RGBA image (size a multiple of 64).
    QImage render(int size) const;
    // Gradient noise with the given whole period in lattice cells in x and y, roughly −1..1.
    double periodic_noise(double x, double y, int period) const;

private:
    double _gradient_dot(int ix, int iy, int period, double dx, double dy) const;
    std::uint32_t _seed;
};
