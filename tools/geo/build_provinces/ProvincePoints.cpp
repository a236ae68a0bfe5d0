#include "ProvincePoints.h"

#include <cmath>
#include <numbers>

int ProvincePoints::settle(std::vector<Province>& provinces, const LandRaster& land)
{
    const toolgeo::EquirectGrid& g = land.grid();
    std::vector<bool> off(provinces.size(), false);
    std::vector<std::array<double, 3>> target(provinces.size());
    int moved = 0;
    for (size_t p = 0; p < provinces.size(); ++p) {
        const Province& prov = provinces[p];
        if (land.at(g.column_of(prov.lon), g.row_of(prov.lat)) != static_cast<int32_t>(p)) {
            off[p] = true;
            target[p] = toolgeo::EquirectGrid::unit_vector(prov.lat, prov.lon);
            ++moved;
        }
    }
    if (moved == 0)
        return 0;
    constexpr double deg = std::numbers::pi / 180.0;
    std::vector<double> best(provinces.size(), -4.0);
    std::vector<std::pair<int, int>> cell(provinces.size(), {-1, -1});
    std::vector<double> sin_lon(static_cast<size_t>(g.width)), cos_lon(static_cast<size_t>(g.width));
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
            const double dot = -cl * sin_lon[static_cast<size_t>(x)] * t[0] + sl * t[1] -
                               cl * cos_lon[static_cast<size_t>(x)] * t[2];
            if (dot > best[static_cast<size_t>(p)]) {
                best[static_cast<size_t>(p)] = dot;
                cell[static_cast<size_t>(p)] = {x, y};
            }
        }
    }
    for (size_t p = 0; p < provinces.size(); ++p) {
        if (!off[p] || cell[p].first < 0)
            continue;
        provinces[p].lon = g.cell_lon(cell[p].first);
        provinces[p].lat = g.cell_lat(cell[p].second);
    }
    return moved;
}
