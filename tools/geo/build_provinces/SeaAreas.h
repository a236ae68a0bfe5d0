#pragma once
// The sea areas: every water cell of the land raster belongs to one area, or
// to none when it is a small lake.
//
// Water is cut into a hex-like grid of latitude bands BAND_DEG high, each band
// split into about 360·cos(φ)/BAND_DEG equal columns and every second band
// shifted by half a column. Each grid cell's water falls apart into connected
// pieces (a peninsula can split it), and every piece becomes an area. Pieces
// smaller than SMALL_FRACTION of their grid cell join the neighbouring area
// they share the longest water edge with, round after round. Water bodies
// that touch no other water keep their own area when they reach
// LAKE_MIN_KM2 (the Caspian Sea, large lakes, seas closed off by straits
// narrower than a cell) and are dropped otherwise.
//
// Areas are numbered by grid cell, north to south and west to east. The
// representative point is the water cell nearest to the area's centroid
// among those at least COAST_CLEARANCE cells from land (or as far from land
// as the area allows).

#include "EquirectGrid.h"
#include "LandRaster.h"

#include <cstdint>
#include <vector>

struct SeaArea {
    double lat = 0.0;
    double lon = 0.0;
    double area_km2 = 0.0;
};

class SeaAreas {
public:
    static constexpr double BAND_DEG = 8.0;
    static constexpr double SMALL_FRACTION = 0.1;
    static constexpr double LAKE_MIN_KM2 = 5000.0;
    static constexpr int COAST_CLEARANCE = 8;

    static SeaAreas build(const LandRaster& land);

    const std::vector<SeaArea>& areas() const { return _areas; }
    // Sea area index per cell, -1 for land and dropped lakes.
    const std::vector<int32_t>& cells() const { return _cells; }
    // Nearest cell of any sea area to (x, y) within `radius` cells (Chebyshev
    // rings), or -1.
    int32_t nearest_area(int x, int y, int radius) const;
    int dropped_lakes() const { return _dropped_lakes; }

private:
    toolgeo::EquirectGrid _grid;
    std::vector<SeaArea> _areas;
    std::vector<int32_t> _cells;
    int _dropped_lakes = 0;
};
