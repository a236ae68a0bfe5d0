/*
 * Rasterizes the polygons on a grid `samples` times finer in both directions, marks covered
 * samples with 1, then counts the marks in each cell's block to get its grey value. water_mask()
 * inverts such an image.
 */
#include "LandMask.h"

#include "EquirectGrid.h"
#include "GeoJsonReader.h"
#include "ScanlineRasterizer.h"

#include <vector>

QImage LandMask::build(const QString& countries_geojson, int width, int height, int samples, QString* error)
{
    const int SUB = samples;
    const auto features = toolgeo::GeoJsonReader::read(countries_geojson, error);
    if (!features)
        return {};
    // The fine grid takes one byte per sample, so memory grows with the square of `samples`: 2048
    // × 1024 cells at 4 samples need 32 MiB.
    const toolgeo::EquirectGrid fine{width * SUB, height * SUB};
    // Countries do not overlap, but shared borders may give a sample to both
    // neighbours: a sample counts once however often it is covered.
    std::vector<std::uint8_t> covered(static_cast<size_t>(fine.width) * static_cast<size_t>(fine.height), 0);
    for (const auto& feature : *features) {
        for (const auto& polygon : feature.polygons) {
            toolgeo::ScanlineRasterizer::rasterize(fine, polygon, [&](int row, int x0, int x1) {
                std::uint8_t* line = covered.data() + static_cast<size_t>(row) * static_cast<size_t>(fine.width);
                // Spans are half-open: x1 itself is not marked.
                for (int x = x0; x < x1; ++x)
                    line[x] = 1;
            });
        }
    }
    QImage land(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* out = land.scanLine(y);
        for (int x = 0; x < width; ++x) {
            int n = 0;
            for (int sy = 0; sy < SUB; ++sy) {
                const std::uint8_t* line = covered.data() + static_cast<size_t>(y * SUB + sy) * static_cast<size_t>(fine.width);
                for (int sx = 0; sx < SUB; ++sx)
                    n += line[x * SUB + sx];
            }
            // Adding half the divisor rounds to the nearest level: with 4 × 4 samples, 8 covered
            // ones give (2040 + 8) / 16 = 128. `samples` must be at least 1.
            out[x] = static_cast<uchar>((n * 255 + SUB * SUB / 2) / (SUB * SUB));
        }
    }
    return land;
}

QImage LandMask::water_mask(const QImage& land)
{
    QImage water = land.convertToFormat(QImage::Format_Grayscale8);
    water.invertPixels();
    return water;
}
