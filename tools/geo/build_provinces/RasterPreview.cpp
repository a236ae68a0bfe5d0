/*
 * Scales the raster down to an RGB image by taking one raster cell per pixel, colours it by node,
 * and writes it with a short text header in front. The dots are drawn after the areas so that they
 * stay on top. Cells of the land raster and of the sea areas are read with the same index, so both
 * must come from the same grid.
 */
#include "RasterPreview.h"

#include "ZlibIo.h"

#include <QByteArray>

namespace {

// Mixes the bits so that consecutive indices get unlike colours. Zero maps to zero, which the
// callers avoid by adding an offset.
uint32_t scatter(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

} // namespace

bool RasterPreview::write(const QString& path, int width, const LandRaster& land, const SeaAreas& sea,
                          const std::vector<Province>& provinces, QString* error)
{
    const toolgeo::EquirectGrid& g = land.grid();
    const int height = width / 2;
    QByteArray pixels(static_cast<qsizetype>(width) * height * 3, '\0');
    auto put = [&](int x, int y, uint8_t r, uint8_t gr, uint8_t b) {
        // Clips dots whose 3 by 3 square reaches over the edge of the image; longitude 180, for
        // instance, gives x = width.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        char* p = pixels.data() + (static_cast<qsizetype>(y) * width + x) * 3;
        p[0] = static_cast<char>(r);
        p[1] = static_cast<char>(gr);
        p[2] = static_cast<char>(b);
    };
    for (int y = 0; y < height; ++y) {
        // The product is formed in 64 bits, and the result stays below g.height: with 500 pixel
        // rows over 5000 raster rows, y = 499 reads row 4990.
        const int sy = static_cast<int>(static_cast<long long>(y) * g.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * g.width / width);
            const size_t c = static_cast<size_t>(sy) * g.width + sx;
            const int32_t p = land.at(c);
            if (p != LandRaster::NONE) {
                const uint32_t h = scatter(static_cast<uint32_t>(p) + 1);
                // The masks keep red and green within 90 to 217 and blue within 40 to 135, clear
                // of the black dots and the blue-heavy sea.
                put(x, y, 90 + (h & 0x7f), 90 + ((h >> 8) & 0x7f), 40 + ((h >> 16) & 0x5f));
            } else if (sea.cells()[c] >= 0) {
                const uint32_t h = scatter(static_cast<uint32_t>(sea.cells()[c]) + 77);
                put(x, y, 10 + (h & 0x1f), 40 + ((h >> 8) & 0x3f), 120 + ((h >> 16) & 0x7f));
            } else {
                put(x, y, 128, 128, 128);
            }
        }
    }
    auto dot = [&](double lat, double lon, uint8_t v) {
        const int x = static_cast<int>((lon + 180.0) / 360.0 * width);
        const int y = static_cast<int>((90.0 - lat) / 180.0 * height);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                put(x + dx, y + dy, v, v, v);
    };
    for (const Province& p : provinces)
        dot(p.lat, p.lon, 0);
    for (const SeaArea& s : sea.areas())
        dot(s.lat, s.lon, 255);
    const QByteArray header = QByteArray("P6\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    return toolgeo::ZlibIo::write_file(path, header + pixels, error);
}
