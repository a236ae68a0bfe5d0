/*
 * Finds covered cells by intersecting polygon edges with the horizontal line through each row's
 * cell centres. The crossings of all rings go into one list, which is sorted by row and then by
 * column position and read in pairs, so a hole's crossings split the run of the ring around it.
 * Both directions use half-open ranges, so a centre exactly on a border counts for one side of it.
 */
#include "ScanlineRasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace toolgeo {

long long ScanlineRasterizer::rasterize(const EquirectGrid& grid, const Polygon& polygon, const SpanFn& span) {
    // Crossings of every edge with the horizontal lines through the cell
    // centres (py = row + 0.5), collected as (row, px) and sorted.
    std::vector<std::pair<int, double>> crossings;
    for (const Ring& ring : polygon.rings) {
        const size_t n = ring.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            const LonLat& a = ring[i];
            const LonLat& b = ring[(i + 1) % n];
            const double ya = grid.py(a.lat), yb = grid.py(b.lat);
            // A level edge adds no crossing to a half-open range, and it would divide by zero
            // below.
            if (ya == yb) continue;
            const double xa = grid.px(a.lon), xb = grid.px(b.lon);
            const double ylo = std::min(ya, yb), yhi = std::max(ya, yb);
            // Rows r with ylo <= r + 0.5 < yhi.
            int r0 = static_cast<int>(std::ceil(ylo - 0.5));
            // With ya = 8.5 and yb = 9.5 the rows run from ceil(8.0) = 8 to ceil(9.0) - 1 = 8. A
            // vertex on a centre line thus belongs to the edge going south from it.
            int r1 = static_cast<int>(std::ceil(yhi - 0.5)) - 1;
            r0 = std::max(r0, 0);
            r1 = std::min(r1, grid.height - 1);
            for (int r = r0; r <= r1; ++r) {
                const double yc = r + 0.5;
                crossings.emplace_back(r, xa + (yc - ya) * (xb - xa) / (yb - ya));
            }
        }
    }
    std::sort(crossings.begin(), crossings.end());
    long long covered = 0;
    size_t i = 0;
    while (i < crossings.size()) {
        const int row = crossings[i].first;
        size_t j = i;
        while (j < crossings.size() && crossings[j].first == row) ++j;
        for (size_t k = i; k + 1 < j; k += 2) {
            // Cells c with xl <= c + 0.5 < xr.
            int c0 = static_cast<int>(std::ceil(crossings[k].second - 0.5));
            int c1 = static_cast<int>(std::ceil(crossings[k + 1].second - 0.5));
            // A run partly outside the grid is cut here, and one wholly outside becomes empty.
            c0 = std::clamp(c0, 0, grid.width);
            c1 = std::clamp(c1, 0, grid.width);
            if (c1 > c0) {
                span(row, c0, c1);
                covered += c1 - c0;
            }
        }
        i = j;
    }
    return covered;
}

LonLat ScanlineRasterizer::vertex_mean(const Polygon& polygon) {
    LonLat m;
    // Without an outer ring the result is a default LonLat. A closing point that repeats the first
    // one counts twice in the mean.
    if (polygon.rings.empty() || polygon.rings.front().empty()) return m;
    const Ring& r = polygon.rings.front();
    for (const LonLat& p : r) {
        m.lon += p.lon;
        m.lat += p.lat;
    }
    m.lon /= static_cast<double>(r.size());
    m.lat /= static_cast<double>(r.size());
    return m;
}

} // namespace toolgeo
