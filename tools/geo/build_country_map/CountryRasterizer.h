#pragma once
// Paints country indices into an equirectangular grid of 16-bit cells.

#include "EquirectGrid.h"
#include "GeoFeature.h"

#include <cstdint>
#include <vector>

class CountryRasterizer {
public:
    explicit CountryRasterizer(toolgeo::EquirectGrid grid);

    // Fills every cell whose centre lies inside the polygon. A polygon that
    // covers no cell centre (a small island) is remembered and, in
    // mark_small_islands(), marks the cell under its vertex mean if no
    // country holds that cell by then.
    void paint(const toolgeo::Polygon& polygon, uint16_t index);
    void mark_small_islands();
    // Marks the cell under a point (a whole country too small for any cell).
    void stamp(double lat, double lon, uint16_t index);

    const toolgeo::EquirectGrid& grid() const { return _grid; }
    uint16_t at(double lat, double lon) const;
    // Cells per index (size max_index + 1) and area in km² per index.
    std::vector<long long> pixel_counts(int max_index) const;
    std::vector<double> areas_km2(int max_index) const;
    // Row by row, north first, low byte first.
    QByteArray raw_bytes() const;
    long long islands_stamped() const { return _islands_stamped; }

private:
    toolgeo::EquirectGrid _grid;
    std::vector<uint16_t> _cells;
    long long _islands_stamped = 0;
    std::vector<std::pair<size_t, uint16_t>> _small_islands;  // cell, index
};
