// March orders by right click, in the game scene with the real province graph.
#include "SceneFixture.h"

#include "../../net/tests/TestPeer.h"
#include "ProvinceData.h"
#include "MapInteraction.h"
#include "StrategicPanel.h"
#include "UnitLayer.h"
#include "UnitOrders.h"

#include <QJsonArray>
#include <QPushButton>

namespace {

struct UnitOrdersTest : SceneFixture {
    // The right-button twin of the fixture's click(): the point is in the view's pixels and is
    // mapped to the window, which routes the press.
    void right_click(const QPoint& at)
    {
        QTest::mouseClick(scene->windowHandle(), Qt::RightButton, {}, scene->view()->mapTo(scene.get(), at));
        QApplication::processEvents();
    }
    // Two units of Germany: an infantry division in Berlin and a frigate in Kiel.
    void feed_units()
    {
        // Dereferenced unchecked, so call open_scene() first and assert that provinces() is not
        // null.
        const ProvinceData& p = *scene->provinces();
        const int berlin = p.nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(52.52, 13.40));
        const int kiel = p.nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(54.32, 10.13), true);
        // A unit carries only its type key; land or sea comes from the matching entry in "types",
        // so both lists have to be sent together.
        const QJsonObject military{
            {QStringLiteral("types"),
             QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("infantry")},
                                    {QStringLiteral("domain"), QStringLiteral("land")}},
                        QJsonObject{{QStringLiteral("key"), QStringLiteral("frigate")},
                                    {QStringLiteral("domain"), QStringLiteral("sea")}}}},
            {QStringLiteral("units"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), 1},
                                    {QStringLiteral("country"), QStringLiteral("DEU")},
                                    {QStringLiteral("type"), QStringLiteral("infantry")},
                                    {QStringLiteral("name"), QStringLiteral("1. Division")},
                                    {QStringLiteral("node"), berlin}},
                        QJsonObject{{QStringLiteral("id"), 2},
                                    {QStringLiteral("country"), QStringLiteral("DEU")},
                                    {QStringLiteral("type"), QStringLiteral("frigate")},
                                    {QStringLiteral("name"), QStringLiteral("Fregatte Kiel")},
                                    {QStringLiteral("node"), kiel}}}}};
        // Handing the frame to Net directly takes the route of a received message, so the units
        // reach GameState without a server.
        net->handle_packet(testpeer::frame(QStringLiteral("snapshot"), QJsonObject{{QStringLiteral("military"), military}}));
        ASSERT_EQ(state->units().size(), 2);
    }
};

// A unit is selected through the panel's signal, the order is given by a real right click, and the
// result is read from the status line. move_target() is then asked with the same coordinates,
// because the status text does not give the province index that is_sea() needs.
TEST_F(UnitOrdersTest, RightClickTargetsByTheUnitsDomain)
{
    open_scene();
    ASSERT_NE(scene->provinces(), nullptr);
    feed_units();
    const ProvinceData& p = *scene->provinces();

    emit scene->military_panel()->unit_selected(1);
    EXPECT_EQ(scene->last_status(),
              QStringLiteral("1. Division ausgewählt – Rechtsklick auf das Ziel gibt den Marschbefehl (Esc: abwählen)."));
    // screen_point() only projects; it does not check that the place faces the camera or lies
    // inside the window, so this relies on the scene's opening view.
    right_click(screen_point(48.86, 2.35)); // Paris
    const QJsonObject division = state->units().value(1);
    const int paris = UnitOrders(*scene).move_target(division, 48.86, 2.35, false);
    // A negative index would mean no target, and is_sea() must not be asked about one.
    ASSERT_GE(paris, 0);
    EXPECT_FALSE(p.is_sea(paris));
    EXPECT_TRUE(scene->last_status().startsWith(QStringLiteral("Marschbefehl: 1. Division → ")))
        << scene->last_status().toStdString();
    right_click(screen_point(45.0, -30.0)); // the Atlantic
    // A land unit is refused at sea rather than moved to the nearest shore, while the frigate
    // below is given a sea area even for a point inland.
    EXPECT_EQ(scene->last_status(), QStringLiteral("Heer und Luftwaffe brauchen ein Ziel an Land."));

    // A warship on the open sea takes the nearest sea area.
    emit scene->military_panel()->unit_selected(2);
    right_click(screen_point(45.0, -30.0));
    EXPECT_TRUE(scene->last_status().startsWith(QStringLiteral("Marschbefehl: Fregatte Kiel → ")));
    const QJsonObject frigate = state->units().value(2);
    const int sea = UnitOrders(*scene).move_target(frigate, 45.0, -30.0, false);
    ASSERT_GE(sea, 0);
    EXPECT_TRUE(p.is_sea(sea));
    // Deep inland a warship also ends up at sea; on a coast it takes the coastal province.
    EXPECT_TRUE(p.is_sea(UnitOrders(*scene).move_target(frigate, 50.0, 10.0, false)));
    const int coastal = p.nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(54.32, 10.13), true);
    // Turning the province's own position back into latitude and longitude gives a click exactly
    // on it, so no neighbouring province can be nearer.
    const GeoMath::LatLon at = GeoMath::vector_to_lat_lon(p.positions()[size_t(coastal)]);
    EXPECT_EQ(UnitOrders(*scene).move_target(frigate, at.lat, at.lon, false), coastal);

    // A group order counts only what was sent: offline nothing leaves.
    key(Qt::Key_1, Qt::ControlModifier);
    // Only the frigate is selected at this point, so the stored group has one member.
    EXPECT_EQ(scene->last_status(), QStringLiteral("Gruppe 1 gespeichert (1 Einheiten)."));
    // Clearing the selection first proves that the plain 1 key brings the frigate back from the
    // stored group and not from what was still selected.
    key(Qt::Key_Escape);
    EXPECT_EQ(scene->selected_unit(), -1);
    key(Qt::Key_1);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Gruppe 1: 1 Einheiten."));
    EXPECT_EQ(scene->unit_group(), QList<qint64>{2});
    right_click(screen_point(45.0, -30.0));
    // The group has one unit and the text still says 0, whereas the single order above names its
    // unit in the same offline state.
    EXPECT_EQ(scene->last_status(), QStringLiteral("Marschbefehl für 0 Einheiten."));
}

// Own and foreign units around Berlin and Paris, with Germany governed by the player.
struct UnitSelectionTest : UnitOrdersTest {
    // Stays -1 until feed_armies() has looked the province up.
    int berlin = -1;
    // Needs an open scene with provinces. Units 1, 3 and 4 share Berlin's node and 3 is still in
    // training; 5 is French and stands in Paris. That leaves 1 and 4 as the ready units of the
    // player, the pair the tests expect.
    void feed_armies()
    {
        const ProvinceData& p = *scene->provinces();
        berlin = p.nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(52.52, 13.40));
        const int paris = p.nearest_province(QStringLiteral("FRA"), GeoMath::lat_lon_to_vector(48.86, 2.35));
        auto unit = [](int id, const char* country, const char* type, int node, const char* status) {
            return QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("country"), QString::fromLatin1(country)},
                               {QStringLiteral("type"), QString::fromLatin1(type)},
                               {QStringLiteral("name"), QStringLiteral("Einheit %1").arg(id)},
                               {QStringLiteral("node"), node},
                               {QStringLiteral("status"), QString::fromLatin1(status)}};
        };
        const QJsonObject military{
            {QStringLiteral("units"),
             QJsonArray{unit(1, "DEU", "infantry", berlin, "idle"), unit(3, "DEU", "armor", berlin, "training"),
                        unit(4, "DEU", "armor", berlin, "idle"), unit(5, "FRA", "infantry", paris, "idle")}}};
        net->handle_packet(testpeer::frame(QStringLiteral("snapshot"), QJsonObject{{QStringLiteral("military"), military}}));
        // Makes units 1, 3 and 4 the player's own; without it the group tests would have no own
        // units to take.
        state->set_player_country(QStringLiteral("DEU"));
        scene->camera_rig()->focus_on(51.0, 9.0, 1.5);
        // Gives the camera 12 × 0.25 = 3 s of driver time instead of the default 0.15 s. The
        // pixels computed afterwards are only right for a click if the camera has come to rest.
        settle(12, 0.25);
    }
    // Uses the layer's position for the unit, not the province's: several units stand on one node,
    // and a click has to hit one particular symbol.
    QPoint unit_point(qint64 id) const
    {
        UnitLayer* layer = scene->unit_layer();
        // Scaling by SURFACE keeps the direction from the layer's origin and sets the distance, so
        // the projected pixel belongs to that height and not to the raw position.
        const QVector3D world = layer->global_transform().map(layer->positions.value(id) * float(UnitLayer::SURFACE));
        return scene->camera()->unproject_position(world).toPoint();
    }
};

// The clicks build on each other: the group goes from empty to {1, 4}, is dropped by a plain
// click, and is empty again after the Shift click. Reordering them changes what the later checks
// mean.
TEST_F(UnitSelectionTest, ClicksWithCtrlAndShiftBuildTheGroup)
{
    open_scene();
    ASSERT_NE(scene->unit_layer(), nullptr);
    feed_armies();
    // unit_point() reads these positions, so the clicks below mean nothing unless all four units
    // have one.
    ASSERT_EQ(scene->unit_layer()->positions.size(), 4);

    // A foreign unit is not taken: the click selects its country.
    click(unit_point(5), Qt::ControlModifier);
    EXPECT_TRUE(scene->unit_group().isEmpty());
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("FRA"));

    // Ctrl on a unit in training groups the ready units on its node, not itself.
    click(unit_point(3), Qt::ControlModifier);
    EXPECT_EQ(scene->unit_group(), (QList<qint64>{1, 4}));
    EXPECT_EQ(scene->last_status(), QStringLiteral("2 Einheiten ausgewählt – Rechtsklick auf das Ziel verlegt alle."));
    // The scene holds the group and the layer marks its members; both have to agree.
    EXPECT_TRUE(scene->unit_layer()->is_picked(4));

    // A plain click selects one; Shift on it starts the group with it and takes it out again.
    click(unit_point(1));
    EXPECT_EQ(scene->selected_unit(), 1);
    // A plain click replaces the group of two: a single selection and a group do not exist side by
    // side here.
    EXPECT_TRUE(scene->unit_group().isEmpty());
    EXPECT_EQ(scene->unit_layer()->selected(), 1);
    click(unit_point(1), Qt::ShiftModifier);
    EXPECT_TRUE(scene->unit_group().isEmpty());
    EXPECT_EQ(scene->last_status(), QStringLiteral("0 Einheiten ausgewählt – Rechtsklick auf das Ziel verlegt alle."));
}

TEST_F(UnitSelectionTest, ABandTakesTheReadyOwnUnitsAndGroupsOutliveNoUnit)
{
    open_scene();
    feed_armies();
    // The band signal is emitted by hand below, which would work in any mode, so box selection
    // being on is checked separately.
    EXPECT_TRUE(scene->camera_rig()->box_select());
    // The rectangle covers the whole view, so position excludes nothing; ownership drops unit 5
    // and training drops unit 3.
    emit scene->camera_rig()->band_finished(QRectF(QPointF(0, 0), QSizeF(scene->view()->size())));
    EXPECT_EQ(scene->unit_group(), (QList<qint64>{1, 4}));
    EXPECT_EQ(scene->selected_unit(), -1);
    // A 2 × 2 pixel band in the corner holds no unit and leads to a message instead of a silent
    // no-op.
    emit scene->camera_rig()->band_finished(QRectF(0, 0, 2, 2));
    EXPECT_EQ(scene->last_status(), QStringLiteral("Keine eigenen Einheiten im Rahmen."));

    // Sets the group explicitly, so that storing it does not depend on what the empty band left
    // behind.
    scene->set_group({1, 4});
    key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Gruppe 2 gespeichert (2 Einheiten)."));
    // A "units" message with only "removed" takes both members out of the state, while the stored
    // group 2 was made from their ids.
    net->handle_packet(testpeer::frame(QStringLiteral("units"), QJsonObject{{QStringLiteral("removed"), QJsonArray{1, 4}}}));
    // Emptied so that anything found after the key press could only come from the recall.
    scene->set_group({});
    key(Qt::Key_2);
    EXPECT_TRUE(scene->unit_group().isEmpty());
    // Still the text from storing: recalling a group with no living member writes no status of its
    // own.
    EXPECT_EQ(scene->last_status(), QStringLiteral("Gruppe 2 gespeichert (2 Einheiten)."));
}

} // namespace

namespace {

// Building placement in Germany: types, sites, deposits and the detail's resources.
struct PlacementTest : UnitOrdersTest {
    int berlin = -1;
    // These three fields are the input of feed_world(); a change has no effect on the scene until
    // it is called again.
    QJsonArray sites;
    QJsonArray deposits;
    double coal_production = 5.0;

    // Leaves the world data to each test, which must call feed_world() before checking a spot. A
    // fatal failure here keeps GoogleTest from running the test body.
    void SetUp() override
    {
        open_scene();
        ASSERT_NE(scene->provinces(), nullptr);
        berlin = scene->provinces()->nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(52.52, 13.40));
        state->set_player_country(QStringLiteral("DEU"));
    }
    // Sends the snapshot, the war state and the economy on each call. The default empty war object
    // matters: it lifts an occupation sent by an earlier call, so the next rule can be reached.
    void feed_world(const QJsonObject& war = {})
    {
        // An empty good marks a type that depends on no deposit; of the three types only coal_mine
        // names one.
        auto type = [](const char* key, bool coastal, const char* good) {
            return QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)},
                               {QStringLiteral("name"), QString::fromLatin1(key).toUpper()},
                               {QStringLiteral("coastal"), coastal},
                               {QStringLiteral("good"), QString::fromLatin1(good)}};
        };
        net->handle_packet(testpeer::frame(
            QStringLiteral("snapshot"),
            QJsonObject{{QStringLiteral("strategic"),
                         QJsonObject{{QStringLiteral("building_types"),
                                      QJsonArray{type("factory", false, ""), type("shipyard", true, ""),
                                                 type("coal_mine", false, "coal")}},
                                     {QStringLiteral("buildings"), sites},
                                     {QStringLiteral("deposits"), deposits}}}}));
        net->handle_packet(testpeer::frame(QStringLiteral("war"), war));
        net->handle_packet(testpeer::frame(
            QStringLiteral("country_economy"),
            QJsonObject{{QStringLiteral("code"), QStringLiteral("DEU")},
                        {QStringLiteral("resources"),
                         QJsonObject{{QStringLiteral("coal"), QJsonObject{{QStringLiteral("production"), coal_production}}}}}}));
    }
    // days_left separates the two kinds of site: 0 is a finished building, more than 0 is still
    // under construction.
    QJsonObject site(const char* type, int node, int days_left) const
    {
        return QJsonObject{{QStringLiteral("country"), QStringLiteral("DEU")}, {QStringLiteral("type"), QString::fromLatin1(type)},
                           {QStringLiteral("node"), node}, {QStringLiteral("days_left"), days_left}};
    }
    // placement_check() takes only coordinates and gets the type from the build panel, so placing
    // has to begin first. Placing mode is left on afterwards.
    UnitOrders::SpotCheck check(const char* type, double lat = 52.52, double lon = 13.40)
    {
        scene->build_panel()->begin_placing(QString::fromLatin1(type));
        return scene->orders()->placement_check(lat, lon);
    }
};

} // namespace

// Each block clears the obstacle of the one before and sets up the next: foreign land, occupation,
// the same building already there, the limit on sites, then the deposits. The fields keep their
// values between blocks, so the order counts.
TEST_F(PlacementTest, TheSpotCheckNamesTheFirstRuleThatFails)
{
    feed_world();
    EXPECT_EQ(check("factory", 48.86, 2.35).error, QStringLiteral("Nur im eigenen Land"));
    // On foreign land there is no province to offer, unlike the occupied case below, where the
    // node is still reported along with the error.
    EXPECT_EQ(check("factory", 48.86, 2.35).node, -1);
    const UnitOrders::SpotCheck fine = check("factory");
    EXPECT_EQ(fine.error, QString());
    EXPECT_EQ(fine.node, berlin);
    // A coastal type takes the nearest coastal province, far from Berlin.
    const UnitOrders::SpotCheck port = check("shipyard");
    EXPECT_EQ(port.error, QString());
    EXPECT_NE(port.node, berlin);
    EXPECT_TRUE(scene->provinces()->coastal()[size_t(port.node)]);

    // Occupation is keyed by the province index as text, since JSON object keys are strings, with
    // the occupier's code as value.
    feed_world(QJsonObject{{QStringLiteral("occupied"), QJsonObject{{QString::number(berlin), QStringLiteral("POL")}}}});
    EXPECT_EQ(check("factory").error, QStringLiteral("Provinz ist besetzt"));
    EXPECT_EQ(check("factory").node, berlin);

    // Finished, and still in the way of a second factory in the same province, although it would
    // not count towards the site limit.
    sites = {site("factory", berlin, 0)};
    feed_world();
    EXPECT_EQ(check("factory").error, QStringLiteral("Steht in dieser Provinz schon"));
    // Eight sites under construction elsewhere refuse a ninth; a finished building does not count.
    sites = {};
    for (int i = 0; i < 8; ++i)
        sites.append(site("farm", i, 30));
    // Eight unfinished farms fill the limit. The type differs from the coal mine being checked, so
    // the rule on duplicates cannot answer first.
    feed_world();
    EXPECT_EQ(check("coal_mine").error, QStringLiteral("Höchstens 8 Baustellen gleichzeitig"));
    // Finishing the last one leaves seven under construction, so one more is allowed.
    sites[7] = site("farm", 7, 0);
    feed_world();
    EXPECT_EQ(check("coal_mine").error, QString()) << "no deposits listed: anywhere with a production";

    // With no deposits listed, production decides alone: 5.0 was accepted above, 0.0 means the
    // country has no coal.
    coal_production = 0.0;
    feed_world();
    EXPECT_EQ(check("coal_mine").error, QStringLiteral("Kein Vorkommen in deinem Land"));
    coal_production = 5.0;
    auto deposit = [](double lat, double lon, double radius_km) {
        return QJsonObject{{QStringLiteral("good"), QStringLiteral("coal")}, {QStringLiteral("country"), QStringLiteral("DEU")},
                           {QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}, {QStringLiteral("radius_km"), radius_km}};
    };
    deposits = {deposit(51.5, 7.2, 100.0)}; // the Ruhr, about 420 km from Berlin
    feed_world();
    EXPECT_EQ(check("coal_mine").error, QStringLiteral("Außerhalb der Förderregionen"));
    // One matching deposit is enough. The second centre is about 120 km from Berlin, more than its
    // 50 km radius, and must still be accepted, so the rule reaches further than the bare radius;
    // a strict radius test would fail here.
    deposits = {deposit(51.5, 7.2, 100.0), deposit(51.5, 14.0, 50.0)}; // Lusatia, within reach
    feed_world();
    EXPECT_EQ(check("coal_mine").error, QString());
}

// Drives placement with real clicks, so the route from the view to the spot check is covered too.
// Only the mode is checked, not a new building, because no server answers.
TEST_F(PlacementTest, ShiftKeepsPlacingAndAPlainClickEndsIt)
{
    feed_world();
    // Brings France and Germany into view and lets the camera settle, as the three clicks are
    // aimed by projected pixels.
    scene->camera_rig()->focus_on(52.0, 12.0, 1.5);
    settle(12, 0.25);
    scene->build_panel()->begin_placing(QStringLiteral("factory"));
    EXPECT_EQ(scene->last_status(), QStringLiteral("Klick auf das eigene Land setzt das Bauwerk."));
    click(screen_point(48.86, 2.35)); // France: refused, still placing
    EXPECT_EQ(scene->last_status(), QStringLiteral("Nur im eigenen Land"));
    EXPECT_TRUE(scene->build_panel()->is_placing());
    click(screen_point(52.52, 13.40), Qt::ShiftModifier);
    EXPECT_TRUE(scene->build_panel()->is_placing());
    // A different spot from the Shift click; accepted without Shift, it ends placing, whereas the
    // refused click in France did not.
    click(screen_point(51.0, 10.0));
    EXPECT_FALSE(scene->build_panel()->is_placing());
}

TEST_F(UnitOrdersTest, WhileAimingARightClickOnLandPicksTheTarget)
{
    open_scene();
    ASSERT_NE(scene->provinces(), nullptr);
    feed_units();
    state->set_player_country(QStringLiteral("DEU"));
    // The launch site with its missiles comes in this message, the country's warheads in the
    // economy message after it; the panel is opened once both are in.
    net->handle_packet(testpeer::frame(
        QStringLiteral("strategic"),
        QJsonObject{{QStringLiteral("sites"), QJsonArray{QJsonObject{{QStringLiteral("id"), 4},
                                                                     {QStringLiteral("country"), QStringLiteral("DEU")},
                                                                     {QStringLiteral("name"), QStringLiteral("Büchel")},
                                                                     {QStringLiteral("missiles"), 2}}}}}));
    net->handle_packet(testpeer::frame(
        QStringLiteral("country_economy"),
        QJsonObject{{QStringLiteral("code"), QStringLiteral("DEU")},
                    {QStringLiteral("strategic"), QJsonObject{{QStringLiteral("warheads"), 3}}}}));
    scene->on_panel_requested(QStringLiteral("strategic"));
    StrategicPanel* panel = scene->strategic_panel();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->site_buttons().size(), 1);
    // QPushButton::click() fires the button without a pointer, so it does not matter where the
    // panel lies. It starts the aiming.
    panel->site_buttons()[0]->click();
    EXPECT_EQ(scene->last_status(), QStringLiteral("Ziel wählen: Rechtsklick auf eine Provinz des Kriegsgegners."));

    // The sea sets no target; land takes the clicked country's nearest province, not a unit order.
    emit scene->military_panel()->unit_selected(1);
    // Calls the handler with coordinates, which makes the test independent of the camera and of
    // panels lying over the globe.
    scene->orders()->on_surface_right_clicked(45.0, -30.0);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Das Ziel muss an Land liegen."));
    // -1 stands for no target, and the launch button stays disabled with it.
    EXPECT_EQ(panel->aim_target(), -1);
    EXPECT_FALSE(panel->launch_button()->isEnabled());
    scene->orders()->on_surface_right_clicked(48.86, 2.35);
    EXPECT_EQ(panel->aim_target(),
              scene->provinces()->nearest_province(QStringLiteral("FRA"), GeoMath::lat_lon_to_vector(48.86, 2.35)));
    EXPECT_TRUE(panel->launch_button()->isEnabled());
    // The selected division got no order from the same click.
    EXPECT_FALSE(scene->last_status().startsWith(QStringLiteral("Marschbefehl")));

    // Escape ends aiming before anything else it does: the unit stays selected, no game menu opens.
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->is_aiming());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(scene->game_menu()->isVisible());
    EXPECT_EQ(scene->selected_unit(), 1);
    // Escape left the panel open, so aiming can be started again for the second way of ending it.
    panel->site_buttons()[0]->click();
    ASSERT_TRUE(panel->is_aiming());

    // The window's close button ends aiming; right clicks are orders again.
    QPushButton* close = nullptr;
    // The button is found by its German tooltip, so changing that text breaks the lookup.
    // isVisibleTo() skips buttons hidden within the panel; if several match, the last one is used.
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->isVisibleTo(panel) && b->toolTip() == QStringLiteral("Schließen"))
            close = b;
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(panel->is_aiming());
    EXPECT_FALSE(panel->isVisible());
    // The same call that set the target above now gives an order, which also shows that unit 1
    // stayed selected throughout.
    scene->orders()->on_surface_right_clicked(48.86, 2.35);
    EXPECT_TRUE(scene->last_status().startsWith(QStringLiteral("Marschbefehl: 1. Division → ")));
}
