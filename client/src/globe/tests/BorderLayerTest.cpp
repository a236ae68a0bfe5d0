/*
 * Builds border files byte by byte, writes them to a temporary folder and checks what BorderLayer
 * makes of them. BorderBytes collects the header and the blocks, its zlib() packs them, and
 * load_borders() reads the result back from disk. Damaged files must be refused with one exact log
 * line, and a Globe must not keep the half of a file that was readable. The last test looks at the
 * index ranges a mesh picks for a camera position and checks that simplified lines still have no
 * gaps.
 */
#include "BorderLayer.h"
#include "Globe.h"
#include "GlobeTestSupport.h"
#include "MeshNode.h"

#include <QTemporaryDir>
#include <QVector4D>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

using namespace globetest;

namespace {

// One damaged file and the reaction expected to it. When `exists` is false nothing is written and
// `file` is not used.
struct Case {
    const char* name;
    QByteArray file;   // bytes on disk
    bool exists;
    QString message;   // exact log line; "%1" is the path
    // Whether the line must arrive as a warning; otherwise it must be an error.
    bool warning;
};

// A line along a parallel as the border tool writes it (point k: vertices 2k and
// 2k+1, segments (2k, 2k+1, 2k+2), (2k+2, 2k+1, 2k+3)), wiggling north and south
// by a few kilometres every few points.
void add_wiggly_parallel(BorderBytes& bytes, quint32 kind, double lon0, double lon1, int points)
{
    std::vector<QVector3D> pos, side;
    std::vector<std::pair<float, float>> uv;
    std::vector<qint32> idx;
    for (int i = 0; i < points; ++i) {
        // Both ends are included, so the span is divided by points - 1 and at least two points are
        // needed; a single one would give 0 / 0.
        const double lon = qDegreesToRadians(lon0 + (lon1 - lon0) * i / (points - 1));
        // Two sines of different pace, together at most 0.04 degrees or about 4.4 km off the
        // equator.
        const double lat = qDegreesToRadians(0.03 * std::sin(i * 1.3) + 0.01 * std::sin(i * 4.1));
        // Longitude 0 points along -Z, 90 degrees east along -X and north along +Y. The cameras of
        // the last test use the same axes.
        const QVector3D p(static_cast<float>(-std::cos(lat) * std::sin(lon)), static_cast<float>(std::sin(lat)),
                          static_cast<float>(-std::cos(lat) * std::cos(lon)));
        // Both vertices of a point share its position and differ only in the sign of the side
        // vector and of v; u is the number of the point.
        for (const float v : {1.f, -1.f}) {
            pos.push_back(p);
            side.push_back(QVector3D(0, v, 0));
            uv.emplace_back(static_cast<float>(i), v);
        }
        if (i > 0) {
            // First vertex of the previous point. For i = 1 that is 0, which gives the triangles
            // (0, 1, 2) and (2, 1, 3).
            const qint32 a = 2 * (i - 1);
            idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    bytes.block(kind, pos, side, uv, idx);
}

// The segments (first point, last point) that the ranges draw, in order along the line.
std::vector<std::pair<unsigned, unsigned>> drawn_segments(const Mesh& mesh,
                                                          const std::vector<std::pair<int, int>>& ranges)
{
    // Each segment takes six indices, of which the first and the third are the even vertices of
    // its two ends, so half their value is the point number. A full segment 0, 1, 2, 2, 1, 3 reads
    // as (0, 1), a simplified one 0, 1, 16, 16, 1, 17 as (0, 8).
    std::vector<std::pair<unsigned, unsigned>> segments;
    const std::vector<unsigned>& indices = mesh.arrays().indices;
    for (const auto& [first, count] : ranges)
        for (int i = first; i < first + count; i += 6)
            segments.emplace_back(indices[static_cast<size_t>(i)] / 2, indices[static_cast<size_t>(i) + 2] / 2);
    // The ranges need not follow the line, and the caller compares neighbours.
    std::sort(segments.begin(), segments.end());
    return segments;
}

// The smallest complete file, not yet compressed, so that the cases can damage its bytes before
// packing them.
QByteArray one_layer_file()
{
    BorderBytes b(1, 1);
    add_meridian(b, BorderLayer::LAND, 10, -10, 10, 3);
    return b.data();
}

} // namespace

// Each file must leave the layer unloaded and log a single line. Too few bytes, a wrong magic and
// data that does not unpack share one message, while an unknown version and a truncated file have
// their own.
TEST(BorderLayer, EveryBadFileIsRejectedWithItsMessage)
{
    QByteArray wrong_magic = one_layer_file();
    wrong_magic[0] = 'X';
    QByteArray version2 = one_layer_file();
    // Byte 4 is the low byte of the version, so this turns 1 into 2 and leaves the magic intact.
    version2[4] = 2;
    QByteArray short_by_one = one_layer_file();
    // Shortened before it is compressed: the stream still unpacks, and only the length check on
    // the contents can notice.
    short_by_one.chop(1);
    const std::vector<Case> cases = {
        {"missing", {}, false, QStringLiteral("BorderLayer: '%1' nicht gefunden – tools/geo/build_borders ausführen."), true},
        {"eleven bytes", BorderBytes::zlib(one_layer_file().left(11)), true,
         QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei."), false},
        {"wrong magic", BorderBytes::zlib(wrong_magic), true, QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei."), false},
        {"not zlib", one_layer_file(), true, QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei."), false},
        {"empty", QByteArray(), true, QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei."), false},
        {"version 2", BorderBytes::zlib(version2), true, QStringLiteral("BorderLayer: Version 2 nicht unterstützt."), false},
        {"one byte short", BorderBytes::zlib(short_by_one), true, QStringLiteral("BorderLayer: Datei abgeschnitten."), false},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no file of an earlier one is found.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("borders.bin"));
        if (c.exists) {
            ASSERT_TRUE(BorderBytes::write(path, c.file));
        }
        LogCapture log;
        BorderLayer layer;
        EXPECT_FALSE(layer.load_borders(path)) << c.name;
        EXPECT_FALSE(layer.is_loaded()) << c.name;
        // QString::arg() prints a warning of its own when the text has no place marker, and that
        // could land among the captured lines.
        const QString expected = c.message.contains(QStringLiteral("%1")) ? c.message.arg(path) : c.message;
        EXPECT_EQ(log.lines, QStringList{expected}) << c.name;
        // The comparison above already fixes the number of lines at one; this one checks its
        // severity.
        EXPECT_EQ(c.warning ? log.warnings.size() : log.errors.size(), 1) << c.name;
    }
}

// Meshes follow the order of the blocks in the file, and the empty block leaves no child behind,
// so the indices below are 0 for the coast, 1 for the disputed border and 2 for kind 7.
TEST(BorderLayer, BlocksBecomeOneMeshEachWithTheStyleOfTheirKind)
{
    // The block count in the header includes the empty block.
    BorderBytes b(1, 4);
    add_meridian(b, BorderLayer::COAST, 0, -10, 10, 3);
    b.block(BorderLayer::LAND, {}, {}, {}, {}); // V = 0: skipped, the next block starts 12 bytes on
    add_meridian(b, BorderLayer::DISPUTED, 5, -10, 10, 4);
    add_meridian(b, 7, 20, -10, 10, 2);
    b.data().append("trailing bytes are ignored");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(b.data())));

    BorderLayer layer;
    ASSERT_TRUE(layer.load_borders(path));
    EXPECT_TRUE(layer.is_loaded());
    ASSERT_EQ(layer.children().size(), 3u);
    auto* disputed = qobject_cast<MeshNode*>(layer.children()[1]);
    ASSERT_TRUE(disputed);
    // Four points give 4 * 2 = 8 vertices, and the three segments between them 3 * 6 = 18 indices.
    EXPECT_EQ(disputed->mesh()->vertex_count(), 8);
    EXPECT_EQ(disputed->mesh()->index_count(), 18);
    // The box is a fixed one a little larger than the unit globe, not one fitted to the points of
    // the line.
    EXPECT_EQ(disputed->mesh()->aabb_max(), QVector3D(1.1f, 1.1f, 1.1f));
    EXPECT_EQ(disputed->mesh()->aabb_min(), QVector3D(-1.1f, -1.1f, -1.1f));
    EXPECT_FLOAT_EQ(disputed->material()->parameter(QStringLiteral("dash_km")).toFloat(), 25.0f);
    EXPECT_EQ(disputed->material()->render_priority, 2);

    auto* coast = qobject_cast<MeshNode*>(layer.children()[0]);
    EXPECT_EQ(coast->material()->render_priority, 1);
    EXPECT_FLOAT_EQ(coast->material()->parameter(QStringLiteral("line_width_px")).toFloat(), 1.0f);
    EXPECT_EQ(coast->material()->parameter(QStringLiteral("line_color")).value<QVector4D>(),
              QVector4D(0.7f, 0.85f, 1.0f, 0.45f));

    // Kind 7 is drawn like a land border.
    auto* unknown = qobject_cast<MeshNode*>(layer.children()[2]);
    EXPECT_EQ(unknown->material()->parameter(QStringLiteral("line_color")).value<QVector4D>(),
              QVector4D(0.95f, 0.97f, 1.0f, 0.8f));
    EXPECT_EQ(unknown->material()->render_priority, 2);

    // Set after loading, so it has to reach the materials of meshes that already exist.
    layer.set_opacity(0.25);
    for (RenderNode* child : layer.children())
        EXPECT_DOUBLE_EQ(qobject_cast<MeshNode*>(child)->material()->parameter(QStringLiteral("opacity")).toDouble(),
                         0.25);
}

// A valid header with zero blocks counts as loaded, unlike the file of zero bytes in the test
// above.
TEST(BorderLayer, FileWithoutLayersLoadsAndDrawsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(BorderBytes(1, 0).data())));
    BorderLayer layer;
    EXPECT_TRUE(layer.load_borders(path));
    EXPECT_TRUE(layer.children().empty());
}

// Only the second of the two blocks is damaged. The first could be read, but the globe must end up
// as if no file had been given, with the shader switch for vector borders off as well.
TEST(BorderLayer, GlobeKeepsNoBordersOfATruncatedFile)
{
    BorderBytes b(1, 2);
    add_meridian(b, BorderLayer::LAND, 0, -10, 10, 3);
    add_meridian(b, BorderLayer::LAND, 10, -10, 10, 3);
    QByteArray bytes = b.data();
    bytes.chop(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(bytes)));
    LogCapture log;
    Globe globe;
    globe.radial_segments = 32;
    globe.rings = 16;
    globe.build();
    // Counted after build(), so that a difference could only come from load_vector_borders().
    const size_t children = globe.children().size();
    EXPECT_FALSE(globe.load_vector_borders(path));
    EXPECT_EQ(globe.border_layer(), nullptr);
    EXPECT_EQ(globe.children().size(), children);
    EXPECT_FALSE(globe.earth_material()->parameter(QStringLiteral("use_vector_borders")).toBool());
}

TEST(BorderLayer, DistantPartsOfTheViewDrawSimplifiedLinesThatStillJoin)
{
    // 30 degrees of a wiggly border along the equator, one point every 0.55 km: enough
    // triangles saved in the distance to outweigh the extra draws of cells at several levels.
    constexpr int POINTS = 6000;
    BorderBytes b(1, 1);
    add_wiggly_parallel(b, BorderLayer::LAND, -15, 15, POINTS);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(b.data())));
    BorderLayer layer;
    ASSERT_TRUE(layer.load_borders(path));
    ASSERT_EQ(layer.children().size(), 1u);
    Mesh& mesh = *qobject_cast<MeshNode*>(layer.children()[0])->mesh();
    ASSERT_EQ(mesh.lods().size(), std::size(BorderMeshes::LEVEL_DISTANCES));
    EXPECT_EQ(mesh.lods().front().min_distance, BorderMeshes::LEVEL_DISTANCES[0]);

    // A view from above the equator at the given longitude; `distance` is measured from the centre
    // of the globe in radii, so 1.05 is about 320 km up.
    const auto camera_over = [](double lon_deg, float distance) {
        const double lon = qDegreesToRadians(lon_deg);
        Mesh::View view;
        view.camera = QVector3D(static_cast<float>(-std::sin(lon)), 0, static_cast<float>(-std::cos(lon))) * distance;
        // The plane test z + 100 >= 0 holds for every point of the globe, so nothing is culled and
        // a missing segment can only come from the choice of levels.
        view.planes.fill(QVector4D(0, 0, 1, 100)); // everything on screen
        return view;
    };
    struct Case {
        const char* name;
        double lon;
        float distance;
    };
    std::map<std::string, size_t> drawn;
    for (const Case& c : {Case{"low over the middle", 0, 1.05f}, Case{"low over the west end", -15, 1.3f},
                          Case{"far", 0, 6.0f}}) {
        const Mesh::View view = camera_over(c.lon, c.distance);
        const auto segments = drawn_segments(mesh, mesh.visible_ranges(c.distance, &view));
        ASSERT_FALSE(segments.empty()) << c.name;
        // One unbroken line from the first point to the last, also where cells of
        // different levels meet.
        EXPECT_EQ(segments.front().first, 0u) << c.name;
        EXPECT_EQ(segments.back().second, static_cast<unsigned>(POINTS - 1)) << c.name;
        // Each segment must start at the point where the one before it ended. A gap, an overlap
        // and a segment drawn twice all break this.
        for (size_t s = 1; s < segments.size(); ++s)
            ASSERT_EQ(segments[s].first, segments[s - 1].second) << c.name << ", segment " << s;
        drawn[c.name] = segments.size();
    }
    // Right above the line all of it is drawn; from the west end the far part is
    // simplified; from far away everything is.
    EXPECT_EQ(drawn["low over the middle"], static_cast<size_t>(POINTS - 1));
    EXPECT_LT(drawn["low over the west end"], drawn["low over the middle"]);
    EXPECT_LT(drawn["far"], drawn["low over the west end"]);
    // Fewer than 600 of the 5999 segments may be left.
    EXPECT_LT(drawn["far"], static_cast<size_t>(POINTS / 10));
}
