#include "BorderLayer.h"
#include "Globe.h"
#include "GlobeTestSupport.h"
#include "MeshNode.h"

#include <QTemporaryDir>
#include <QVector4D>
#include <gtest/gtest.h>

using namespace globetest;

namespace {

struct Case {
    const char* name;
    QByteArray file;   // bytes on disk
    bool exists;
    QString message;   // exact log line; "%1" is the path
    bool warning;
};

QByteArray one_layer_file()
{
    BorderBytes b(1, 1);
    add_meridian(b, BorderLayer::LAND, 10, -10, 10, 3);
    return b.data();
}

} // namespace

TEST(BorderLayer, EveryBadFileIsRejectedWithItsMessage)
{
    QByteArray wrong_magic = one_layer_file();
    wrong_magic[0] = 'X';
    QByteArray version2 = one_layer_file();
    version2[4] = 2;
    QByteArray short_by_one = one_layer_file();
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
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("borders.bin"));
        if (c.exists) {
            ASSERT_TRUE(BorderBytes::write(path, c.file));
        }
        LogCapture log;
        BorderLayer layer;
        EXPECT_FALSE(layer.load_borders(path)) << c.name;
        EXPECT_FALSE(layer.is_loaded()) << c.name;
        const QString expected = c.message.contains(QStringLiteral("%1")) ? c.message.arg(path) : c.message;
        EXPECT_EQ(log.lines, QStringList{expected}) << c.name;
        EXPECT_EQ(c.warning ? log.warnings.size() : log.errors.size(), 1) << c.name;
    }
}

TEST(BorderLayer, BlocksBecomeOneMeshEachWithTheStyleOfTheirKind)
{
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
    EXPECT_EQ(disputed->mesh()->vertex_count(), 8);
    EXPECT_EQ(disputed->mesh()->index_count(), 18);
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

    layer.set_opacity(0.25);
    for (RenderNode* child : layer.children())
        EXPECT_DOUBLE_EQ(qobject_cast<MeshNode*>(child)->material()->parameter(QStringLiteral("opacity")).toDouble(),
                         0.25);
}

TEST(BorderLayer, FileWithoutLayersLoadsAndDrawsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(BorderBytes(1, 0).data())));
    BorderLayer layer;
    EXPECT_TRUE(layer.load_borders(path));
    EXPECT_TRUE(layer.children().empty());
}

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
    const size_t children = globe.children().size();
    EXPECT_FALSE(globe.load_vector_borders(path));
    EXPECT_EQ(globe.border_layer(), nullptr);
    EXPECT_EQ(globe.children().size(), children);
    EXPECT_FALSE(globe.earth_material()->parameter(QStringLiteral("use_vector_borders")).toBool());
}
