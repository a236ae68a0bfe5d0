/*
 * Builds ribbons that have no width of their own: both vertices of a point share its position and
 * differ only in side vector and texture coordinate. add_line can be called repeatedly on one
 * block, and its lines then share the arrays without being joined. serialize writes the finished
 * blocks in the given order.
 */
#include "RibbonMeshWriter.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Leaves v unchanged and returns false if it is too short to have a direction; the negated
// comparison also catches NaN.
bool normalize(Vec3& v) {
    const double l = std::sqrt(dot(v, v));
    if (!(l > 1e-15)) return false;
    v = {v[0] / l, v[1] / l, v[2] / l};
    return true;
}

void put_u32(QByteArray& out, uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put_floats(QByteArray& out, const std::vector<float>& v) {
    for (float f : v) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put_u32(out, bits);
    }
}

} // namespace

void RibbonMeshWriter::add_line(Block& block, const std::vector<Vec3>& line) {
    const size_t n = line.size();
    if (n < 2) return;
    // Left normal of each segment: the great circle's pole through its ends.
    std::vector<Vec3> seg(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        seg[k] = cross(line[k], line[k + 1]);
        // Coinciding end points span no great circle, so the segment borrows the normal before it,
        // or a fixed axis if it is the first.
        if (!normalize(seg[k])) seg[k] = k > 0 ? seg[k - 1] : Vec3{0, 1, 0};
    }
    // Indices count from the start of the block, so they must be shifted past the vertices of
    // earlier lines.
    const size_t base = block.vertex_count();
    double d = 0.0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) d += LineSimplifier::distance_km(line[k - 1], line[k]);
        Vec3 s = k == 0 ? seg[0] : k == n - 1 ? seg[n - 2] : Vec3{seg[k - 1][0] + seg[k][0], seg[k - 1][1] + seg[k][1], seg[k - 1][2] + seg[k][2]};
        // Into the tangent plane at the point.
        const double along = dot(s, line[k]);
        // Removing the part along the point is exact only for unit vectors, which the line must
        // consist of.
        s = {s[0] - along * line[k][0], s[1] - along * line[k][1], s[2] - along * line[k][2]};
        // The two normals cancel out where the line turns straight back; the normal of the segment
        // before is used there.
        if (!normalize(s)) {
            s = seg[k > 0 ? k - 1 : 0];
            normalize(s);
        }
        for (int side : {+1, -1}) {
            for (int c = 0; c < 3; ++c) block.positions.push_back(static_cast<float>(line[k][c]));
            for (int c = 0; c < 3; ++c) block.sides.push_back(static_cast<float>(side * s[c]));
            block.uvs.push_back(static_cast<float>(d));
            block.uvs.push_back(static_cast<float>(side));
        }
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        // With base 10 and k = 1 the corners are 12, 13, 14 and 15, giving triangles 12-13-14 and
        // 14-13-15, which wind the same way.
        const int32_t a = static_cast<int32_t>(base + 2 * k), b = a + 1, c = a + 2, e = a + 3;
        block.indices.insert(block.indices.end(), {a, b, c, c, b, e});
    }
}

QByteArray RibbonMeshWriter::serialize(const std::vector<Block>& blocks) {
    QByteArray out("VTBR");
    put_u32(out, 1);
    put_u32(out, static_cast<uint32_t>(blocks.size()));
    for (const Block& b : blocks) {
        // The counts come before the arrays, so a reader can size them: 3 floats per vertex for
        // positions and sides, 2 for uvs.
        put_u32(out, b.kind);
        put_u32(out, static_cast<uint32_t>(b.vertex_count()));
        put_u32(out, static_cast<uint32_t>(b.indices.size()));
        put_floats(out, b.positions);
        put_floats(out, b.sides);
        put_floats(out, b.uvs);
        for (int32_t i : b.indices) put_u32(out, static_cast<uint32_t>(i));
    }
    return out;
}
