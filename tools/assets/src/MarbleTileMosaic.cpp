/*
 * Reads the tiles of one level row by row and copies each into its place in a single image. The
 * first tile fixes the tile size and pixel format; later ones must match the size and are
 * converted to the format. Any tile that fails ends the load with a null image, so a partly filled
 * mosaic is never returned.
 */
#include "MarbleTileMosaic.h"

#include "ImageIo.h"

#include <QDir>
#include <cstring>

namespace {
// Pads with zeros to six digits: 7 becomes 000007.
QString six(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
}

QImage MarbleTileMosaic::load(const QString& theme_dir, int level, QString* error)
{
    const QDir level_dir(QStringLiteral("%1/%2").arg(theme_dir).arg(level));
    const QStringList rows = level_dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (rows.isEmpty()) {
        *error = QStringLiteral("MarbleTileMosaic: no tiles in %1").arg(level_dir.path());
        return {};
    }
    const int row_count = static_cast<int>(rows.size());
    // Columns are counted from the files in row 0's folder and expected in every row; an
    // additional file there counts as a column too.
    const int col_count = static_cast<int>(QDir(level_dir.filePath(six(0))).entryList(QDir::Files).size());
    QImage mosaic;
    int tile_w = 0, tile_h = 0;
    for (int r = 0; r < row_count; ++r) {
        for (int c = 0; c < col_count; ++c) {
            const QString path = level_dir.filePath(QStringLiteral("%1/%1_%2.jpg").arg(six(r), six(c)));
            QImage tile = ImageIo::load(path, error);
            if (tile.isNull())
                return {};
            if (mosaic.isNull()) {
                tile_w = tile.width();
                tile_h = tile.height();
                // The first tile decides for the whole mosaic: if it is grey, later tiles are
                // reduced to grey as well.
                const bool grey = tile.isGrayscale();
                mosaic = QImage(tile_w * col_count, tile_h * row_count,
                                grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
                mosaic.fill(0);
            }
            if (tile.width() != tile_w || tile.height() != tile_h) {
                *error = QStringLiteral("MarbleTileMosaic: %1 is %2x%3, expected %4x%5")
                             .arg(path).arg(tile.width()).arg(tile.height()).arg(tile_w).arg(tile_h);
                return {};
            }
            tile = tile.convertToFormat(mosaic.format());
            // Copied line by line because a tile's line covers only part of a mosaic line, and
            // QImage pads lines to 4 bytes.
            for (int y = 0; y < tile_h; ++y)
                std::memcpy(mosaic.scanLine(r * tile_h + y) + static_cast<size_t>(c * tile_w) * static_cast<size_t>(mosaic.depth() / 8),
                            tile.constScanLine(y), static_cast<size_t>(tile_w) * static_cast<size_t>(mosaic.depth() / 8));
        }
    }
    return mosaic;
}
