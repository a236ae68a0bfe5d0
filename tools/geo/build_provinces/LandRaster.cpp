/*
 * Burns the admin units into a grid of owner indices and keeps a cell count per owner beside it.
 * Polygons are filled first; those that covered no cell centre leave a stamp. Two later passes
 * place the stamps, first on water and then, for units still without a cell, on a neighbour's cell
 * if need be. A change of owner has to update the counts too, since the last pass relies on them
 * to decide who can spare a cell.
 */
#include "LandRaster.h"

#include "ScanlineRasterizer.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Stamp {
    int32_t unit;
    int x;
    int y;
    bool unit_has_cells;
};

} // namespace

LandRaster LandRaster::rasterize(const toolgeo::EquirectGrid& grid, const std::vector<AdminUnit>& units)
{
    LandRaster r;
    r._grid = grid;
    r._cells.assign(static_cast<size_t>(grid.width) * grid.height, NONE);
    r._owned.assign(units.size(), 0);
    std::vector<Stamp> stamps;
    for (size_t u = 0; u < units.size(); ++u) {
        const auto id = static_cast<int32_t>(u);
        for (const toolgeo::Polygon& poly : units[u].polygons) {
            const long long covered = toolgeo::ScanlineRasterizer::rasterize(
                grid, poly, [&](int row, int x0, int x1) {
                    int32_t* line = r._cells.data() + static_cast<size_t>(row) * grid.width;
                    std::fill(line + x0, line + x1, id);
                });
            if (covered == 0) {
                const toolgeo::LonLat m = toolgeo::ScanlineRasterizer::vertex_mean(poly);
                stamps.push_back({id, grid.column_of(m.lon), grid.row_of(m.lat), false});
            }
        }
    }
    // Overlaps make the fill order matter, so count only now.
    for (int32_t c : r._cells)
        if (c != NONE)
            ++r._owned[static_cast<size_t>(c)];
    for (Stamp& s : stamps)
        s.unit_has_cells = r._owned[static_cast<size_t>(s.unit)] > 0;

    auto cell_index = [&](int x, int y) {
        // The first % leaves a negative x negative, hence the second: with 8192 columns, -1
        // becomes 8191. Rows don't wrap, so y is held at the first or last row.
        x = ((x % grid.width) + grid.width) % grid.width;
        return static_cast<size_t>(std::clamp(y, 0, grid.height - 1)) * grid.width + x;
    };
    // Islands first: water cells only.
    for (const Stamp& s : stamps) {
        const size_t c = cell_index(s.x, s.y);
        if (r._cells[c] == NONE) {
            r._cells[c] = s.unit;
            ++r._owned[static_cast<size_t>(s.unit)];
        }
    }
    // Units still without a cell take one near their vertex mean from a
    // neighbour that can spare it.
    for (const Stamp& s : stamps) {
        if (r._owned[static_cast<size_t>(s.unit)] > 0)
            continue;
        bool placed = false;
        for (int radius = 0; radius <= 4 && !placed; ++radius) {
            for (int dy = -radius; dy <= radius && !placed; ++dy) {
                for (int dx = -radius; dx <= radius && !placed; ++dx) {
                    // Only the rim of the square is tried, as its inside was covered by the
                    // smaller radii, so a closer ring wins. Radius 4 ends at a 9 × 9 block, and a
                    // stamp that finds nothing there is not placed.
                    if (std::max(std::abs(dx), std::abs(dy)) != radius)
                        continue;
                    const size_t c = cell_index(s.x + dx, s.y + dy);
                    const int32_t owner = r._cells[c];
                    // An owner with a single cell is passed over, or it would lose its own place
                    // on the map.
                    if (owner == NONE || r._owned[static_cast<size_t>(owner)] > 1) {
                        if (owner != NONE)
                            --r._owned[static_cast<size_t>(owner)];
                        r._cells[c] = s.unit;
                        ++r._owned[static_cast<size_t>(s.unit)];
                        placed = true;
                    }
                }
            }
        }
    }
    return r;
}

void LandRaster::remap(const std::vector<int32_t>& mapping, int new_owner_count)
{
    _owned.assign(static_cast<size_t>(new_owner_count), 0);
    for (int32_t& c : _cells) {
        if (c == NONE)
            continue;
        // Several old owners may share a new index, which merges them, and a mapping to NONE turns
        // the cell into water. The mapping needs an entry for each index in use, with results
        // below new_owner_count.
        c = mapping[static_cast<size_t>(c)];
        if (c != NONE)
            ++_owned[static_cast<size_t>(c)];
    }
}

std::vector<double> LandRaster::owned_area_km2() const
{
    std::vector<double> area(_owned.size(), 0.0);
    for (int y = 0; y < _grid.height; ++y) {
        const double a = _grid.cell_area_km2(y);
        const int32_t* row = _cells.data() + static_cast<size_t>(y) * _grid.width;
        for (int x = 0; x < _grid.width; ++x)
            if (row[x] != NONE)
                area[static_cast<size_t>(row[x])] += a;
    }
    return area;
}
