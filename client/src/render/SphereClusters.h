#pragma once
// Splits triangles that lie on or near a sphere around the origin into
// clusters by the cell of a cube around the sphere that their first vertex
// points into, so that a draw can skip the cells behind the horizon or outside
// the view (Mesh::set_clusters). The triangles of a range are regrouped in
// place, cell by cell, each cell keeping their order.

#include "Mesh.h"

#include <QVector3D>
#include <vector>

class SphereClusters {
public:
    // Regroups the triangles of indices[first, first + count) and returns one
    // cluster per cell that holds any; `cells_per_edge` cells along each edge
    // of a cube face. `margin` widens every bound (for geometry that is widened
    // or lifted when drawn).
    static std::vector<Mesh::Cluster> build(const std::vector<QVector3D>& positions, std::vector<unsigned>& indices,
                                            int first, int count, int cells_per_edge, float margin);
};
