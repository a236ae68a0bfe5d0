#pragma once
// The equirectangular grid of the game's rasters: width × height cells, row 0
// at the North Pole edge (90°), column 0 starting at 180° W, cells running east.
// Cell (x, y) covers lon −180 + 360·x/W .. −180 + 360·(x+1)/W and
// lat 90 − 180·y/H .. 90 − 180·(y+1)/H.

#include "GeoFeature.h"

#include <array>

namespace toolgeo {

inline constexpr double EARTH_RADIUS_KM = 6371.0;

struct EquirectGrid {
    int width = 0;
    int height = 0;

    // Continuous pixel coordinates: px = (lon + 180) / 360 · W, py = (90 − lat) / 180 · H.
    double px(double lon) const { return (lon + 180.0) / 360.0 * width; }
    double py(double lat) const { return (90.0 - lat) / 180.0 * height; }
    // Centre of a cell in degrees.
    double cell_lon(int x) const { return -180.0 + 360.0 * (x + 0.5) / width; }
    double cell_lat(int y) const { return 90.0 - 180.0 * (y + 0.5) / height; }
    // Column (wrapped into 0..W−1) and row (clamped into 0..H−1) of a point.
    int column_of(double lon) const;
    int row_of(double lat) const;
    // Area of one cell of row y on the sphere of EARTH_RADIUS_KM:
    // R² · Δλ · (sin φ_top − sin φ_bottom).
    double cell_area_km2(int y) const;
    // Sum of cell_area_km2 over all rows × width: 4πR².
    double total_area_km2() const;

    // A point as a unit vector in the globe frame (+Y north, lat 0 / lon 0
    // on −Z): x = −cos φ sin λ, y = sin φ, z = −cos φ cos λ.
    static std::array<double, 3> unit_vector(double lat_deg, double lon_deg);
};

} // namespace toolgeo
