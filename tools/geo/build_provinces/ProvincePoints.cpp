/*
 * Checks each province's point against the raster and moves those that are off the province or
 * close to its edge. One pass flags them, a first raster sweep sums their centroids, and a second
 * picks the cell with the largest dot product with the centroid, that is, the smallest angle to
 * it. A province's position in the vector is also its label on the raster, so the vector must not
 * be reordered between labelling and this call.
 */
#include "ProvincePoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int ProvincePoints::settle(std::vector<Province>& provinces, const LandRaster& land)
{
    const toolgeo::EquirectGrid& g = land.grid();
    // Cells whose neighbours up to INTERIOR cells away are the province's own
    // come first, so that a moved point does not sit on the border.
    constexpr int INTERIOR = 2;
    // Tests a window of 5 by 5 cells. Rows are clamped at the poles, while columns wrap around the
    // date line.
    auto interior = [&](int x, int y, int32_t p) {
        for (int dy = -INTERIOR; dy <= INTERIOR; ++dy) {
            for (int dx = -INTERIOR; dx <= INTERIOR; ++dx) {
                const int yy = std::clamp(y + dy, 0, g.height - 1);
                // The second modulo is needed because % keeps the sign: at width 100, column -2
                // gives -2, then 98.
                const int xx = ((x + dx) % g.width + g.width) % g.width;
                if (land.at(xx, yy) != p)
                    return false;
            }
        }
        return true;
    };
    std::vector<bool> off(provinces.size(), false);
    std::vector<bool> on_own_cell(provinces.size(), false);
    std::vector<std::array<double, 3>> target(provinces.size());
    int moved = 0;
    for (size_t p = 0; p < provinces.size(); ++p) {
        const Province& prov = provinces[p];
        const int x = g.column_of(prov.lon);
        const int y = g.row_of(prov.lat);
        // Remembered for the last pass, where it decides whether a province without an inner cell
        // may keep its point.
        on_own_cell[p] = land.at(x, y) == static_cast<int32_t>(p);
        if (!on_own_cell[p] || !interior(x, y, static_cast<int32_t>(p))) {
            off[p] = true;
            ++moved;
        }
    }
    // Saves two sweeps over the whole raster when no point needs moving.
    if (moved == 0)
        return 0;
    constexpr double deg = std::numbers::pi / 180.0;
    // Natural Earth's label points of island groups lie at sea or on small
    // outlying islands; those in exclaves or at an edge are no better. Such a
    // province gets the inner cell nearest its centroid.
    std::vector<std::array<double, 3>> centroid(provinces.size(), {0.0, 0.0, 0.0});
    for (int y = 0; y < g.height; ++y) {
        // Cells shrink towards the poles, so they are weighted by area; otherwise the centroid
        // would be pulled to high latitudes.
        const double a = g.cell_area_km2(y);
        for (int x = 0; x < g.width; ++x) {
            const int32_t p = land.at(x, y);
            if (p == LandRaster::NONE || !off[static_cast<size_t>(p)])
                continue;
            const auto v = toolgeo::EquirectGrid::unit_vector(g.cell_lat(y), g.cell_lon(x));
            for (int i = 0; i < 3; ++i)
                centroid[static_cast<size_t>(p)][static_cast<size_t>(i)] += a * v[static_cast<size_t>(i)];
        }
    }
    for (size_t p = 0; p < provinces.size(); ++p) {
        if (!off[p])
            continue;
        const auto& c = centroid[p];
        const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        // Without any cells, or with a sum of zero, the target stays the zero vector. Every dot is
        // then 0 and the first cell met is taken.
        if (len > 0.0)
            target[p] = {c[0] / len, c[1] / len, c[2] / len};
    }
    // Lies below any dot of two unit vectors, which is at least -1, so the first cell of a
    // province is accepted.
    std::vector<double> best(provinces.size(), -4.0);
    std::vector<double> best_inner(provinces.size(), -4.0);
    std::vector<std::pair<int, int>> cell(provinces.size(), {-1, -1});
    std::vector<std::pair<int, int>> inner(provinces.size(), {-1, -1});
    std::vector<double> sin_lon(static_cast<size_t>(g.width)), cos_lon(static_cast<size_t>(g.width));
    // Sines and cosines per column are tabulated once, which keeps trigonometry out of the loop
    // over all cells.
    for (int x = 0; x < g.width; ++x) {
        sin_lon[static_cast<size_t>(x)] = std::sin(g.cell_lon(x) * deg);
        cos_lon[static_cast<size_t>(x)] = std::cos(g.cell_lon(x) * deg);
    }
    for (int y = 0; y < g.height; ++y) {
        const double sl = std::sin(g.cell_lat(y) * deg);
        const double cl = std::cos(g.cell_lat(y) * deg);
        for (int x = 0; x < g.width; ++x) {
            const int32_t p = land.at(x, y);
            if (p == LandRaster::NONE || !off[static_cast<size_t>(p)])
                continue;
            const auto& t = target[static_cast<size_t>(p)];
            // The signs and axis order have to match EquirectGrid::unit_vector, from which the
            // targets were built.
            const double dot = -cl * sin_lon[static_cast<size_t>(x)] * t[0] + sl * t[1] -
                               cl * cos_lon[static_cast<size_t>(x)] * t[2];
            if (dot > best[static_cast<size_t>(p)]) {
                best[static_cast<size_t>(p)] = dot;
                cell[static_cast<size_t>(p)] = {x, y};
            }
            // The cheap comparison comes first, so the 25-cell window is examined only for cells
            // that would win.
            if (dot > best_inner[static_cast<size_t>(p)] && interior(x, y, p)) {
                best_inner[static_cast<size_t>(p)] = dot;
                inner[static_cast<size_t>(p)] = {x, y};
            }
        }
    }
    // The first count covered the flagged points; this one covers only those that really move.
    moved = 0;
    for (size_t p = 0; p < provinces.size(); ++p) {
        if (!off[p])
            continue;
        if (inner[p].first >= 0)
            cell[p] = inner[p];
        else if (on_own_cell[p])
            continue;  // too small for an inner cell: the label point is fine
        // A province with no cell on the raster has nowhere to go and keeps its point.
        if (cell[p].first < 0)
            continue;
        ++moved;
        provinces[p].lon = g.cell_lon(cell[p].first);
        provinces[p].lat = g.cell_lat(cell[p].second);
    }
    return moved;
}
