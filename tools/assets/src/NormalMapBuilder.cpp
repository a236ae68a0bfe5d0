#include "NormalMapBuilder.h"

#include "ImageIo.h"

#include <algorithm>
#include <cmath>
#include <vector>


namespace {

// Box mean over (2r+1)² pixels, in place (tmp is scratch of the same size);
// east-west wraps, rows are clamped at the poles.
void box_blur(std::vector<float>& v, std::vector<float>& tmp, int W, int H, int r)
{
    ImageIo::for_each_row(H, [&](int y) {
        const float* in = v.data() + static_cast<size_t>(y) * W;
        float* out = tmp.data() + static_cast<size_t>(y) * W;
        double s = 0.0;
        for (int i = -r; i <= r; ++i)
            s += in[(i + W) % W];
        for (int x = 0; x < W; ++x) {
            out[x] = static_cast<float>(s / (2 * r + 1));
            s += in[(x + r + 1) % W] - in[(x - r + W) % W];
        }
    });
    ImageIo::for_each_row(H, [&](int y) {
        float* out = v.data() + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            double s = 0.0;
            for (int i = -r; i <= r; ++i)
                s += tmp[static_cast<size_t>(std::clamp(y + i, 0, H - 1)) * W + x];
            out[x] = static_cast<float>(s / (2 * r + 1));
        }
    });
}

// The 5th percentile of the grey levels of land far from any coast
// (land_near == 1: the land-weighted blur found no water around).
double inland_low(const QImage& elevation, const std::vector<float>& land_near)
{
    std::vector<long long> histogram(256, 0);
    long long total = 0;
    const int W = elevation.width();
    for (int y = 0; y < elevation.height(); ++y) {
        const uchar* e = elevation.constScanLine(y);
        for (int x = 0; x < W; ++x)
            if (land_near[static_cast<size_t>(y) * W + x] > 0.999f) {
                ++histogram[e[x]];
                ++total;
            }
    }
    long long seen = 0;
    for (int g = 0; g < 256; ++g) {
        seen += histogram[static_cast<size_t>(g)];
        if (seen * 20 >= total)
            return g;
    }
    return 0.0;
}

} // namespace

QImage NormalMapBuilder::build(const QImage& elevation_in, const QImage& land_in, int width, int height, double strength)
{
    const QImage elevation = elevation_in.convertToFormat(QImage::Format_Grayscale8);
    const QImage land = ImageIo::scaled(land_in.convertToFormat(QImage::Format_Grayscale8), elevation.width(), elevation.height());
    const int W = elevation.width(), H = elevation.height();

    // Water takes the height of the nearby land (a land-weighted mean over
    // 33 × 33 pixels, repeated until every water pixel near a coast has one),
    // so the coast shows no step; then a small blur against the JPEG blocks
    // and the 8-bit terraces of the source.
    std::vector<float> h(static_cast<size_t>(W) * static_cast<size_t>(H));
    std::vector<float> weight(h.size());
    for (int y = 0; y < H; ++y) {
        const uchar* e = elevation.constScanLine(y);
        const uchar* l = land.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            weight[static_cast<size_t>(y) * W + x] = l[x] / 255.0f;
            h[static_cast<size_t>(y) * W + x] = e[x] * (l[x] / 255.0f);
        }
    }
    std::vector<float> tmp(h.size());
    {
        std::vector<float> sum_h = h, sum_w = weight;
        for (int pass = 0; pass < 3; ++pass) {
            box_blur(sum_h, tmp, W, H, 16);
            box_blur(sum_w, tmp, W, H, 16);
        }
        // The elevation map blurs the sea floor into the first kilometres of
        // land: no land is lower than the lowest land well inland.
        const float sea = static_cast<float>(inland_low(elevation, sum_w));
        ImageIo::for_each_row(H, [&](int y) {
            const uchar* e = elevation.constScanLine(y);
            for (int x = 0; x < W; ++x) {
                const size_t i = static_cast<size_t>(y) * W + x;
                const float share = weight[i];
                const float near_land = sum_w[i] > 1e-4f ? std::max(sea, sum_h[i] / sum_w[i]) : sea;
                h[i] = near_land + (std::max<float>(e[x], sea) - near_land) * share;
            }
        });
    }
    const float k[5] = {1.f / 16, 4.f / 16, 6.f / 16, 4.f / 16, 1.f / 16};
    ImageIo::for_each_row(H, [&](int y) {
        for (int x = 0; x < W; ++x) {
            float s = 0.f;
            for (int i = -2; i <= 2; ++i)
                s += k[i + 2] * h[static_cast<size_t>(y) * W + static_cast<size_t>((x + i + W) % W)];
            tmp[static_cast<size_t>(y) * W + x] = s;
        }
    });
    ImageIo::for_each_row(H, [&](int y) {
        for (int x = 0; x < W; ++x) {
            float s = 0.f;
            for (int i = -2; i <= 2; ++i)
                s += k[i + 2] * tmp[static_cast<size_t>(std::clamp(y + i, 0, H - 1)) * W + x];
            h[static_cast<size_t>(y) * W + x] = s;
        }
    });

    auto at = [&](int x, int y) {
        x = (x + W) % W;
        y = std::clamp(y, 0, H - 1);
        return static_cast<double>(h[static_cast<size_t>(y) * W + x]);
    };
    // Normal at a source pixel; the east step shrinks with the latitude
    // (capped near the poles, where the map stretches most).
    auto normal_at = [&](int x, int y, double n[3]) {
        const double lat = (0.5 - (y + 0.5) / H) * M_PI;
        const double east_scale = std::max(std::cos(lat), 0.15);
        const double dx = (at(x + 1, y) - at(x - 1, y)) * 0.5 / east_scale;
        const double dy = (at(x, y - 1) - at(x, y + 1)) * 0.5;
        const double nx = -dx * strength, ny = -dy * strength, nz = 1.0;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        n[0] = nx / len;
        n[1] = ny / len;
        n[2] = nz / len;
    };

    const QImage land_out = ImageIo::scaled(land, width, height);
    QImage out(width, height, QImage::Format_RGB32);
    const double sx = static_cast<double>(W) / width, sy = static_cast<double>(H) / height;
    ImageIo::for_each_row(height, [&](int oy) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(oy));
        const uchar* land_line = land_out.constScanLine(oy);
        const int y0 = static_cast<int>(std::floor(oy * sy)), y1 = std::max(y0 + 1, static_cast<int>(std::floor((oy + 1) * sy)));
        for (int ox = 0; ox < width; ++ox) {
            const int x0 = static_cast<int>(std::floor(ox * sx)), x1 = std::max(x0 + 1, static_cast<int>(std::floor((ox + 1) * sx)));
            double sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    double n[3];
                    normal_at(x, y, n);
                    sum[0] += n[0];
                    sum[1] += n[1];
                    sum[2] += n[2];
                }
            // Open water is flat; coastal pixels blend by their land share.
            const double k = land_line[ox] / 255.0, count = (y1 - y0) * (x1 - x0);
            sum[0] *= k;
            sum[1] *= k;
            sum[2] = sum[2] * k + (1.0 - k) * count;
            const double len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            auto enc = [](double v) { return std::clamp(static_cast<int>(std::lround((v * 0.5 + 0.5) * 255.0)), 0, 255); };
            line[ox] = qRgb(enc(sum[0] / len), enc(sum[1] / len), enc(sum[2] / len));
        }
    });
    return out;
}
