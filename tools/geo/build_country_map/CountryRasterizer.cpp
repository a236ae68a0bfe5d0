/*
 * Holds one 16-bit country index per grid cell, row by row, with 0 for cells nobody owns. paint()
 * fills the cells of a polygon and sets aside polygons that cover none; mark_small_islands()
 * belongs after the last paint(), when it is known which cells stayed free. The counts, areas and
 * bytes reflect the cells at the time of the call.
 */
#include "CountryRasterizer.h"

#include "ScanlineRasterizer.h"

#include <QByteArray>
#include <algorithm>

CountryRasterizer::CountryRasterizer(toolgeo::EquirectGrid grid)
    : _grid(grid), _cells(static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height), 0) {}

void CountryRasterizer::paint(const toolgeo::Polygon& polygon, uint16_t index) {
    const long long covered = toolgeo::ScanlineRasterizer::rasterize(_grid, polygon, [&](int row, int x0, int x1) {
        uint16_t* line = _cells.data() + static_cast<size_t>(row) * static_cast<size_t>(_grid.width);
        // x1 is exclusive. A later polygon overwrites an earlier one where they overlap.
        std::fill(line + x0, line + x1, index);
    });
    if (covered == 0) {
        const toolgeo::LonLat m = toolgeo::ScanlineRasterizer::vertex_mean(polygon);
        _small_islands.emplace_back(static_cast<size_t>(_grid.row_of(m.lat)) * static_cast<size_t>(_grid.width) +
                                        static_cast<size_t>(_grid.column_of(m.lon)),
                                    index);
    }
}

void CountryRasterizer::mark_small_islands() {
    for (const auto& [cell, index] : _small_islands) {
        // An island never displaces painted land, and of several islands in one cell the first one
        // painted wins.
        if (_cells[cell] == 0) {
            _cells[cell] = index;
            ++_islands_stamped;
        }
    }
    _small_islands.clear();
}

// Unlike the island marks, this replaces whatever index the cell holds.
void CountryRasterizer::stamp(double lat, double lon, uint16_t index) {
    _cells[static_cast<size_t>(_grid.row_of(lat)) * static_cast<size_t>(_grid.width) +
           static_cast<size_t>(_grid.column_of(lon))] = index;
}

uint16_t CountryRasterizer::at(double lat, double lon) const {
    return _cells[static_cast<size_t>(_grid.row_of(lat)) * static_cast<size_t>(_grid.width) +
                  static_cast<size_t>(_grid.column_of(lon))];
}

std::vector<long long> CountryRasterizer::pixel_counts(int max_index) const {
    // Slot 0 counts the unowned cells, hence the extra element; indices above max_index are
    // ignored.
    std::vector<long long> counts(static_cast<size_t>(max_index) + 1, 0);
    for (uint16_t c : _cells)
        if (c <= max_index) ++counts[c];
    return counts;
}

std::vector<double> CountryRasterizer::areas_km2(int max_index) const {
    std::vector<double> areas(static_cast<size_t>(max_index) + 1, 0.0);
    for (int y = 0; y < _grid.height; ++y) {
        // The cell area is looked up once per row, as it varies with latitude but not along a row.
        const double a = _grid.cell_area_km2(y);
        const uint16_t* line = _cells.data() + static_cast<size_t>(y) * static_cast<size_t>(_grid.width);
        for (int x = 0; x < _grid.width; ++x)
            if (line[x] <= max_index) areas[line[x]] += a;
    }
    return areas;
}

QByteArray CountryRasterizer::raw_bytes() const {
    // Two bytes per cell, low byte first on any host: index 258 is written as 2, 1.
    QByteArray out(static_cast<qsizetype>(_cells.size() * 2), Qt::Uninitialized);
    char* p = out.data();
    for (uint16_t c : _cells) {
        *p++ = static_cast<char>(c & 0xFF);
        *p++ = static_cast<char>(c >> 8);
    }
    return out;
}
