// The unit layer with a real client state, a small province graph and, for
// the drawing, a real OpenGL context (Xvfb).
#include "ForcesTestSupport.h"

#include "../../../../common/testsupport/WarningCatcher.h"
#include "Globe.h"
#include "LineMesh.h"
#include "MapModes.h"
#include "MultiMeshNode.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "UnitLayer.h"

#include <QJsonArray>
#include <cmath>

using namespace forcestest;

namespace {

// Works for vectors of any length above zero, since the sine and cosine parts both carry the
// factor |a||b|. For tiny angles it keeps the precision that an arccosine of a dot product near 1
// would lose.
double angle(const QVector3D& a, const QVector3D& b)
{
    return std::atan2(double(QVector3D::crossProduct(a, b).length()), double(QVector3D::dotProduct(a, b)));
}

// Distance along the surface. Heights drop out because the angle ignores vector length, so a
// lifted ring or route point can be compared directly with a node.
double km_between(const QVector3D& a, const QVector3D& b)
{
    return angle(a, b) * GeoMath::EARTH_RADIUS_KM;
}

// The world is declared before the layer, so the layer, which is built on the world's state, is
// destroyed first.
struct UnitLayerTest : ::testing::Test {
    ForcesWorld world;
    std::unique_ptr<UnitLayer> layer;
    // The tests below tie 0 to the own colour, 1 to the ally, 2 to other and 3 to the enemy. A
    // country not listed here, such as USA, falls back to 2 in the callback.
    QHash<QString, int> relations{{QStringLiteral("DEU"), 0}, {QStringLiteral("FRA"), 1}, {QStringLiteral("RUS"), 3}};

    UnitLayerTest()
    {
        layer = std::make_unique<UnitLayer>(*world.state);
        layer->relation_of = [this](const QString& code) { return relations.value(code, 2); };
        layer->setup(world.provinces.get());
    }
    QVector3D node(int n) const { return world.provinces->positions()[size_t(n)]; }
    // Relies on a unit's index in the id list of its type being its instance number in that type's
    // layer. A unit that is not drawn gives an invalid QColor, so a comparison with a real colour
    // fails instead of reading a wrong instance.
    QColor color_of(qint64 id) const
    {
        for (int t = 0; t < UnitLayer::TYPE_COUNT; ++t) {
            const auto& ids = layer->ids_of_type(t);
            const auto it = std::find(ids.begin(), ids.end(), id);
            if (it != ids.end())
                return layer->type_layer(t)->instance_color(int(it - ids.begin()));
        }
        return {};
    }
};

} // namespace

TEST_F(UnitLayerTest, AMarchingUnitGlidesAlongItsPathByGameDay)
{
    // Progress 0.5 on a 100 km first edge and 50 km a day.
    const QJsonArray path{1, 2};
    // Node 0 is where the unit stands and the path lists the nodes still to come. The trailing 10
    // is the game day of the message, from which the elapsed time counts.
    world.set_units({unit(1, "armor", "DEU", 0, "moving", path, 0.5, 50.0)}, 10);
    struct Row {
        const char* name;
        double day;
        double km_from_node0;
    };
    // Expected distance is 0.5 * 100 km plus 50 km for each elapsed day, with the elapsed time
    // held between 0 and 2 days. Day 11.5 gives 50 + 75 = 125, day 13 gives 50 + 2 * 50 = 150, and
    // day 8 gives 50 + 0.
    const Row rows[] = {
        {"at the message", 10.0, 50.0},
        {"1.5 days later: 25 km into the second edge", 11.5, 125.0},
        {"three days later it stands where it stood at two", 13.0, 150.0},
        {"a clock before the message counts as no time", 8.0, 50.0},
    };
    for (const Row& row : rows) {
        world.set_day(row.day);
        layer->rebuild();
        // A missing id would yield a null vector, which km_between reads as 0 km, so presence is
        // checked first.
        ASSERT_TRUE(layer->positions.contains(1)) << row.name;
        EXPECT_NEAR(km_between(layer->positions.value(1), node(0)), row.km_from_node0, 0.5) << row.name;
    }
    // Past the end of the path it stands on the last node.
    world.set_units({unit(1, "armor", "DEU", 0, "moving", path, 0.5, 500.0)}, 10);
    world.set_day(12.0);
    layer->rebuild();
    EXPECT_NEAR(km_between(layer->positions.value(1), node(2)), 0.0, 0.5);

    // The per-frame update follows the clock without a rebuild.
    world.set_units({unit(1, "armor", "DEU", 0, "moving", path, 0.0, 40.0)}, 10);
    world.set_day(10.0);
    layer->rebuild();
    EXPECT_TRUE(layer->is_animating());
    world.set_day(11.0);
    // The 0.016 seconds of frame time do not set the distance. One game day at 40 km a day from
    // progress 0 does, hence 40 km.
    layer->process(0.016);
    EXPECT_NEAR(km_between(layer->positions.value(1), node(0)), 40.0, 0.5);
}

TEST_F(UnitLayerTest, BadRecordsAreDrawnAsFarAsTheyMakeSenseWithOneWarning)
{
    WarningCatcher log;
    // Units 1 and 2 have an unknown type, 3 and 4 stand on nodes the graph does not have, and 5 to
    // 7 have a valid node but a path or numbers that cannot be used as given. The huge speeds push
    // 5 and 6 as far along their paths as they can get.
    world.set_units({unit(1, "zeppelin", "DEU", 0), unit(2, "zeppelin", "DEU", 0),
                     unit(3, "infantry", "DEU", 99), unit(4, "infantry", "DEU", -5),
                     // A path that leaves the graph after its first node, and one that loops.
                     unit(5, "infantry", "DEU", 0, "moving", QJsonArray{1, 77, 2}, 0.0, 1.0e9),
                     unit(6, "infantry", "DEU", 0, "moving", QJsonArray{1, 0, 1, 0}, 0.0, 1.0e9),
                     // Absurd numbers.
                     QJsonObject{{QStringLiteral("id"), 7}, {QStringLiteral("type"), QStringLiteral("armor")},
                                 {QStringLiteral("node"), 1}, {QStringLiteral("status"), QStringLiteral("moving")},
                                 {QStringLiteral("path"), QJsonArray{QStringLiteral("x"), 2}},
                                 {QStringLiteral("progress"), -3.0}, {QStringLiteral("speed_km_day"), -1.0}}},
                    0);
    world.set_day(5.0);
    layer->rebuild();
    EXPECT_FALSE(layer->positions.contains(1));
    EXPECT_FALSE(layer->positions.contains(3));
    EXPECT_FALSE(layer->positions.contains(4));
    // Unit 5 stops on node 1, the last good node before 77, and does not skip ahead to node 2.
    EXPECT_NEAR(km_between(layer->positions.value(5), node(1)), 0.0, 0.5);
    EXPECT_TRUE(layer->positions.contains(6));
    // With an unreadable first path entry, negative progress and negative speed, unit 7 stays on
    // its own node.
    EXPECT_NEAR(km_between(layer->positions.value(7), node(1)), 0.0, 0.5);
    // One warning per kind of fault, not one per unit or per rebuild.
    layer->rebuild();
    // Two zeppelins over two rebuilds still give one message, so the layer has to remember across
    // rebuilds what it has reported.
    EXPECT_EQ(log.warnings.filter(QStringLiteral("zeppelin")).size(), 1) << log.warnings.join('\n').toStdString();
    // The German message text is matched literally, so rewording it in the layer means changing it
    // here too. Nodes 99 and -5 share this one warning.
    EXPECT_EQ(log.warnings.filter(QStringLiteral("außerhalb des Provinzgraphen")).size(), 1);
}

TEST_F(UnitLayerTest, UnitsOnOneNodeSpreadInASunflowerSpiral)
{
    // The first in type order (infantry before armor) sits on the node, whatever its id.
    world.set_units({unit(9, "armor", "DEU", 3), unit(12, "infantry", "DEU", 3), unit(2, "armor", "DEU", 3)});
    // The resulting order is 12, 2, 9: type first, then id. The records arrive as 9, 12, 2, so
    // neither arrival order nor id alone would give it.
    layer->rebuild();
    EXPECT_NEAR(angle(layer->positions.value(12), node(3)), 0.0, 1e-6);
    const QVector3D second = layer->positions.value(2);
    // Slot k of the spiral lies MIN_SPREAD * sqrt(k) from the node, turned by 2.4 * k radians.
    // Slot 1 is thus at exactly MIN_SPREAD and slot 2, checked last, at MIN_SPREAD * sqrt(2).
    EXPECT_NEAR(angle(second, node(3)), UnitLayer::MIN_SPREAD, 2e-5);
    QVector3D east, north;
    UnitLayer::tangent_frame(node(3), east, north);
    // The spread is small enough for this chord to count as a tangent. Turning 2.4 radians from
    // east towards north gives about -0.74 east and 0.68 north.
    const QVector3D dir = (second - node(3)).normalized();
    EXPECT_NEAR(QVector3D::dotProduct(dir, east), std::cos(2.4), 1e-3);
    EXPECT_NEAR(QVector3D::dotProduct(dir, north), std::sin(2.4), 1e-3);
    EXPECT_NEAR(angle(layer->positions.value(9), node(3)), UnitLayer::MIN_SPREAD * std::sqrt(2.0), 2e-5);
}

TEST_F(UnitLayerTest, ColoursAndTheAltitudeRuleFollowTheRelation)
{
    world.set_units({unit(1, "infantry", "DEU", 0), unit(2, "infantry", "FRA", 1), unit(3, "infantry", "USA", 2),
                     unit(4, "infantry", "RUS", 3), unit(5, "infantry", "DEU", 4, "training"),
                     unit(6, "infantry", "USA", 3)});
    layer->rebuild();
    EXPECT_EQ(color_of(1), UnitLayer::COLOR_OWN);
    EXPECT_EQ(color_of(2), UnitLayer::COLOR_ALLY);
    EXPECT_EQ(color_of(3), UnitLayer::COLOR_OTHER);
    EXPECT_EQ(color_of(4), UnitLayer::COLOR_ENEMY);
    // The red-green-safe scheme recolours every relation, as on the map.
    MapModes::set_color_scheme(MapModes::RED_GREEN_SAFE_SCHEME);
    layer->rebuild();
    EXPECT_EQ(color_of(1), MapModes::relation_color(0));
    EXPECT_EQ(color_of(4), MapModes::relation_color(3));
    EXPECT_NE(color_of(4), UnitLayer::COLOR_ENEMY);
    MapModes::set_color_scheme(MapModes::STANDARD_SCHEME);
    layer->rebuild();
    EXPECT_NEAR(color_of(5).alphaF(), 0.45, 0.01);
    // Group selection recolours at once, without a rebuild, and replaces the faded look of a unit
    // in training.
    layer->set_group({5});
    EXPECT_EQ(color_of(5), UnitLayer::COLOR_SELECTED);

    // The limit is inclusive: at 5000 km all six units remain, and one kilometre higher
    // others_shown() turns false.
    layer->set_altitude(5000.0);
    EXPECT_EQ(layer->positions.size(), 6);
    layer->set_selected(6);
    layer->set_altitude(5001.0);
    EXPECT_FALSE(layer->others_shown());
    // Own units 1 and 5 and enemy unit 4 stay. Ally 2 and neutral 3 go, while 6, neutral as well,
    // stays because it is selected.
    EXPECT_EQ(QSet<qint64>(layer->positions.keyBegin(), layer->positions.keyEnd()), (QSet<qint64>{1, 4, 5, 6}));

    // Without a relation callback every unit is grey and hidden from afar.
    UnitLayer plain(*world.state);
    plain.setup(world.provinces.get());
    plain.rebuild();
    EXPECT_EQ(plain.type_layer(0)->instance_color(0), UnitLayer::COLOR_OTHER);
    plain.set_altitude(6000.0);
    EXPECT_TRUE(plain.positions.isEmpty());
}

TEST_F(UnitLayerTest, RoutesAndThePerFrameUpdateFollowTheSelection)
{
    world.set_units({unit(1, "infantry", "DEU", 0, "idle", QJsonArray{1, 2}), unit(2, "infantry", "DEU", 3)});
    layer->rebuild();
    EXPECT_FALSE(layer->is_animating());
    EXPECT_EQ(layer->route_lines()->vertex_count(), 0);
    // Selecting a unit with a path is enough to make the layer animate, although no unit is
    // moving.
    layer->set_selected(1);
    EXPECT_TRUE(layer->is_animating());
    // A unit that stands still but has a path still shows it, from its node to the path's end.
    const auto& points = layer->route_lines()->arrays().positions;
    // Calling front() or back() on an empty vector is undefined, so the test has to stop here if
    // no route was built.
    ASSERT_FALSE(points.empty());
    // Routes lie at 1.005 globe radii, slightly above the sensor rings at 1.0045.
    EXPECT_NEAR(points.front().length(), 1.005, 1e-4);
    EXPECT_NEAR(angle(points.front(), node(0)), 0.0, 1e-5);
    EXPECT_NEAR(angle(points.back(), node(2)), 0.0, 1e-5);
    layer->set_selected(-1);
    layer->set_group({});
    EXPECT_EQ(layer->route_lines()->vertex_count(), 0);
    EXPECT_FALSE(layer->is_animating());
}

TEST_F(UnitLayerTest, SensorRingsOfOwnFinishedSensorsOnly)
{
    world.set_units({unit(1, "radar", "DEU", 0), unit(2, "radar", "DEU", 1, "training"), unit(3, "radar", "USA", 2)});
    // Each snapshot repeats radar unit 1 and leaves out units 2 and 3, so a second ring can come
    // from nothing but the station.
    auto set_station = [&](int days_left) {
        world.feed(QStringLiteral("snapshot"),
                   QJsonObject{{QStringLiteral("military"), QJsonObject{{QStringLiteral("units"), QJsonArray{unit(1, "radar", "DEU", 0)}}}},
                               {QStringLiteral("strategic"),
                                QJsonObject{{QStringLiteral("buildings"),
                                             QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("radar_station")},
                                                                    {QStringLiteral("country"), QStringLiteral("DEU")},
                                                                    {QStringLiteral("node"), 4},
                                                                    {QStringLiteral("days_left"), days_left}}}}}}});
        layer->rebuild();
    };
    layer->rebuild();
    // One ring of 72 segments: the own ready radar's 500 km.
    const auto& points = layer->ring_lines()->arrays().positions;
    // The rings are separate line segments with two vertices each, so 72 segments make 144 points.
    // Unit 2 in training and the foreign unit 3 add none.
    ASSERT_EQ(points.size(), size_t(2 * UnitLayer::RING_SEGMENTS));
    EXPECT_NEAR(km_between(points[7], node(0)), 500.0, 1.0);
    EXPECT_NEAR(points[7].length(), 1.0045, 1e-4);

    // Three days of building left means no ring yet; at zero days the station adds its own 144
    // vertices.
    set_station(3);
    EXPECT_EQ(layer->ring_lines()->vertex_count(), 2 * UnitLayer::RING_SEGMENTS);
    set_station(0);
    ASSERT_EQ(layer->ring_lines()->vertex_count(), 4 * UnitLayer::RING_SEGMENTS);
    // Station rings come after unit rings, so the last vertex belongs to the station, whose range
    // is 700 km against the unit's 500.
    EXPECT_NEAR(km_between(layer->ring_lines()->arrays().positions.back(), node(4)), 700.0, 1.0);
}

TEST_F(UnitLayerTest, PickingByPointAndBandTakesOnlyWhatTheRulesAllow)
{
    world.set_units({unit(1, "infantry", "DEU", 0), unit(2, "armor", "USA", 1), unit(3, "infantry", "DEU", 2, "training"),
                     // On the far side of the globe.
                     unit(4, "infantry", "DEU", 5)});
    layer->rebuild();
    Camera camera;
    look_from(camera, 0.0, 100.0, 3000.0);
    // Holds the camera by reference, so it follows each later look_from. A node behind the globe
    // still projects to a screen point, which is why picking needs its own horizon test.
    const auto screen = [&](int n) { return camera.unproject_position(node(n) * float(UnitLayer::SURFACE)); };
    EXPECT_EQ(layer->unit_at_screen(camera, screen(5), true), -1) << "behind the horizon";

    look_from(camera, 0.0, 1.0, 2000.0);
    // About 7 pixels off the symbol still counts as a hit, while 30 pixels off, checked below,
    // does not. The last argument limits picking to own units.
    EXPECT_EQ(layer->unit_at_screen(camera, screen(0) + QPointF(5, 5), true), 1);
    EXPECT_EQ(layer->unit_at_screen(camera, screen(1), false), 2);
    // Rules out unit 2 alone, since an own unit close by would be an acceptable answer.
    EXPECT_NE(layer->unit_at_screen(camera, screen(1), true), 2) << "a foreign unit is not the player's to pick";
    EXPECT_EQ(layer->unit_at_screen(camera, screen(2), true), 3) << "a unit in training can be clicked";
    EXPECT_EQ(layer->unit_at_screen(camera, screen(0) + QPointF(30, 0), true), -1);

    const QRectF all(QPointF(0, 0), camera.viewport_size());
    // The band is stricter than a click: unit 3 in training can be clicked but is left out here,
    // as are foreign unit 2 and unit 4 behind the globe.
    EXPECT_EQ(layer->units_in_rect(camera, all), QList<qint64>{1}) << "own and ready units only";
}

TEST(UnitLayerRender, SymbolsAreDrawnInOneCallPerTypeInTheirColour)
{
    ForcesWorld world;
    OffscreenRenderer renderer;
    if (!renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    Scene scene;
    Globe* globe = scene.root()->add_child(std::make_unique<Globe>());
    // The coarser mesh settings have to be in place before build() uses them.
    globe->radial_segments = 64;
    globe->rings = 32;
    globe->build();
    auto* layer = globe->add_child(std::make_unique<UnitLayer>(*world.state));
    layer->relation_of = [](const QString& code) { return code == QLatin1String("DEU") ? 0 : 3; };
    layer->setup(world.provinces.get());
    // Nodes 3 and 4 hold a single unit each, so it sits exactly on its node, where the pixels are
    // sampled later. The 300 others share nodes 0 to 2 with ids 2 to 301, clear of 1 and 1000.
    QJsonArray units{unit(1, "infantry", "DEU", 4), unit(1000, "fleet", "RUS", 3)};
    for (int i = 0; i < 300; ++i)
        units.append(unit(i + 2, i % 2 ? "armor" : "infantry", "DEU", i % 3));
    world.set_units(units);
    layer->rebuild();
    Camera* camera = scene.root()->add_child(std::make_unique<Camera>());
    const QSize size(640, 480);
    // The same size goes to the camera and to render(), so projected points are pixel positions in
    // the images.
    look_from(*camera, 30.0, 25.0, 6000.0, size);

    renderer.render(scene, *camera, size, 0);
    const int with_units = renderer.last_stats().draw_calls;
    // Hiding the type layers and counting again cancels the calls for the globe and the rest. The
    // difference is 3 for 302 units, so types without units cost no call.
    for (int t = 0; t < UnitLayer::TYPE_COUNT; ++t)
        layer->type_layer(t)->set_visible(false);
    const QImage bare = renderer.render(scene, *camera, size, 0);
    const int without = renderer.last_stats().draw_calls;
    EXPECT_EQ(with_units - without, 3) << "infantry, armor and fleet layers";
    for (int t = 0; t < UnitLayer::TYPE_COUNT; ++t)
        layer->type_layer(t)->set_visible(true);
    const QImage image = renderer.render(scene, *camera, size, 0);

    // The German unit on node 4: its white disc beside the dark X is tinted gold.
    const QPointF berlin = camera->unproject_position(world.provinces->positions()[4] * 1.004f);
    const QColor at = image.pixelColor((berlin + QPointF(2, 0)).toPoint());
    EXPECT_GT(at.red(), 200);
    EXPECT_GT(at.green(), 150);
    EXPECT_LT(at.blue(), 150) << "gold tint";
    const QPointF sea = camera->unproject_position(world.provinces->positions()[3] * 1.004f);
    const QColor enemy = image.pixelColor(sea.toPoint());
    EXPECT_GT(enemy.red(), 180);
    EXPECT_LT(enemy.green(), 120) << "red tint";
    // The same pixel without symbols must differ, which shows that the red comes from the fleet
    // symbol and not from the globe.
    EXPECT_NE(bare.pixelColor(sea.toPoint()), enemy);
    renderer.release_scene(scene);
}
