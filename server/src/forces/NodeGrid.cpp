/*
 * Finds the provinces within a distance of a point without testing every one. The constructor
 * sorts the node indices into bins of latitude and longitude once; within picks the bins that may
 * be touched and then measures each node in them exactly.
 */
#include "NodeGrid.h"

#include "StaticWorld.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double EARTH_KM = 6371.0;
}

NodeGrid::NodeGrid(const StaticWorld& geo) : _geo(geo), _bins(ROWS * COLS)
{
    for (int i = 0; i < geo.nodes.size(); ++i) {
        const ProvinceNode& n = geo.nodes[i];
        const int r = std::clamp(static_cast<int>((n.lat + 90.0) / BIN_DEG), 0, ROWS - 1);
        const int c = std::clamp(static_cast<int>((n.lon + 180.0) / BIN_DEG), 0, COLS - 1);
        _bins[r * COLS + c].push_back(i);
    }
}

void NodeGrid::within(double lat, double lon, double km, const std::function<void(int)>& f) const
{
    const double rad = M_PI / 180.0;
    // These axes and signs must match those of the nodes' x, y and z, or the dot product below
    // means nothing.
    const double px = -std::cos(lat * rad) * std::sin(lon * rad), py = std::sin(lat * rad),
                 pz = -std::cos(lat * rad) * std::cos(lon * rad);
    // Capped at half a turn, beyond which the cosine would rise again and shrink the circle.
    const double min_dot = std::cos(std::min(km / EARTH_KM, M_PI));
    const double dlat = km / EARTH_KM / rad;
    const int r0 = std::clamp(static_cast<int>((lat - dlat + 90.0) / BIN_DEG), 0, ROWS - 1);
    const int r1 = std::clamp(static_cast<int>((lat + dlat + 90.0) / BIN_DEG), 0, ROWS - 1);
    // Near the poles every longitude is close.
    const double widest = std::max(std::abs(lat) + dlat, 0.0);
    const double dlon = widest >= 89.0 ? 180.0 : std::min(180.0, dlat / std::cos(widest * rad));
    const int cols = dlon >= 180.0 ? COLS : static_cast<int>(std::ceil(2.0 * dlon / BIN_DEG)) + 2;
    const int c0 = static_cast<int>(std::floor((lon - dlon + 180.0) / BIN_DEG));
    for (int r = r0; r <= r1; ++r)
        for (int k = 0; k < std::min(cols, COLS); ++k) {
            // Wraps across the date line; column -1 becomes COLS - 1.
            const int c = ((c0 + k) % COLS + COLS) % COLS;
            for (int i : _bins[r * COLS + c]) {
                const ProvinceNode& n = _geo.nodes[i];
                if (n.x * px + n.y * py + n.z * pz >= min_dot)
                    f(i);
            }
        }
}
