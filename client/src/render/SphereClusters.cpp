/*
 * Sorts the triangles of an index range by cube-face cell and describes each occupied cell by a
 * bounding sphere and a direction cone. A point is projected onto the cube face of its largest
 * coordinate, and its place there gives the cell number. The same numbering serves single points,
 * lines that should not flicker between cells, and the regrouping of whole meshes.
 */
#include "SphereClusters.h"

#include <algorithm>
#include <cmath>

namespace {

// The cube face of p and its place on that face in cells (0..n along each edge).
struct FacePlace {
    int face;
    float u, v;
};

// Dividing by the largest coordinate maps the others from -1..1 to 0..n. For n = 4, (2, 1, -1)
// lies on face 0 with u = 3 and v = 1, which makes cell (0 · 4 + 3) · 4 + 1 = 13. On ties x wins
// over y, and y over z.
FacePlace place_of(const QVector3D& p, int n)
{
    const float ax = std::abs(p.x()), ay = std::abs(p.y()), az = std::abs(p.z());
    int face;
    float u, v, m;
    if (ax >= ay && ax >= az) {
        face = p.x() >= 0 ? 0 : 1;
        m = ax;
        u = p.y();
        v = p.z();
    } else if (ay >= az) {
        face = p.y() >= 0 ? 2 : 3;
        m = ay;
        u = p.x();
        v = p.z();
    } else {
        face = p.z() >= 0 ? 4 : 5;
        m = az;
        u = p.x();
        v = p.y();
    }
    // The zero vector has no direction; it goes to cell 0 instead of dividing by zero.
    if (m <= 0.0f)
        return {0, 0.0f, 0.0f};
    const auto at = [n, m](float w) { return (w / m + 1.0f) * 0.5f * static_cast<float>(n); };
    return {face, at(u), at(v)};
}

} // namespace

int SphereClusters::cell_of(const QVector3D& p, int cells_per_edge)
{
    const int n = std::max(1, cells_per_edge);
    const FacePlace f = place_of(p, n);
    // A point on the far edge of a face gives exactly n, which belongs to the last cell.
    const auto slot = [n](float w) { return std::clamp(static_cast<int>(w), 0, n - 1); };
    return (f.face * n + slot(f.u)) * n + slot(f.v);
}

int SphereClusters::cell_along(const QVector3D& p, int current, int cells_per_edge, float slack)
{
    const int n = std::max(1, cells_per_edge);
    // A value outside the grid, such as -1 at the start of a line, means there is no cell to hold
    // on to.
    if (current >= 0 && current < 6 * n * n) {
        const FacePlace f = place_of(p, n);
        // Undoes the numbering: for n = 4, cell 13 is face 0, row 3, column 1. The slack does not
        // reach across a face edge, since u and v mean other axes there.
        const int face = current / (n * n), row = current / n % n, column = current % n;
        if (f.face == face && f.u >= static_cast<float>(row) - slack && f.u <= static_cast<float>(row + 1) + slack &&
            f.v >= static_cast<float>(column) - slack && f.v <= static_cast<float>(column + 1) + slack)
            return current;
    }
    return cell_of(p, n);
}

std::vector<Mesh::Cluster> SphereClusters::build(const std::vector<QVector3D>& positions,
                                                 std::vector<unsigned>& indices, int first, int count,
                                                 int cells_per_edge, float margin,
                                                 const std::vector<int>* vertex_cells)
{
    std::vector<Mesh::Cluster> clusters;
    const int n = std::max(1, cells_per_edge);
    if (first < 0 || count < 3 || static_cast<size_t>(first) + static_cast<size_t>(count) > indices.size())
        return clusters;
    const int triangles = count / 3;
    const int cells = 6 * n * n;
    std::vector<int> cell(static_cast<size_t>(triangles));
    // Counts go one place too far right, so that the running sum turns them into first triangles:
    // cells holding 2, 0 and 3 triangles give 0, 2, 2, 5.
    std::vector<int> start(static_cast<size_t>(cells) + 1, 0);
    for (int t = 0; t < triangles; ++t) {
        const size_t at = static_cast<size_t>(first + 3 * t);
        const unsigned lowest = std::min({indices[at], indices[at + 1], indices[at + 2]});
        // A vertex without an entry falls back to its direction, and one without a position to
        // cell 0.
        if (vertex_cells && lowest < vertex_cells->size())
            cell[static_cast<size_t>(t)] = std::clamp((*vertex_cells)[lowest], 0, cells - 1);
        else
            cell[static_cast<size_t>(t)] = lowest < positions.size() ? cell_of(positions[lowest], n) : 0;
        ++start[static_cast<size_t>(cell[static_cast<size_t>(t)]) + 1];
    }
    for (int c = 0; c < cells; ++c)
        start[static_cast<size_t>(c) + 1] += start[static_cast<size_t>(c)];
    std::vector<unsigned> sorted(static_cast<size_t>(triangles) * 3);
    // The next free place in each cell. Filling in the old order keeps the triangles of a cell in
    // sequence.
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int t = 0; t < triangles; ++t) {
        const size_t to = static_cast<size_t>(fill[static_cast<size_t>(cell[static_cast<size_t>(t)])]++) * 3;
        for (int k = 0; k < 3; ++k)
            sorted[to + static_cast<size_t>(k)] = indices[static_cast<size_t>(first + 3 * t + k)];
    }
    // One or two indices left over from a count not divisible by three stay where they were, in no
    // cluster.
    std::copy(sorted.begin(), sorted.end(), indices.begin() + first);

    for (int c = 0; c < cells; ++c) {
        const int t0 = start[static_cast<size_t>(c)], t1 = start[static_cast<size_t>(c) + 1];
        if (t1 == t0)
            continue;
        QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f), sum;
        for (int i = t0 * 3; i < t1 * 3; ++i) {
            const unsigned v = sorted[static_cast<size_t>(i)];
            if (v >= positions.size())
                continue;
            const QVector3D& p = positions[v];
            lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
            hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
            sum += p.normalized();
        }
        Mesh::Cluster cluster{first + t0 * 3, (t1 - t0) * 3, (lo + hi) / 2, 0.0f, sum.normalized(), 0.0f, c};
        // A second pass, because radius and cone are measured from the centre and direction that
        // the first one yields.
        float radius = 0.0f, cos_cone = 1.0f;
        for (int i = t0 * 3; i < t1 * 3; ++i) {
            const unsigned v = sorted[static_cast<size_t>(i)];
            if (v >= positions.size())
                continue;
            const QVector3D& p = positions[v];
            radius = std::max(radius, (p - cluster.centre).length());
            cos_cone = std::min(cos_cone, QVector3D::dotProduct(p.normalized(), cluster.direction));
        }
        cluster.radius = radius + margin;
        cluster.cone_angle = std::acos(std::clamp(cos_cone, -1.0f, 1.0f)) + margin;
        // With a null direction the dot products are 0, which would give a cone of only a quarter
        // turn.
        if (cluster.direction.isNull())
            cluster.cone_angle = static_cast<float>(M_PI); // points everywhere: never behind the horizon
        clusters.push_back(cluster);
    }
    return clusters;
}
