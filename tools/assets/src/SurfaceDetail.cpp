/*
 * Builds the tile in two passes: the first fills a height and a speckle field from periodic noise,
 * the second packs slopes, height and speckle into bytes. Between them the extremes and means of
 * the whole tile are taken, as the packing scales by them. The tile repeats without a seam because
 * each noise call spans exactly its own period across the tile and because neighbour lookups wrap
 * at the edges.
 */
#include "SurfaceDetail.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::uint32_t hash(std::uint32_t x)
{
    // A well-mixed integer hash (lowbias32): the same values on every platform.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// First and second derivatives vanish at 0 and 1, so neighbouring lattice cells join without
// creases that would show up in the slopes.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// The remainder of a negative int is negative in C++, hence the second step: wrap(-1, 512) gives
// 511.
int wrap(int i, int period) { return ((i % period) + period) % period; }

} // namespace

SurfaceDetail::SurfaceDetail(std::uint32_t seed) : _seed(seed) {}

double SurfaceDetail::_gradient_dot(int ix, int iy, int period, double dx, double dy) const
{
    // Wrapping before hashing gives corner `period` the same gradient as corner 0, which closes
    // the tile. The period is hashed too, so octaves do not repeat each other's gradients at equal
    // indices.
    const std::uint32_t h = hash(static_cast<std::uint32_t>(wrap(ix, period)) * 73856093U ^
                                 static_cast<std::uint32_t>(wrap(iy, period)) * 19349663U ^
                                 static_cast<std::uint32_t>(period) * 83492791U ^ _seed);
    const double angle = static_cast<double>(h) / 4294967296.0 * 2.0 * M_PI;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

double SurfaceDetail::periodic_noise(double x, double y, int period) const
{
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double n00 = _gradient_dot(ix, iy, period, fx, fy);
    const double n10 = _gradient_dot(ix + 1, iy, period, fx - 1.0, fy);
    const double n01 = _gradient_dot(ix, iy + 1, period, fx, fy - 1.0);
    const double n11 = _gradient_dot(ix + 1, iy + 1, period, fx - 1.0, fy - 1.0);
    const double u = fade(fx), v = fade(fy);
    const double a = n00 + u * (n10 - n00), b = n01 + u * (n11 - n01);
    // With unit gradients the interpolated value peaks at √2/2, in the middle of a cell; the
    // factor √2 stretches that to 1.
    return (a + v * (b - a)) * 1.41421356;
}

QImage SurfaceDetail::render(int size) const
{
    // Rounds down to a multiple of 64, and never below 64: 100 becomes 64.
    size = std::max(64, size / 64 * 64);
    const auto at = [size](int x, int y) { return static_cast<size_t>(wrap(y, size)) * size + wrap(x, size); };
    std::vector<double> height(static_cast<size_t>(size) * size), speckle(height.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = static_cast<double>(x) / size, v = static_cast<double>(y) / size;
            // Rolling ground with sharper crests: fractal noise plus a ridged share, every
            // octave a whole number of cells across the tile so that it repeats with it.
            double fbm = 0.0, ridges = 0.0, amplitude = 1.0, weight = 1.0;
            for (int octave = 0, period = 4; octave < 7; ++octave, period *= 2, amplitude *= 0.5) {
                const double n = periodic_noise(u * period, v * period, period);
                fbm += n * amplitude;
                const double r = (1.0 - std::abs(n)) * (1.0 - std::abs(n)) * weight;
                // Each octave's ridge gates the next one: r = 0.25 leaves a weight of 0.4, so fine
                // crests gather on coarse ones.
                weight = std::clamp(r * 1.6, 0.0, 1.0);
                ridges += r * amplitude;
            }
            height[at(x, y)] = 0.6 * fbm + 0.5 * ridges;
            // Blocks of a town: fine noise cut into lit patches with dark gaps.
            const double blocks = periodic_noise(u * 64, v * 64, 64) + 0.5 * periodic_noise(u * 128, v * 128, 128);
            // The zero crossings of this noise form thin lines, the dark gaps. Full light returns
            // at |n| = 1/6, and the floor of 0.15 keeps the gaps from going black.
            const double streets = std::abs(periodic_noise(u * 32, v * 32, 32));
            speckle[at(x, y)] = std::clamp(0.5 + 0.9 * blocks, 0.0, 1.0) * std::clamp(streets * 6.0, 0.15, 1.0);
        }
    }
    const auto [lo, hi] = std::minmax_element(height.begin(), height.end());
    const double span = std::max(1e-9, *hi - *lo);
    // The height is stored around its mean, so that the grain averages to no change.
    double height_mean = 0.0;
    for (double h : height)
        height_mean += h;
    height_mean /= static_cast<double>(height.size());
    // The extreme farther from the mean maps to 127 steps, so the blue channel stays within 1..255
    // while the mean sits on 128.
    const double height_reach = std::max(1e-9, std::max(*hi - height_mean, height_mean - *lo));
    double speckle_mean = 0.0;
    for (double s : speckle)
        speckle_mean += s;
    speckle_mean /= static_cast<double>(speckle.size());

    QImage image(size, size, QImage::Format_RGBA8888);
    // The limits are long because lround returns long and clamp needs a single type.
    const auto byte = [](double v) { return static_cast<uchar>(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < size; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < size; ++x) {
            // Central differences, in height units (0..1) per texel.
            const double sx = ((height[at(x + 1, y)] - height[at(x - 1, y)]) / span) * 0.5;
            const double sy = ((height[at(x, y - 1)] - height[at(x, y + 1)]) / span) * 0.5; // +y is up the image
            // A slope of 0.02 is stored as 128 + 31.75, rounded to 160; slopes beyond the range
            // saturate.
            row[4 * x + 0] = byte(128.0 + 127.0 * sx / SLOPE_RANGE);
            row[4 * x + 1] = byte(128.0 + 127.0 * sy / SLOPE_RANGE);
            row[4 * x + 2] = byte(128.0 + 127.0 * (height[at(x, y)] - height_mean) / height_reach);
            // Average speckle becomes 128, and anything from about twice the average upwards is
            // cut at 255.
            row[4 * x + 3] = byte(128.0 * speckle[at(x, y)] / std::max(1e-6, speckle_mean));
        }
    }
    return image;
}
