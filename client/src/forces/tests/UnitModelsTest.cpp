// The unit models: the model files and the procedural models drawn for real
// (Xvfb), the choice of units near the view centre and their animation.
#include "ForcesTestSupport.h"

#include "../../../../common/testsupport/WarningCatcher.h"
#include "DirectionalLight.h"
#include "MeshNode.h"
#include "MultiMeshNode.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "UnitLayer.h"
#include "UnitModels.h"

#include <QDir>
#include <QJsonArray>
#include <cmath>

using namespace forcestest;

namespace {

// The box of every mesh under a node, in the node's parent frame.
void bounds(const RenderNode* node, const QMatrix4x4& parent, QVector3D& lo, QVector3D& hi, int& meshes)
{
    // Callers start with lo above and hi below any real coordinate and meshes at 0, because the
    // function only widens the box and adds to the count.
    const QMatrix4x4 m = parent * node->transform();
    if (node->node_type() == RenderNode::Type::Mesh) {
        const auto* mesh = static_cast<const MeshNode*>(node);
        const QVector3D a = mesh->mesh()->aabb_min(), b = mesh->mesh()->aabb_max();
        // All eight corners are needed because a rotation can make any of them the outermost. The
        // bits of c pick the sides: c = 5 takes the upper x, lower y and upper z. For a turned
        // mesh the result may be larger than the mesh itself.
        for (int c = 0; c < 8; ++c) {
            const QVector3D q = m.map(QVector3D(c & 1 ? b.x() : a.x(), c & 2 ? b.y() : a.y(), c & 4 ? b.z() : a.z()));
            lo = QVector3D(std::min(lo.x(), q.x()), std::min(lo.y(), q.y()), std::min(lo.z(), q.z()));
            hi = QVector3D(std::max(hi.x(), q.x()), std::max(hi.y(), q.y()), std::max(hi.z(), q.z()));
        }
        ++meshes;
    }
    for (const RenderNode* child : node->children())
        bounds(child, m, lo, hi, meshes);
}

// The order, DEFS first and then EXTRA_FILES, also decides each model's place on the sheet drawn
// below.
QStringList all_files()
{
    QStringList files;
    for (const auto& def : UnitModels::DEFS)
        files << QString::fromLatin1(def.file);
    for (const char* f : UnitModels::EXTRA_FILES)
        files << QString::fromLatin1(f);
    return files;
}

// The mask must match exactly: the default layer bit plus MODEL_LAYER on the node and on all its
// descendants. One unmarked child makes the whole tree fail.
bool layers_marked(const RenderNode* node)
{
    if (node->layers() != (1u | UnitModels::MODEL_LAYER))
        return false;
    for (const RenderNode* child : node->children())
        if (!layers_marked(child))
            return false;
    return true;
}

} // namespace

TEST(UnitModelFiles, EveryFileLoadsNormalisedAndDrawsItsShape)
{
    ForcesWorld world; // the client folder
    OffscreenRenderer renderer;
    Scene scene;
    scene.set_ambient(QColor(90, 90, 100), 1.0f);
    auto* light = scene.root()->add_child(std::make_unique<DirectionalLight>());
    light->set_direction(QVector3D(-0.4f, -1.0f, -0.6f).normalized());
    const QStringList files = all_files();
    ASSERT_EQ(files.size(), 14);
    constexpr int COLUMNS = 5;
    for (int i = 0; i < files.size(); ++i) {
        // DEFS files come turned by their yaw, as the game shows them.
        double yaw = 0;
        for (const auto& def : UnitModels::DEFS)
            if (files[i] == QLatin1String(def.file))
                yaw = def.yaw_deg;
        auto model = UnitModels::build_model(files[i], yaw);
        ASSERT_TRUE(model) << files[i].toStdString();
        QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        int meshes = 0;
        // Measured before set_position below, because the box includes the model's own transform
        // and a shifted model would fail the centring checks.
        bounds(model.get(), QMatrix4x4(), lo, hi, meshes);
        const QVector3D extent = hi - lo;
        EXPECT_GT(meshes, 1) << files[i].toStdString() << ": several materials";
        // Normalised means that the longest side is 1, the lowest point is at y = 0, and the x and
        // z ranges are symmetric about 0, so that lo + hi is 0.
        EXPECT_NEAR(std::max({extent.x(), extent.y(), extent.z()}), 1.0, 1e-3) << files[i].toStdString();
        EXPECT_NEAR(lo.y(), 0.0, 1e-3) << files[i].toStdString() << " stands on the ground";
        EXPECT_NEAR(lo.x() + hi.x(), 0.0, 1e-3) << files[i].toStdString() << " is centred";
        EXPECT_NEAR(lo.z() + hi.z(), 0.0, 1e-3) << files[i].toStdString();
        static const QStringList LONG_ONES{QStringLiteral("hq_armor"), QStringLiteral("hq_launcher"),
                                           QStringLiteral("hq_fleet"), QStringLiteral("hq_carrier"),
                                           QStringLiteral("hq_submarine")};
        if (LONG_ONES.contains(files[i])) { // turned by their yaw, vehicles and ships lie along z
            EXPECT_GT(extent.z(), extent.x() * 1.5) << files[i].toStdString();
        }
        // Models at most 1 wide on a 1.4 grid cannot overlap. Index 7, for example, goes to column
        // 2, row 1, at (2.8, 0, 1.4), which is also the point the camera looks at.
        model->set_position(QVector3D(float(i % COLUMNS) * 1.4f, 0, float(i / COLUMNS) * 1.4f));
        scene.root()->add_child(std::move(model));
    }
    // The skip comes this late so that loading and shape are still checked on a machine without
    // OpenGL.
    if (!renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    auto* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_near(0.05f);
    camera->set_far(50.0f);
    camera->look_at(QVector3D(2.8f, 4.5f, 6.5f), QVector3D(2.8f, 0.0f, 1.4f));
    const QSize size(1000, 700);
    const QImage sheet = renderer.render(scene, *camera, size, 4);
    // Setting this variable to a file path keeps the sheet for viewing. QImage takes the format
    // from the file suffix, and the test result does not depend on it.
    const QString keep = qEnvironmentVariable("VELTRION_MODEL_SHEET");
    if (!keep.isEmpty())
        sheet.save(keep);
    // Every model covers a fair part of its place on the sheet.
    camera->set_viewport_size(QSizeF(size));
    for (int i = 0; i < files.size(); ++i) {
        const QPointF c = camera->unproject_position(QVector3D(float(i % COLUMNS) * 1.4f, 0.2f, float(i / COLUMNS) * 1.4f));
        // Samples 11 rows of 17 points, 187 in all, around a point 0.2 above the model's base. A
        // point counts when it differs from the corner pixel, which serves as background, and more
        // than 12 must do so.
        int covered = 0;
        for (int dy = -25; dy <= 25; dy += 5)
            for (int dx = -40; dx <= 40; dx += 5)
                covered += sheet.pixelColor(int(c.x()) + dx, int(c.y()) + dy) != sheet.pixelColor(0, 0);
        EXPECT_GT(covered, 12) << files[i].toStdString();
    }
    renderer.release_scene(scene);
}

TEST(UnitModelFiles, AMissingFileGivesNoModelAndProceduralModelsAlwaysExist)
{
    ForcesWorld world;
    EXPECT_EQ(UnitModels::build_model(QStringLiteral("hq_zeppelin"), 0), nullptr);
    // Each building needs at least two meshes and a footprint within a 1 by 1 plate, with 0.001
    // left for rounding. Height is not limited.
    for (const char* key : {"factory", "infrastructure", "research", "admin", "barracks", "airbase", "shipyard",
                            "radar_station", "oil_field", "gas_field", "coal_mine", "metal_mine", "farm", "sawmill",
                            "spaceport", "castle"}) {
        auto building = UnitModels::build_building(QString::fromLatin1(key));
        QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        int meshes = 0;
        bounds(building.get(), QMatrix4x4(), lo, hi, meshes);
        EXPECT_GE(meshes, 2) << key;
        EXPECT_LE(hi.x() - lo.x(), 1.001) << key << " stays on its plate";
        EXPECT_LE(hi.z() - lo.z(), 1.001) << key;
    }
    // These parts are looked up by object name, so renaming Spin, Pump or Rocket in the builders
    // breaks the checks. The temporary model lives until the end of the statement, long enough for
    // the comparison with null.
    EXPECT_NE(UnitModels::build_building(QStringLiteral("radar_station"))->findChild<RenderNode*>(QStringLiteral("Spin")), nullptr);
    EXPECT_NE(UnitModels::build_building(QStringLiteral("oil_field"))->findChild<RenderNode*>(QStringLiteral("Pump")), nullptr);
    EXPECT_NE(UnitModels::build_silo()->findChild<RenderNode*>(QStringLiteral("Rocket")), nullptr);
    EXPECT_GE(UnitModels::build_site()->children().size(), 5u);
    auto marked = UnitModels::build_site();
    UnitModels::mark(marked.get());
    EXPECT_TRUE(layers_marked(marked.get()));
}

namespace {

// Globe owns the layer and the models, and the raw pointers merely refer to them. No renderer is
// created, so choice, heading and animation are tested without OpenGL.
struct UnitModelsTest : ::testing::Test {
    ForcesWorld world;
    RenderNode globe;
    UnitLayer* layer = nullptr;
    UnitModels* models = nullptr;
    Camera camera;

    UnitModelsTest()
    {
        layer = globe.add_child(std::make_unique<UnitLayer>(*world.state));
        layer->relation_of = [](const QString& code) { return code == QLatin1String("DEU") ? 0 : 3; };
        layer->setup(world.provinces.get());
        models = globe.add_child(std::make_unique<UnitModels>(*world.state));
        // The models read unit positions from the layer and hide symbols through it, so the two
        // must be joined before the first choice.
        models->unit_layer = layer;
    }
    // Camera, layer and models each receive the altitude separately. Setting them together keeps
    // the symbol rule and the model rule on the same view.
    void view_from(double lat, double lon, double altitude_km)
    {
        look_from(camera, lat, lon, altitude_km);
        layer->set_altitude(altitude_km);
        models->set_view(&camera, altitude_km);
    }
    // The heading of an assembly: its -z axis.
    QVector3D heading(qint64 id) const
    {
        return -models->active_nodes().value(id)->transform().column(2).toVector3D().normalized();
    }
};

} // namespace

TEST_F(UnitModelsTest, UnitsNearTheViewCentreGetModelsBelowTheAltitudeLimit)
{
    QJsonArray units;
    // 121 tanks on the graph's first node, and one more further out.
    for (int i = 1; i <= 121; ++i)
        units.append(unit(i, "armor", "DEU", 0));
    units.append(unit(500, "armor", "DEU", 3));
    world.set_units(units);
    layer->rebuild();

    // The limit is inclusive: 2401 km gives no models, 2400 km gives as many as MAX_MODELS allows
    // out of 122 tanks.
    view_from(0.0, 0.0, 2401.0);
    models->choose();
    EXPECT_TRUE(models->active_nodes().isEmpty());

    view_from(0.0, 0.0, 2400.0);
    models->choose();
    EXPECT_EQ(models->active_nodes().size(), UnitModels::MAX_MODELS);
    EXPECT_FALSE(models->active_nodes().contains(500)) << "the unit farthest from the centre keeps its symbol";
    // Without a model, the unit still has its place in the symbol layer.
    EXPECT_TRUE(layer->positions.contains(500));
    // A running total of models built, so an unchanged value after the second choose() shows that
    // the existing ones were kept.
    const int built = models->built_count();
    EXPECT_EQ(built, UnitModels::MAX_MODELS);

    // The same choice again builds and releases nothing.
    models->choose();
    EXPECT_EQ(models->built_count(), built);

    // Rising above the limit: within a quarter of a second every model is gone.
    view_from(0.0, 0.0, 3000.0);
    // Goes through process() and not choose(), to show that the periodic refresh itself drops the
    // models once REFRESH_S has passed.
    models->process(UnitModels::REFRESH_S);
    EXPECT_TRUE(models->active_nodes().isEmpty());
    const int tank_instance = 0;
    // A symbol gives way to a model by having its alpha set to 0, so any other alpha means it is
    // drawn again. Type 1 is armor.
    EXPECT_NE(layer->type_layer(1)->instance_color(tank_instance).alpha(), 0) << "symbols are back";
}

TEST_F(UnitModelsTest, ModelsFaceTheirWayAndMoveAsTheirKindDoes)
{
    world.set_units({unit(1, "armor", "DEU", 0), unit(2, "armor", "DEU", 0),
                     unit(3, "armor", "DEU", 0, "moving", QJsonArray{1}, 0.0, 10.0),
                     unit(4, "air", "DEU", 2), unit(5, "air", "DEU", 2, "moving", QJsonArray{0}, 0.0, 10.0),
                     unit(6, "fleet", "RUS", 1)});
    world.set_day(0.0);
    layer->rebuild();
    view_from(0.0, 1.0, 1500.0);
    // The first call chooses models even with no time elapsed, so the checks below need no
    // waiting.
    models->process(0.0);
    ASSERT_EQ(models->active_nodes().size(), 6);

    // Parked tanks of ids 1 and 2 face directions 1.7 radians apart.
    const double between = std::acos(std::clamp(double(QVector3D::dotProduct(heading(1), heading(2))), -1.0, 1.0));
    EXPECT_NEAR(between, 1.7, 0.02);
    // A marching unit faces its next node.
    auto towards = [&](qint64 id, int node) {
        const QVector3D p = layer->positions.value(id), target = world.provinces->positions()[size_t(node)];
        // Removes from the target the part along p, leaving the direction along the ground. With p
        // = (1, 0, 0) and target (0.8, 0.6, 0) the rest is (0, 0.6, 0), normalised to (0, 1, 0).
        // This needs p close to unit length.
        return (target - p * QVector3D::dotProduct(target, p)).normalized();
    };
    // A dot product above 0.999 allows a deviation of about 2.5 degrees.
    EXPECT_GT(QVector3D::dotProduct(heading(3), towards(3, 1)), 0.999);

    // A parked fighter circles with its exhaust but no wake; marching it shows both.
    const QVector3D before = models->active_nodes().value(4)->transform().column(3).toVector3D();
    // The game day stays at 0, so the circling of the parked fighter runs on frame seconds and not
    // on the game clock.
    models->process(1.0);
    EXPECT_GT((models->active_nodes().value(4)->transform().column(3).toVector3D() - before).length(), 1e-4);
    EXPECT_TRUE(models->part_visible(4, QStringLiteral("Exhaust")));
    EXPECT_FALSE(models->part_visible(4, QStringLiteral("Wake")));
    EXPECT_TRUE(models->part_visible(5, QStringLiteral("Wake")));
    EXPECT_GT(QVector3D::dotProduct(heading(5), towards(5, 0)), 0.999) << "flies straight to its node";
    EXPECT_TRUE(models->part_visible(1, QStringLiteral("Shadow")));
    EXPECT_FALSE(models->part_visible(6, QStringLiteral("Shadow")));

    // Rings: relation colours, white while picked.
    QColor gold = UnitLayer::COLOR_OWN;
    gold.setAlphaF(0.55f);
    // rgb() leaves out the alpha, so these checks compare colour alone. The comparison with white
    // below includes it and demands an opaque ring.
    EXPECT_EQ(models->ring_color(1).rgb(), gold.rgb());
    EXPECT_EQ(models->ring_color(6).rgb(), UnitLayer::COLOR_ENEMY.rgb());
    layer->set_selected(1);
    // The ring takes its new colour during process(), and a single short frame is enough.
    models->process(0.016);
    EXPECT_EQ(models->ring_color(1), QColor(Qt::white));
    layer->set_selected(-1);
    models->process(0.016);
    EXPECT_EQ(models->ring_color(1).rgb(), gold.rgb());
}

TEST_F(UnitModelsTest, AMissingModelFileLeavesTheSymbolWithOneWarning)
{
    QTemporaryDir client;
    // QFile::copy does not create folders, so the path has to exist first.
    QDir(client.path()).mkpath(QStringLiteral("models/units"));
    QFile::copy(testsupport::source_dir() + QStringLiteral("/client/models/units/hq_armor.glb"),
                client.filePath(QStringLiteral("models/units/hq_armor.glb")));
    // Has to follow the fixture's world, which sets the client folder itself. From here on the
    // tank is the one unit model that can be found.
    AppPaths::set_client_dir(client.path());
    WarningCatcher log;
    world.set_units({unit(1, "armor", "DEU", 0), unit(2, "radar", "DEU", 0), unit(3, "radar", "DEU", 0)});
    layer->rebuild();
    view_from(0.0, 0.0, 1000.0);
    models->choose();
    // The second choice meets the same missing file for two radars again, yet one warning in total
    // is expected.
    models->choose();
    EXPECT_EQ(QSet<qint64>(models->active_nodes().keyBegin(), models->active_nodes().keyEnd()), QSet<qint64>{1});
    EXPECT_EQ(log.warnings.filter(QStringLiteral("hq_radar")).size(), 1) << log.warnings.join('\n').toStdString();
    // All three units keep their place in the layer, so the radars without a model remain as
    // symbols.
    EXPECT_EQ(layer->positions.size(), 3);
}
