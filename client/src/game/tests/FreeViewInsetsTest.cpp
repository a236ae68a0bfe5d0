// The free part of the view: the margins that rectangles cover, and in a
// real game scene the HUD's bars and the open panels fed to the camera rig,
// so that a focused country lands in the middle of what stays visible.
#include "SceneFixture.h"

#include "CountryPanel.h"
#include "FreeViewInsets.h"
#include "GameHud.h"
#include "IntelPanel.h"
#include "MapInteraction.h"
#include "PanelCoordinator.h"

#include <QJsonArray>

namespace {

struct FreeViewInsetsTest : SceneFixture {
    QPointF label_of(const char* code) const
    {
        const QJsonArray label = scene->country_map()->get_country(index_of(code)).value("label").toArray();
        return QPointF(label.at(0).toDouble(), label.at(1).toDouble());
    }
    double off_centre_px(const QPointF& lat_lon) const { return off_free_centre_px(lat_lon.x(), lat_lon.y()); }
};

} // namespace

TEST(FreeViewInsetsRules, MarginsOfTheCoveringRectangles)
{
    const QSize area(1000, 600);
    struct Case {
        const char* what;
        QList<QRect> top, bottom, sides;
        QMarginsF expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, QMarginsF()},
        {"top bar sections of different heights", {QRect(8, 5, 200, 52), QRect(300, 5, 300, 40)}, {}, {},
         QMarginsF(0, 57, 0, 0)},
        {"the dock", {}, {QRect(300, 508, 400, 84)}, {}, QMarginsF(0, 0, 0, 92)},
        {"a panel on the right", {}, {}, {QRect(514, 86, 470, 400)}, QMarginsF(0, 0, 486, 0)},
        {"a panel on the left", {}, {}, {QRect(8, 70, 380, 500)}, QMarginsF(388, 0, 0, 0)},
        {"a panel on each side", {}, {}, {QRect(8, 70, 300, 500), QRect(700, 86, 290, 400)}, QMarginsF(308, 0, 300, 0)},
        {"a panel partly outside the view", {}, {}, {QRect(800, 86, 470, 400)}, QMarginsF(0, 0, 200, 0)},
        {"a widget beyond the view", {QRect(0, -80, 100, 50)}, {QRect(0, 700, 100, 50)}, {QRect(1200, 0, 50, 50)},
         QMarginsF()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeViewInsets::covered(area, c.top, c.bottom, c.sides), c.expected) << c.what;
}

TEST_F(FreeViewInsetsTest, TheHudAndTheOpenPanelsSetTheFreeView)
{
    open_scene();
    GlobeCamera* rig = scene->camera_rig();
    GameHud* hud = scene->game_hud();
    int bar_bottom = 0;
    for (QWidget* bar : hud->sections())
        bar_bottom = std::max(bar_bottom, bar->geometry().bottom() + 1);
    EXPECT_EQ(rig->free_view_insets(), QMarginsF(0, bar_bottom, 0, 720 - hud->dock()->y()));

    // A window's height changes the dock's place.
    scene->resize(1280, 800);
    settle();
    EXPECT_EQ(rig->free_view_insets().bottom(), 800 - hud->dock()->y());
    scene->resize(1280, 720);
    settle();

    // Focusing France shows its card on the left: France goes to the middle of the rest.
    scene->map()->focus_country_code(QStringLiteral("FRA"));
    ASSERT_TRUE(scene->country_panel()->isVisible());
    EXPECT_EQ(rig->free_view_insets().left(), scene->country_panel()->geometry().right() + 1);
    settle(10, 0.5);
    EXPECT_LT(off_centre_px(label_of("FRA")), 2.0);
    if (qEnvironmentVariableIsSet("FOCUS_SHOT"))
        scene->grab().save(qEnvironmentVariable("FOCUS_SHOT"));

    // The intel panel opens on the right (the card steps back): France moves into the new middle.
    state->set_player_country(QStringLiteral("DEU"));
    scene->map()->focus_country_code(QStringLiteral("FRA"));
    scene->on_panel_requested(QStringLiteral("intel"));
    ASSERT_TRUE(scene->intel_panel()->isVisible());
    EXPECT_EQ(rig->free_view_insets().right(), 1280 - scene->intel_panel()->x());
    settle(10, 0.5);
    EXPECT_LT(off_centre_px(label_of("FRA")), 2.0);
    const QPointF with_panel = free_view_centre();

    // Closed again: the margin is gone. The camera stays, as the player has clicked the globe meanwhile.
    const QPoint middle = screen_point(label_of("FRA").x(), label_of("FRA").y());
    QTest::mousePress(scene->windowHandle(), Qt::LeftButton, {}, scene->view()->mapTo(scene.get(), middle));
    QTest::mouseRelease(scene->windowHandle(), Qt::LeftButton, {}, scene->view()->mapTo(scene.get(), middle));
    const double yaw = rig->target_yaw();
    scene->intel_panel()->hide();
    EXPECT_EQ(rig->free_view_insets().right(), 0.0);
    EXPECT_NE(free_view_centre(), with_panel);
    EXPECT_EQ(rig->target_yaw(), yaw);
}
