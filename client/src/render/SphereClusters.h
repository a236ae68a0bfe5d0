#pragma once
// Splits triangles that lie on or near a sphere around the origin into
// clusters by the cell of a cube around the sphere that their lowest-numbered
// vertex points into, so that a draw can skip the cells behind the horizon or
// outside the view (Mesh::set_clusters). The lowest vertex keeps the two
// triangles of a ribbon segment (2k, 2k+1, 2k+2), (2k+2, 2k+1, 2k+3) in the
// cell of its first point. The triangles of a range are regrouped in place,
// cell by cell, each cell keeping their order.

#include "Mesh.h"

#include <QVector3D>
#include <vector>

class SphereClusters {
public:
    // The cell of the direction p: (face · n + row) · n + column, n cells along each edge.
    static int cell_of(const QVector3D& p, int cells_per_edge);
    // The cell of p along a line that was in `current`: the same while p lies within
    // `slack` cells of it, so that a line running along the edge of a cell does not
    // change cells at every point.
    static int cell_along(const QVector3D& p, int current, int cells_per_edge, float slack);

    // Regroups the triangles of indices[first, first + count) and returns one
    // cluster per cell that holds any; `cells_per_edge` cells along each edge
    // of a cube face. `margin` widens every bound (for geometry that is widened
    // or lifted when drawn). Each cluster names its cell. `vertex_cells`, when
    // given, names the cell of every vertex instead of its direction.
    static std::vector<Mesh::Cluster> build(const std::vector<QVector3D>& positions, std::vector<unsigned>& indices,
                                            int first, int count, int cells_per_edge, float margin,
                                            const std::vector<int>* vertex_cells = nullptr);
};
