#include "NightLightsExtractor.h"

#include "ImageIo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Plane = std::vector<float>;

// Minimum (or maximum) over a (2r+1)² window, in two separable passes; the
// map wraps east-west and is clamped at the poles.
Plane filter(const Plane& in, int W, int H, int r, bool minimum)
{
    Plane mid(in.size()), out(in.size());
    ImageIo::for_each_row(H, [&](int y) {
        for (int x = 0; x < W; ++x) {
            float acc = minimum ? 1e9f : -1e9f;
            for (int i = -r; i <= r; ++i) {
                const float v = in[static_cast<size_t>(y) * W + static_cast<size_t>((x + i + W) % W)];
                acc = minimum ? std::min(acc, v) : std::max(acc, v);
            }
            mid[static_cast<size_t>(y) * W + x] = acc;
        }
    });
    ImageIo::for_each_row(H, [&](int y) {
        for (int x = 0; x < W; ++x) {
            float acc = minimum ? 1e9f : -1e9f;
            for (int i = -r; i <= r; ++i) {
                const float v = mid[static_cast<size_t>(std::clamp(y + i, 0, H - 1)) * W + x];
                acc = minimum ? std::min(acc, v) : std::max(acc, v);
            }
            out[static_cast<size_t>(y) * W + x] = acc;
        }
    });
    return out;
}

} // namespace

QImage NightLightsExtractor::extract(const QImage& citylights)
{
    const QImage src = citylights.convertToFormat(QImage::Format_RGB32);
    const int W = src.width(), H = src.height();
    // Lights are white to yellow; the ground is blue: the smaller of red and
    // green carries the lights and little of the ground.
    Plane warm(static_cast<size_t>(W) * static_cast<size_t>(H));
    for (int y = 0; y < H; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < W; ++x)
            warm[static_cast<size_t>(y) * W + x] = static_cast<float>(std::min(qRed(line[x]), qGreen(line[x])));
    }
    // Opening (minimum, then maximum over 11 × 11): it keeps the ground with
    // its steps at coasts and ice edges and drops everything narrower than
    // the window, which is what the lights are.
    const Plane ground = filter(filter(warm, W, H, 5, true), W, H, 5, false);

    QImage out(W, H, QImage::Format_RGB32);
    ImageIo::for_each_row(H, [&](int y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const size_t i = static_cast<size_t>(y) * W + x;
            // Residual above the ground, with a small dead zone against the
            // JPEG noise of the source, stretched back to the full range.
            const double lat = 90.0 - 180.0 * (y + 0.5) / H;
            double v = lat < -60.0 ? 0.0 : (warm[i] - ground[i] - 6.0) / (255.0 - 40.0);
            v = std::clamp(v, 0.0, 1.0);
            v = std::pow(v, 0.9);
            // Faint lights orange, bright centres near white.
            const double t = std::min(1.0, v * 1.3);
            const double r = 1.0, g = 0.72 + 0.23 * t, b = 0.42 + 0.43 * t;
            auto c = [&](double k) { return std::clamp(static_cast<int>(std::lround(v * k * 255.0)), 0, 255); };
            line[x] = qRgb(c(r), c(g), c(b));
        }
    });
    return out;
}
