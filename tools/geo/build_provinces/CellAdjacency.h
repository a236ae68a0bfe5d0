#pragma once
// Which labels of a raster touch each other: two cells that share an edge
// (east-west, wrapping across the antimeridian, or north-south) and carry
// different labels make their labels neighbours. The count of such cell
// edges measures the length of the shared border.

#include "EquirectGrid.h"

#include <cstdint>
#include <vector>

struct LabelPair {
    int32_t a = 0;  // a < b
    int32_t b = 0;
    int64_t shared_edges = 0;
};

class CellAdjacency {
public:
    // Labels < 0 are ignored. Pairs sorted by (a, b).
    static std::vector<LabelPair> collect(const toolgeo::EquirectGrid& grid, const std::vector<int32_t>& labels);
};
