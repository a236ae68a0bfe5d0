#pragma once
// A picture of the raster for checking the result by eye: provinces in
// scattered colours, sea areas in shades of blue, dropped lakes grey, and the
// nodes' points as dots (black on land, white at sea). Written as a binary
// PPM so that the tool needs nothing beyond Qt Core.

#include "LandRaster.h"
#include "Province.h"
#include "SeaAreas.h"

#include <QString>

class RasterPreview {
public:
    static bool write(const QString& path, int width, const LandRaster& land, const SeaAreas& sea,
                      const std::vector<Province>& provinces, QString* error);
};
