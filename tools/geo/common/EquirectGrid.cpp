/*
 * Maps degrees to raster cells and computes spherical cell areas and globe vectors, wrapping
 * longitudes and clamping latitudes.
 */
#include "EquirectGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolgeo {

int EquirectGrid::column_of(double lon) const {
    long long x = static_cast<long long>(std::floor(px(lon)));
    // The remainder keeps the sign, so negative columns need the extra step: with width 360,
    // longitude -180.5 floors to -1 and becomes 359, while 180 gives 360 and becomes 0.
    x %= width;
    if (x < 0) x += width;
    return static_cast<int>(x);
}

int EquirectGrid::row_of(double lat) const {
    // Latitude -90 maps to y = height, one past the last row, and is pulled back to it.
    const double y = std::floor(py(lat));
    return static_cast<int>(std::clamp(y, 0.0, static_cast<double>(height - 1)));
}

double EquirectGrid::cell_area_km2(int y) const {
    constexpr double deg = std::numbers::pi / 180.0;
    const double top = (90.0 - 180.0 * y / height) * deg;
    const double bottom = (90.0 - 180.0 * (y + 1) / height) * deg;
    const double dlon = 2.0 * std::numbers::pi / width;
    return EARTH_RADIUS_KM * EARTH_RADIUS_KM * dlon * (std::sin(top) - std::sin(bottom));
}

double EquirectGrid::total_area_km2() const {
    double sum = 0.0;
    for (int y = 0; y < height; ++y) sum += cell_area_km2(y) * width;
    return sum;
}

std::array<double, 3> EquirectGrid::unit_vector(double lat_deg, double lon_deg) {
    constexpr double deg = std::numbers::pi / 180.0;
    const double phi = lat_deg * deg;
    const double lam = lon_deg * deg;
    return {-std::cos(phi) * std::sin(lam), std::sin(phi), -std::cos(phi) * std::cos(lam)};
}

} // namespace toolgeo
