/*
 * Fills black water pixels south of 45° S with a blue measured in the same image. A first pass
 * finds a median water colour per row, a second averages these over neighbouring rows, and a third
 * blends the pixels towards their row's average by how gap-like they are. The measuring has to
 * come first, because the last pass overwrites the pixels it reads.
 */
#include "DayMapRepair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

double smoothstep(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

QImage DayMapRepair::repair(const QImage& day_in, const QImage& land_in)
{
    QImage day = day_in.convertToFormat(QImage::Format_RGB32);
    const QImage land = land_in.convertToFormat(QImage::Format_Grayscale8)
                            .scaled(day.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int W = day.width(), H = day.height();
    // Row 0 is the North Pole, so 135 of 180 degrees down is 45° S: with H = 1800 the work starts
    // at row 1350.
    const int first = static_cast<int>(H * (90.0 + 45.0) / 180.0);  // 45° S

    // The colour of intact open water per row: the median of the water pixels
    // that are not part of a gap, then smoothed over neighbouring rows.
    std::vector<std::array<double, 3>> water(static_cast<size_t>(H), {2.0, 14.0, 66.0});
    for (int y = first; y < H; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(day.constScanLine(y));
        const uchar* l = land.constScanLine(y);
        std::vector<int> ch[3];
        for (int x = 0; x < W; ++x)
            if (l[x] == 0 && qBlue(line[x]) > 40 && qBlue(line[x]) > qRed(line[x]) + 30) {
                ch[0].push_back(qRed(line[x]));
                ch[1].push_back(qGreen(line[x]));
                ch[2].push_back(qBlue(line[x]));
            }
        for (int k = 0; k < 3; ++k) {
            auto& v = ch[k];
            // A row without any intact water pixel keeps the preset colour 2, 14, 66.
            if (v.empty())
                continue;
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
            water[static_cast<size_t>(y)][static_cast<size_t>(k)] = v[v.size() / 2];
        }
    }
    std::vector<std::array<double, 3>> smooth = water;
    for (int y = first; y < H; ++y) {
        std::array<double, 3> s{0, 0, 0};
        int n = 0;
        // The window is cut off at `first` and at the last row, so the sum is divided by the rows
        // counted in n, at most 25. It reads `water` and writes `smooth`, so averages never feed
        // into each other.
        for (int i = std::max(first, y - 12); i <= std::min(H - 1, y + 12); ++i, ++n)
            for (size_t k = 0; k < 3; ++k)
                s[k] += water[static_cast<size_t>(i)][k];
        for (size_t k = 0; k < 3; ++k)
            smooth[static_cast<size_t>(y)][k] = s[k] / n;
    }

    for (int y = first; y < H; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(day.scanLine(y));
        const uchar* l = land.constScanLine(y);
        const auto& ref = smooth[static_cast<size_t>(y)];
        for (int x = 0; x < W; ++x) {
            const QRgb c = line[x];
            // The gap weight below is a product, so one zero factor leaves the pixel alone: full
            // land, blue of 40 or more, or green of 16 or more. Black open water gets weight 1 and
            // takes the row colour whole; blue 31 with green 0 gets 0.5 and moves half the way.
            const double share = l[x] / 255.0;
            // Gaps over water: black instead of ocean blue.
            const double gap = (1.0 - share) * (1.0 - smoothstep(22.0, 40.0, qBlue(c))) *
                               (1.0 - smoothstep(6.0, 16.0, qGreen(c)));
            const double rgb[3] = {static_cast<double>(qRed(c)), static_cast<double>(qGreen(c)), static_cast<double>(qBlue(c))};
            int out[3];
            for (size_t k = 0; k < 3; ++k)
                out[k] = static_cast<int>(std::lround(rgb[k] + (ref[k] - rgb[k]) * gap));
            line[x] = qRgb(out[0], out[1], out[2]);
        }
    }
    return day;
}
