#pragma once
// The node graph: land provinces 0..P-1, sea areas P..P+S-1, and which nodes
// touch. Two nodes are neighbours when cells of theirs share an edge on the
// raster (land–land across borders, land–sea along coasts, sea–sea), plus the
// straits and canals of straits.csv that are narrower than a cell. A
// province that still touches nothing (a speck of land inside a dropped lake)
// is linked to the nearest sea area.

#include "LandRaster.h"
#include "Province.h"
#include "SeaAreas.h"

#include <QString>
#include <QStringList>
#include <set>
#include <vector>

struct Strait {
    QString name;
    double lat_a = 0.0, lon_a = 0.0, lat_b = 0.0, lon_b = 0.0;
};

class ProvinceGraph {
public:
    // `land` must hold province indices by now.
    static ProvinceGraph build(const LandRaster& land, int province_count, const SeaAreas& sea,
                               const std::vector<Strait>& straits, QStringList* notes);

    // Links every province without neighbours to the sea area nearest to its
    // representative point; returns how many needed it.
    int connect_isolated(const std::vector<Province>& provinces, const SeaAreas& sea, const toolgeo::EquirectGrid& grid,
                         QStringList* notes);

    int province_count() const { return _province_count; }
    int node_count() const { return static_cast<int>(_neighbours.size()); }
    const std::set<int>& neighbours(int node) const { return _neighbours[static_cast<size_t>(node)]; }

private:
    void link(int a, int b);

    int _province_count = 0;
    std::vector<std::set<int>> _neighbours;
};
