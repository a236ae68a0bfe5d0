#pragma once
// The nodes of the province graph binned by latitude and longitude, for
// "every node within r km of a point" without a scan of the whole graph.

#include <functional>
#include <vector>

class StaticWorld;

class NodeGrid {
public:
    explicit NodeGrid(const StaticWorld& geo);
    // Calls `f` with every node within `km` of the point (degrees).
    void within(double lat, double lon, double km, const std::function<void(int)>& f) const;

private:
    static constexpr double BIN_DEG = 2.0;
    static constexpr int ROWS = 90, COLS = 180;
    const StaticWorld& _geo;
    std::vector<std::vector<int>> _bins;
};
