#pragma once
// The land of the world on a fine equirectangular grid: each cell holds the
// index of the admin unit (later: the province) whose polygon covers the cell
// centre, or NONE for water.

#include "AdminUnit.h"
#include "EquirectGrid.h"

#include <cstdint>
#include <vector>

class LandRaster {
public:
    static constexpr int32_t NONE = -1;

    // Rasterises the units in order (a later unit wins where polygons overlap).
    // A polygon too small to cover any cell centre still gets the cell under
    // its vertex mean: on water always, on land only when the unit would
    // otherwise have no cell at all (taking a cell from a unit that keeps
    // others), so that every island exists and every unit owns a cell.
    static LandRaster rasterize(const toolgeo::EquirectGrid& grid, const std::vector<AdminUnit>& units);

    const toolgeo::EquirectGrid& grid() const { return _grid; }
    int32_t at(int x, int y) const { return _cells[static_cast<size_t>(y) * _grid.width + x]; }
    int32_t at(size_t cell) const { return _cells[cell]; }
    size_t cell_count() const { return _cells.size(); }
    const std::vector<int32_t>& cells() const { return _cells; }
    // Area in km² per owner index, summed over its cells.
    std::vector<double> owned_area_km2() const;
    // Cells per owner index (size = number of owners).
    const std::vector<int64_t>& owned_cells() const { return _owned; }

    // Replaces every owner index i by mapping[i] (NONE stays NONE).
    void remap(const std::vector<int32_t>& mapping, int new_owner_count);

private:
    toolgeo::EquirectGrid _grid;
    std::vector<int32_t> _cells;
    std::vector<int64_t> _owned;
};
