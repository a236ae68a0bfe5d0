/*
 * Paints the sky by adding light into a float canvas: first a smooth galactic glow for each pixel,
 * then random faint stars, then the listed stars; the sums are clipped to 8 bits only at the end.
 * Directions are unit vectors in the equatorial frame, and the galactic angles derived from them
 * steer both the glow and the density of the faint stars. A row of the glow writes only its own
 * pixels, so rows need no order, whereas star spots cross rows and are added one after another.
 */
#include "StarfieldRenderer.h"

#include "GradientNoise.h"
#include "ImageIo.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

struct Rgb {
    float r = 0.f, g = 0.f, b = 0.f;
};

// Tint per colour class of the catalogue, brightest channel 1.
const Rgb TINTS[7] = {
    {0.62f, 0.72f, 1.00f}, {0.80f, 0.87f, 1.00f}, {0.97f, 0.97f, 1.00f}, {1.00f, 0.95f, 0.83f},
    {1.00f, 0.84f, 0.63f}, {1.00f, 0.72f, 0.52f}, {1.00f, 0.60f, 0.46f},
};

// J2000 equatorial to galactic coordinates (IAU 1958 definition, Hipparcos values).
const double TO_GALACTIC[3][3] = {
    {-0.0548755604, -0.8734370902, -0.4838350155},
    {+0.4941094279, -0.4448296300, +0.7469822445},
    {-0.8676661490, -0.1980763734, +0.4559837762},
};

Vec3 equatorial(double ra, double dec)
{
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

// Galactic longitude (−π..π, 0 towards the centre) and latitude of a direction.
void galactic(const Vec3& e, double* l, double* b)
{
    const double x = TO_GALACTIC[0][0] * e.x + TO_GALACTIC[0][1] * e.y + TO_GALACTIC[0][2] * e.z;
    const double y = TO_GALACTIC[1][0] * e.x + TO_GALACTIC[1][1] * e.y + TO_GALACTIC[1][2] * e.z;
    // Rounding can carry z slightly past ±1 near the galactic poles, where asin would give NaN;
    // hence the clamp below.
    const double z = TO_GALACTIC[2][0] * e.x + TO_GALACTIC[2][1] * e.y + TO_GALACTIC[2][2] * e.z;
    *l = std::atan2(y, x);
    *b = std::asin(std::clamp(z, -1.0, 1.0));
}

class Canvas {
public:
    Canvas(int w, int h) : W(w), H(h), px(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

    // Angles are those of pixel centres: at W = 4096, ra 0 falls between columns 2047 and 2048.
    double ra_of(double x) const { return (-M_PI + 2.0 * M_PI * (x + 0.5) / W); }
    double dec_of(double y) const { return M_PI / 2 - M_PI * (y + 0.5) / H; }

    // Adds a round Gaussian spot of angular width sigma (radians) and the given
    // peak around the direction (ra, dec).
    void splat(double ra, double dec, double sigma, double peak, const Rgb& tint)
    {
        const Vec3 c = equatorial(ra, dec);
        // The catalogue's 0..2π is folded to the map's range: 3π/2 becomes −π/2, which lands a
        // quarter of the way across.
        double u = std::remainder(ra, 2.0 * M_PI);  // −π..π
        const double cx = (u + M_PI) / (2.0 * M_PI) * W - 0.5;
        const double cy = (M_PI / 2 - dec) / M_PI * H - 0.5;
        const double row_angle = M_PI / H;
        // At three sigma the Gaussian is down to about 1.1 % of its peak. At least one row each
        // way is visited, so a very narrow spot still reaches the pixels around its centre.
        const int ry = std::max(1, static_cast<int>(std::ceil(3.0 * sigma / row_angle)));
        // Columns draw together towards the poles, so the box must widen by 1/cos(dec), to twice
        // its height at 60°; the floor of 0.01 avoids a division by zero at the pole.
        const double stretch = 1.0 / std::max(std::cos(dec), 0.01);
        const int rx = std::min(W / 2, static_cast<int>(std::ceil(ry * stretch)));
        const int x0 = static_cast<int>(std::lround(cx)), y0 = static_cast<int>(std::lround(cy));
        for (int y = y0 - ry; y <= y0 + ry; ++y) {
            if (y < 0 || y >= H)
                continue;
            const double d = dec_of(y);
            for (int x = x0 - rx; x <= x0 + rx; ++x) {
                const int xx = ((x % W) + W) % W;
                const Vec3 p = equatorial(ra_of(xx), d);
                // For unit vectors 2(1 − cos a) is close to a² at small angles. Measuring on the
                // sphere instead of in pixels keeps the spot round in the sky; the max absorbs a
                // dot product rounded above 1.
                const double a2 = 2.0 * std::max(0.0, 1.0 - p.dot(c));
                const double w = peak * std::exp(-a2 / (2.0 * sigma * sigma));
                if (w < 1e-4)
                    continue;
                Rgb& t = px[static_cast<size_t>(y) * W + xx];
                t.r += static_cast<float>(w * tint.r);
                t.g += static_cast<float>(w * tint.g);
                t.b += static_cast<float>(w * tint.b);
            }
        }
    }

    const int W, H;
    std::vector<Rgb> px;
};

// Uniform double in [0, 1) from the raw engine output (portable, unlike the
// standard distributions).
double uniform(std::mt19937& rng) { return rng() / 4294967296.0; }

} // namespace

StarfieldRenderer::StarfieldRenderer(std::uint32_t seed) : _seed(seed) {}

QImage StarfieldRenderer::render(const std::vector<Star>& stars, int width, int height) const
{
    Canvas canvas(width, height);
    const GradientNoise noise(_seed);
    const double row_angle = M_PI / height;

    // The Milky Way: a diffuse band, mottled into star clouds, cut by dust.
    ImageIo::for_each_row(height, [&](int y) {
        const double dec = canvas.dec_of(y);
        for (int x = 0; x < width; ++x) {
            const Vec3 e = equatorial(canvas.ra_of(x), dec);
            double l = 0.0, b = 0.0;
            galactic(e, &l, &b);
            const double ld = l * 180.0 / M_PI, bd = b * 180.0 / M_PI;
            const double centre = std::exp(-(ld / 55.0) * (ld / 55.0));
            const double bulge = std::exp(-(ld / 18.0) * (ld / 18.0));
            // The band is 18° wide (to 1/e, either side) at the galactic centre, 7 + 5 + 6, and
            // narrows to 7° on the opposite side.
            const double width_deg = 7.0 + 5.0 * centre + 6.0 * bulge;
            const double band = std::exp(-(bd / width_deg) * (bd / width_deg));
            const double halo = 0.25 * std::exp(-std::fabs(bd) / 25.0);
            // Noise is sampled at the 3-D direction, not at map coordinates, so it has no seam at
            // the map edges and no pinching at the poles.
            const double clouds = std::clamp(0.55 + 0.75 * noise.fbm(e * 7.0, 6), 0.0, 2.0);
            // The Great Rift: dark lanes a little north of the plane from
            // Cygnus to Centaurus, and patchy dust elsewhere along it.
            const double rift_centre = 1.5 + 2.0 * std::sin(l * 2.0);
            // The lane's middle wanders between −0.5° and 3.5° of latitude, and the second factor
            // fades it to 1/e at 50° either side of longitude 10°.
            const double rift = std::exp(-std::pow((bd - rift_centre) / 2.6, 2.0)) *
                                std::exp(-std::pow((ld - 10.0) / 50.0, 2.0));
            const double dust = std::clamp(noise.ridged(e * 11.0 + Vec3{3.1, 7.7, 1.9}, 5), 0.0, 1.0);
            // With rift, band and dust all at 1 the sum would be −0.3; the floor of 0.1 keeps the
            // light positive.
            const double absorb = std::clamp(1.0 - 0.85 * rift * (0.4 + 0.6 * dust) - 0.45 * band * dust * dust, 0.1, 1.0);
            const double glow = (band * (0.35 + 0.65 * centre + 0.8 * bulge) * clouds + halo * (0.5 + 0.5 * centre)) * absorb;
            const double v = 0.13 * glow;
            Rgb& t = canvas.px[static_cast<size_t>(y) * width + x];
            // Warmer towards the centre (old stars of the bulge), bluer outside.
            t.r += static_cast<float>(v * (0.92 + 0.08 * centre));
            t.g += static_cast<float>(v * (0.92 + 0.02 * centre));
            t.b += static_cast<float>(v * (1.00 - 0.12 * centre));
        }
    });

    // Unlisted faint stars, denser towards the galactic plane and centre.
    std::mt19937 rng(_seed);
    // One star per 200 pixels, 41943 for 4096 × 2048. Only accepted stars count, and since density
    // never drops below 0.25 the loop keeps making progress.
    const int faint_count = width * height / 200;
    for (int placed = 0; placed < faint_count;) {
        // Uniform z with uniform ra spreads points evenly over the sphere; a uniform dec would
        // crowd them at the poles.
        const double z = 2.0 * uniform(rng) - 1.0;
        const double ra = 2.0 * M_PI * uniform(rng);
        // The exponent favours faint stars: a draw of 0.5 gives magnitude 7.85, not 7.4.
        const double mag = 6.0 + 2.8 * std::pow(uniform(rng), 0.6);
        const double keep = uniform(rng);
        // All five numbers are drawn before the rejection test, so every candidate uses up the
        // same amount of the sequence. Reordering the draws changes the whole sky.
        const double tint = uniform(rng);
        const double dec = std::asin(z);
        double l = 0.0, b = 0.0;
        galactic(equatorial(ra, dec), &l, &b);
        const double density = 0.25 + 0.75 * std::exp(-std::fabs(b) / 0.2) * (0.5 + 0.5 * std::exp(-l * l / 1.5));
        if (keep > density)
            continue;
        ++placed;
        const double peak = 0.17 * std::pow(10.0, -0.25 * (mag - 6.0));
        canvas.splat(ra, dec, 0.5 * row_angle, peak, TINTS[std::min(6, static_cast<int>(tint * 6.0))]);
    }

    for (const Star& s : stars) {
        // The scale is compressed: one magnitude is a factor of about 1.48. Magnitude 1.5 peaks at
        // 1 and magnitude 6 at about 0.17, which meets the brightest of the random stars.
        const double peak = std::pow(10.0, -0.17 * (s.magnitude - 1.5));
        // Stars brighter than magnitude 3 also grow, from 0.55 rows to 1.39 rows at magnitude 0,
        // because their extra peak is lost to clipping.
        const double sigma = row_angle * (0.55 + 0.28 * std::max(0.0, 3.0 - s.magnitude));
        canvas.splat(s.ra, s.dec, sigma, peak, TINTS[std::clamp(s.colour, 0, 6)]);
    }

    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Rgb& t = canvas.px[static_cast<size_t>(y) * width + x];
            auto c = [](float v) { return std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255); };
            line[x] = qRgb(c(t.r), c(t.g), c(t.b));
        }
    }
    return out;
}
