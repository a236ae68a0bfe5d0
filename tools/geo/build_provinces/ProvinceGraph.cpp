/*
 * Builds the undirected graph of provinces and sea areas, in which a land node is its province
 * index and a sea node is _province_count plus its area index. build() links whatever touches on
 * the raster and then the listed straits; connect_isolated() comes afterwards and ties provinces
 * that still have no neighbour to the nearest sea area. Both add edges through link(), which keeps
 * the graph symmetric.
 */
#include "ProvinceGraph.h"

#include "CellAdjacency.h"

#include <cmath>

void ProvinceGraph::link(int a, int b)
{
    if (a == b)
        return;
    _neighbours[static_cast<size_t>(a)].insert(b);
    _neighbours[static_cast<size_t>(b)].insert(a);
}

ProvinceGraph ProvinceGraph::build(const LandRaster& land, int province_count, const SeaAreas& sea,
                                   const std::vector<Strait>& straits, QStringList* notes)
{
    ProvinceGraph graph;
    graph._province_count = province_count;
    const int sea_count = static_cast<int>(sea.areas().size());
    graph._neighbours.resize(static_cast<size_t>(province_count + sea_count));

    // Cells that are neither province nor sea area stay at -1, which the adjacency search ignores.
    std::vector<int32_t> nodes(land.cell_count(), -1);
    for (size_t c = 0; c < nodes.size(); ++c) {
        if (land.at(c) != LandRaster::NONE)
            nodes[c] = land.at(c);
        else if (sea.cells()[c] >= 0)
            nodes[c] = province_count + sea.cells()[c];
    }
    for (const LabelPair& p : CellAdjacency::collect(land.grid(), nodes))
        graph.link(p.a, p.b);
    // clear() alone would keep the memory of one label per cell, which is not needed any more.
    nodes.clear();
    nodes.shrink_to_fit();

    const toolgeo::EquirectGrid& g = land.grid();
    // About 100 km around each end.
    const int strait_radius = static_cast<int>(std::ceil(g.height / 180.0));
    for (const Strait& s : straits) {
        // The radius is the number of rows per degree: 4096 / 180 = 22.8, rounded up to 23 cells.
        const int32_t a = sea.nearest_area(g.column_of(s.lon_a), g.row_of(s.lat_a), strait_radius);
        const int32_t b = sea.nearest_area(g.column_of(s.lon_b), g.row_of(s.lat_b), strait_radius);
        if (a < 0 || b < 0) {
            if (notes)
                *notes << QStringLiteral("strait %1: no sea area near one end").arg(s.name);
            continue;
        }
        if (a == b) {
            if (notes)
                *notes << QStringLiteral("strait %1: both ends in sea area %2").arg(s.name).arg(a);
            continue;
        }
        // Asked before the link is made, as afterwards the answer would be yes for any strait.
        const bool known = graph.neighbours(province_count + a).count(province_count + b) > 0;
        graph.link(province_count + a, province_count + b);
        if (notes)
            *notes << QStringLiteral("strait %1: sea %2 - sea %3%4").arg(s.name).arg(a).arg(b)
                          .arg(known ? QStringLiteral(" (already touching)") : QString());
    }
    return graph;
}

int ProvinceGraph::connect_isolated(const std::vector<Province>& provinces, const SeaAreas& sea,
                                    const toolgeo::EquirectGrid& grid, QStringList* notes)
{
    int linked = 0;
    for (int p = 0; p < _province_count; ++p) {
        if (!_neighbours[static_cast<size_t>(p)].empty())
            continue;
        const Province& prov = provinces[static_cast<size_t>(p)];
        // A quarter of the rows is a search radius of 45 degrees. A province with no sea area
        // within it is only noted and not counted in the result.
        const int32_t s = sea.nearest_area(grid.column_of(prov.lon), grid.row_of(prov.lat), grid.height / 4);
        if (s < 0) {
            if (notes)
                *notes << QStringLiteral("province %1 (%2, %3) touches nothing").arg(p).arg(prov.name, prov.code);
            continue;
        }
        link(p, _province_count + s);
        ++linked;
        if (notes)
            *notes << QStringLiteral("province %1 (%2, %3) linked to nearest sea %4").arg(p).arg(prov.name, prov.code).arg(s);
    }
    return linked;
}
