// March orders by right click, in the game scene with the real province graph.
#include "SceneFixture.h"

#include "../../net/tests/TestPeer.h"
#include "ProvinceData.h"
#include "UnitOrders.h"

#include <QJsonArray>

namespace {

struct UnitOrdersTest : SceneFixture {
    void right_click(const QPoint& at)
    {
        QTest::mouseClick(scene->windowHandle(), Qt::RightButton, {}, scene->view()->mapTo(scene.get(), at));
        QApplication::processEvents();
    }
    // Two units of Germany: an infantry division in Berlin and a frigate in Kiel.
    void feed_units()
    {
        const ProvinceData& p = *scene->provinces();
        const int berlin = p.nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(52.52, 13.40));
        const int kiel = p.nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(54.32, 10.13), true);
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
        net->handle_packet(testpeer::frame(QStringLiteral("snapshot"), QJsonObject{{QStringLiteral("military"), military}}));
        ASSERT_EQ(state->units().size(), 2);
    }
};

TEST_F(UnitOrdersTest, RightClickTargetsByTheUnitsDomain)
{
    open_scene();
    ASSERT_NE(scene->provinces(), nullptr);
    feed_units();
    const ProvinceData& p = *scene->provinces();

    emit scene->military_panel()->unit_selected(1);
    EXPECT_EQ(scene->last_status(),
              QStringLiteral("1. Division ausgewählt – Rechtsklick auf das Ziel gibt den Marschbefehl (Esc: abwählen)."));
    right_click(screen_point(48.86, 2.35)); // Paris
    const QJsonObject division = state->units().value(1);
    const int paris = UnitOrders(*scene).move_target(division, 48.86, 2.35, false);
    ASSERT_GE(paris, 0);
    EXPECT_FALSE(p.is_sea(paris));
    EXPECT_TRUE(scene->last_status().startsWith(QStringLiteral("Marschbefehl: 1. Division → ")))
        << scene->last_status().toStdString();
    right_click(screen_point(45.0, -30.0)); // the Atlantic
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
    const GeoMath::LatLon at = GeoMath::vector_to_lat_lon(p.positions()[size_t(coastal)]);
    EXPECT_EQ(UnitOrders(*scene).move_target(frigate, at.lat, at.lon, false), coastal);

    // A group order counts only what was sent: offline nothing leaves.
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Gruppe 1 gespeichert (1 Einheiten)."));
    key(Qt::Key_Escape);
    EXPECT_EQ(scene->selected_unit(), -1);
    key(Qt::Key_1);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Gruppe 1: 1 Einheiten."));
    EXPECT_EQ(scene->unit_group(), QList<qint64>{2});
    right_click(screen_point(45.0, -30.0));
    EXPECT_EQ(scene->last_status(), QStringLiteral("Marschbefehl für 0 Einheiten."));
}

} // namespace
