/*
 * Builds the vertex and index arrays of basic shapes and hands them to Mesh::from_arrays. The
 * flat-sided shapes append faces through three helpers that give each face its own vertices, which
 * keeps the edges hard. The sphere, torus and cylinder wall are grids of shared vertices with
 * smooth normals, whose last column repeats the first to close the texture seam. Triangles are
 * wound counter-clockwise seen from outside, and a new winding has to agree with its normals.
 */
#include "PrimitiveMeshes.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

void add_face(Mesh::Arrays& a, const QVector3D& c, const QVector3D& u, const QVector3D& v)
{
    // A square face centred at c, spanned by u and v, facing u x v.
    const unsigned base = static_cast<unsigned>(a.positions.size());
    const QVector3D n = QVector3D::crossProduct(u, v).normalized();
    // u and v are half edges, so the face measures 2|u| by 2|v|. Their order decides the facing: u
    // = (1, 0, 0) and v = (0, 1, 0) face +Z, swapped they would face -Z.
    const QVector3D corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    // Texture v runs downwards, 1 at the lower corners and 0 at the upper ones, as on the sphere.
    const QVector2D uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        a.positions.push_back(corners[i]);
        a.normals.push_back(n);
        a.uvs.push_back(uvs[i]);
    }
    a.indices.insert(a.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void add_triangle(Mesh::Arrays& a, const QVector3D& p0, const QVector3D& p1, const QVector3D& p2)
{
    // Indices count from the vertices already present, so faces can be appended in any order.
    const unsigned base = static_cast<unsigned>(a.positions.size());
    // The points must come counter-clockwise seen from the front, since their order sets both
    // normal and winding. Three points on one line give a null normal.
    const QVector3D n = QVector3D::crossProduct(p1 - p0, p2 - p0).normalized();
    a.positions.insert(a.positions.end(), {p0, p1, p2});
    a.normals.insert(a.normals.end(), {n, n, n});
    a.uvs.insert(a.uvs.end(), {QVector2D(0, 1), QVector2D(1, 1), QVector2D(0.5f, 0)});
    a.indices.insert(a.indices.end(), {base, base + 1, base + 2});
}

void add_quad(Mesh::Arrays& a, const QVector3D& p0, const QVector3D& p1, const QVector3D& p2, const QVector3D& p3)
{
    // Counter-clockwise p0, p1, p2, p3 seen from the front.
    const unsigned base = static_cast<unsigned>(a.positions.size());
    // Only the first three corners set the normal, so all four have to lie in one plane.
    const QVector3D n = QVector3D::crossProduct(p1 - p0, p2 - p0).normalized();
    a.positions.insert(a.positions.end(), {p0, p1, p2, p3});
    a.normals.insert(a.normals.end(), {n, n, n, n});
    a.uvs.insert(a.uvs.end(), {QVector2D(0, 1), QVector2D(1, 1), QVector2D(1, 0), QVector2D(0, 0)});
    a.indices.insert(a.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace

std::shared_ptr<Mesh> PrimitiveMeshes::sphere(float radius, int radial_segments, int rings)
{
    radial_segments = std::max(3, radial_segments);
    rings = std::max(2, rings);
    Mesh::Arrays a;
    // One column and one row more than there are cells: 4 segments and 2 rings take 5 * 3 = 15
    // vertices. The first and last columns coincide in space but carry u = 0 and u = 1; reusing
    // column 0 would squeeze the whole map, mirrored, into the last strip.
    const size_t count = static_cast<size_t>(radial_segments + 1) * (rings + 1);
    a.positions.reserve(count);
    a.normals.reserve(count);
    a.uvs.reserve(count);
    for (int r = 0; r <= rings; ++r) {
        const double v = static_cast<double>(r) / rings;
        const double lat = M_PI / 2 - v * M_PI;
        const double cl = std::cos(lat), sl = std::sin(lat);
        for (int s = 0; s <= radial_segments; ++s) {
            const double u = static_cast<double>(s) / radial_segments;
            const double lon = -M_PI + u * 2 * M_PI;
            // The signs put longitude 0 on -Z: u = v = 0.5 gives lon = lat = 0 and n = (0, 0, -1),
            // while u = 0.75 gives lon = 90 degrees and n = (-1, 0, 0).
            const QVector3D n(static_cast<float>(-cl * std::sin(lon)), static_cast<float>(sl),
                              static_cast<float>(-cl * std::cos(lon)));
            a.positions.push_back(n * radius);
            a.normals.push_back(n);
            a.uvs.push_back(QVector2D(static_cast<float>(u), static_cast<float>(v)));
        }
    }
    const unsigned row = static_cast<unsigned>(radial_segments + 1);
    // An upper bound, as the two polar rows need only three indices per cell.
    a.indices.reserve(static_cast<size_t>(radial_segments) * rings * 6);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < radial_segments; ++s) {
            const unsigned i0 = static_cast<unsigned>(r) * row + static_cast<unsigned>(s);
            const unsigned i1 = i0 + 1;
            const unsigned i2 = i0 + row;
            const unsigned i3 = i2 + 1;
            // Counter-clockwise seen from outside.
            if (r != 0)
                a.indices.insert(a.indices.end(), {i0, i2, i1});
            // Cells at a pole are single triangles: i0 and i1 coincide in the first row, i2 and i3
            // in the last, so the triangle holding both would have no area. With 4 segments and 2
            // rings that leaves 8 triangles.
            if (r != rings - 1)
                a.indices.insert(a.indices.end(), {i1, i2, i3});
        }
    }
    auto mesh = Mesh::from_arrays(std::move(a));
    return mesh;
}

std::shared_ptr<Mesh> PrimitiveMeshes::box(const QVector3D& size)
{
    const QVector3D h = size / 2;
    Mesh::Arrays a;
    // Each pair of half edges is ordered so that u x v points out of the box; here (0, 0, -hz) x
    // (0, hy, 0) = (hy * hz, 0, 0). The four side faces keep v along +Y, so textures stand upright
    // on them.
    add_face(a, {h.x(), 0, 0}, {0, 0, -h.z()}, {0, h.y(), 0});
    add_face(a, {-h.x(), 0, 0}, {0, 0, h.z()}, {0, h.y(), 0});
    add_face(a, {0, h.y(), 0}, {h.x(), 0, 0}, {0, 0, -h.z()});
    add_face(a, {0, -h.y(), 0}, {h.x(), 0, 0}, {0, 0, h.z()});
    add_face(a, {0, 0, h.z()}, {h.x(), 0, 0}, {0, h.y(), 0});
    add_face(a, {0, 0, -h.z()}, {-h.x(), 0, 0}, {0, h.y(), 0});
    return Mesh::from_arrays(std::move(a));
}

std::shared_ptr<Mesh> PrimitiveMeshes::cylinder(float top_radius, float bottom_radius, float height,
                                                int radial_segments, bool caps)
{
    radial_segments = std::max(3, radial_segments);
    Mesh::Arrays a;
    const float hy = height / 2;
    // The normal leans up by the change of radius per unit of height: radii 0 and 1 over height 1
    // give slope 1, a 45 degree lean, and equal radii give 0. The lower limit avoids a division by
    // zero for a flat shape.
    const float slope = (bottom_radius - top_radius) / std::max(height, 1e-6f);
    for (int s = 0; s <= radial_segments; ++s) {
        const float u = static_cast<float>(s) / radial_segments;
        const float ang = u * 2 * static_cast<float>(M_PI);
        const float x = std::sin(ang), z = std::cos(ang);
        const QVector3D n = QVector3D(x, slope, z).normalized();
        a.positions.push_back({x * top_radius, hy, z * top_radius});
        a.normals.push_back(n);
        a.uvs.push_back({u, 0});
        a.positions.push_back({x * bottom_radius, -hy, z * bottom_radius});
        a.normals.push_back(n);
        a.uvs.push_back({u, 1});
    }
    for (int s = 0; s < radial_segments; ++s) {
        // Vertices alternate top and bottom, so segment 2 uses t0 = 4, b0 = 5, t1 = 6 and b1 = 7.
        // On a cone one of the two triangles shrinks to nothing, but the tip vertices stay
        // separate because each has its own normal.
        const unsigned t0 = static_cast<unsigned>(s * 2), b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        a.indices.insert(a.indices.end(), {t0, b0, b1, t0, b1, t1});
    }
    // Caps get their own rim vertices: their normals are vertical, and sharing the wall's would
    // round off the edge.
    if (caps) {
        for (int cap = 0; cap < 2; ++cap) {
            const float r = cap == 0 ? top_radius : bottom_radius;
            // The tip of a cone has no cap.
            if (r <= 0)
                continue;
            const float y = cap == 0 ? hy : -hy;
            const QVector3D n(0, cap == 0 ? 1.f : -1.f, 0);
            const unsigned centre = static_cast<unsigned>(a.positions.size());
            a.positions.push_back({0, y, 0});
            a.normals.push_back(n);
            a.uvs.push_back({0.5f, 0.5f});
            for (int s = 0; s <= radial_segments; ++s) {
                const float ang = static_cast<float>(s) / radial_segments * 2 * static_cast<float>(M_PI);
                const float x = std::sin(ang), z = std::cos(ang);
                a.positions.push_back({x * r, y, z * r});
                a.normals.push_back(n);
                a.uvs.push_back({0.5f + x / 2, 0.5f + z / 2});
            }
            for (int s = 0; s < radial_segments; ++s) {
                const unsigned p0 = centre + 1 + static_cast<unsigned>(s);
                // The rim runs counter-clockwise seen from above, so the bottom fan swaps its last
                // two indices to face down.
                if (cap == 0)
                    a.indices.insert(a.indices.end(), {centre, p0, p0 + 1});
                else
                    a.indices.insert(a.indices.end(), {centre, p0 + 1, p0});
            }
        }
    }
    return Mesh::from_arrays(std::move(a));
}

std::shared_ptr<Mesh> PrimitiveMeshes::prism(const QVector3D& size, float apex)
{
    const float hx = size.x() / 2, hy = size.y() / 2, hz = size.z() / 2;
    // A width of 4 and an apex of 0.25 give ax = -2 + 1 = -1. Clamping keeps the apex above the
    // base.
    const float ax = -hx + std::clamp(apex, 0.f, 1.f) * size.x();
    const QVector3D fl(-hx, -hy, hz), fr(hx, -hy, hz), ft(ax, hy, hz);
    const QVector3D bl(-hx, -hy, -hz), br(hx, -hy, -hz), bt(ax, hy, -hz);
    Mesh::Arrays a;
    add_triangle(a, fl, fr, ft);
    // The back starts from its right corner, which makes it counter-clockwise seen from behind.
    add_triangle(a, br, bl, bt);
    add_quad(a, bl, br, fr, fl);   // bottom
    add_quad(a, fr, br, bt, ft);   // right slope
    add_quad(a, bl, fl, ft, bt);   // left slope
    return Mesh::from_arrays(std::move(a));
}

std::shared_ptr<Mesh> PrimitiveMeshes::torus(float inner_radius, float outer_radius, int rings, int ring_segments)
{
    rings = std::max(3, rings);
    ring_segments = std::max(3, ring_segments);
    // Both radii are measured from the axis: 1 and 3 give a tube of radius 1 around a circle of
    // radius 2, reaching from 2 - 1 to 2 + 1.
    const float major = (inner_radius + outer_radius) / 2;
    const float minor = (outer_radius - inner_radius) / 2;
    Mesh::Arrays a;
    for (int i = 0; i <= rings; ++i) {
        const float u = static_cast<float>(i) / rings;
        const float a1 = u * 2 * static_cast<float>(M_PI);
        const QVector3D dir(std::sin(a1), 0, std::cos(a1));
        for (int j = 0; j <= ring_segments; ++j) {
            const float v = static_cast<float>(j) / ring_segments;
            const float a2 = v * 2 * static_cast<float>(M_PI);
            // Already of unit length, since dir is a horizontal unit vector at right angles to Y.
            const QVector3D n = dir * std::cos(a2) + QVector3D(0, std::sin(a2), 0);
            a.positions.push_back(dir * major + n * minor);
            a.normals.push_back(n);
            a.uvs.push_back({u, v});
        }
    }
    const unsigned row = static_cast<unsigned>(ring_segments + 1);
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < ring_segments; ++j) {
            const unsigned p0 = static_cast<unsigned>(i) * row + static_cast<unsigned>(j);
            // The same point of the tube one step further around the axis.
            const unsigned p1 = p0 + row;
            a.indices.insert(a.indices.end(), {p0, p1, p1 + 1, p0, p1 + 1, p0 + 1});
        }
    }
    return Mesh::from_arrays(std::move(a));
}

std::shared_ptr<Mesh> PrimitiveMeshes::quad(float width, float height)
{
    Mesh::Arrays a;
    // Wound for +Z only, so back-face culling hides it from behind.
    add_quad(a, {-width / 2, -height / 2, 0}, {width / 2, -height / 2, 0}, {width / 2, height / 2, 0},
             {-width / 2, height / 2, 0});
    return Mesh::from_arrays(std::move(a));
}
