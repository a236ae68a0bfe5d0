#include "SphereClusters.h"

#include <algorithm>
#include <cmath>

namespace {

int cell_of(const QVector3D& p, int n)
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
    if (m <= 0.0f)
        return 0;
    const auto slot = [n, m](float w) { return std::clamp(static_cast<int>((w / m + 1.0f) * 0.5f * n), 0, n - 1); };
    return (face * n + slot(u)) * n + slot(v);
}

} // namespace

std::vector<Mesh::Cluster> SphereClusters::build(const std::vector<QVector3D>& positions,
                                                 std::vector<unsigned>& indices, int first, int count,
                                                 int cells_per_edge, float margin)
{
    std::vector<Mesh::Cluster> clusters;
    const int n = std::max(1, cells_per_edge);
    if (first < 0 || count < 3 || static_cast<size_t>(first) + static_cast<size_t>(count) > indices.size())
        return clusters;
    const int triangles = count / 3;
    const int cells = 6 * n * n;
    std::vector<int> cell(static_cast<size_t>(triangles));
    std::vector<int> start(static_cast<size_t>(cells) + 1, 0);
    for (int t = 0; t < triangles; ++t) {
        const unsigned i0 = indices[static_cast<size_t>(first + 3 * t)];
        cell[static_cast<size_t>(t)] = i0 < positions.size() ? cell_of(positions[i0], n) : 0;
        ++start[static_cast<size_t>(cell[static_cast<size_t>(t)]) + 1];
    }
    for (int c = 0; c < cells; ++c)
        start[static_cast<size_t>(c) + 1] += start[static_cast<size_t>(c)];
    std::vector<unsigned> sorted(static_cast<size_t>(triangles) * 3);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int t = 0; t < triangles; ++t) {
        const size_t to = static_cast<size_t>(fill[static_cast<size_t>(cell[static_cast<size_t>(t)])]++) * 3;
        for (int k = 0; k < 3; ++k)
            sorted[to + static_cast<size_t>(k)] = indices[static_cast<size_t>(first + 3 * t + k)];
    }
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
        Mesh::Cluster cluster{first + t0 * 3, (t1 - t0) * 3, (lo + hi) / 2, 0.0f, sum.normalized(), 0.0f};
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
        if (cluster.direction.isNull())
            cluster.cone_angle = static_cast<float>(M_PI); // points everywhere: never behind the horizon
        clusters.push_back(cluster);
    }
    return clusters;
}
