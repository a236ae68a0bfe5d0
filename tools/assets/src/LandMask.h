#pragma once
// The share of land in every cell of an equirectangular grid, from the
// Natural Earth country polygons: 0 open water, 255 land, values in between
// along the coasts (samples × samples per cell).
#include <QImage>
#include <QString>

class LandMask {
public:
    // Grey-scale image of width × height; a null image and *error when the
    // polygon file cannot be read.
    static QImage build(const QString& countries_geojson, int width, int height, int samples, QString* error);
    // The water mask drawn from a land mask: white water, black land.
    static QImage water_mask(const QImage& land);
};
