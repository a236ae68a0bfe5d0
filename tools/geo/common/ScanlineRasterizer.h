#pragma once
// Scanline fill of polygons onto an EquirectGrid.

#include "EquirectGrid.h"
#include "GeoFeature.h"

#include <functional>

namespace toolgeo {

class ScanlineRasterizer {
public:
    // Called with a row and a half-open run of columns [x_begin, x_end).
    using SpanFn = std::function<void(int row, int x_begin, int x_end)>;

    // Calls span() for every run of cells whose centre lies inside the
    // polygon by the even-odd rule over all its rings (holes stay empty).
    // Rings are taken as drawn in lon/lat degrees: a polygon must not cross
    // the antimeridian (Natural Earth splits them at ±180°). Columns are
    // clipped to 0..W−1. Runs come row by row from north to south, west to
    // east. Returns the number of cells covered.
    static long long rasterize(const EquirectGrid& grid, const Polygon& polygon, const SpanFn& span);

    // Mean of a polygon's outer-ring vertices: a cell to stamp for polygons
    // too small to cover any cell centre.
    static LonLat vertex_mean(const Polygon& polygon);
};

} // namespace toolgeo
