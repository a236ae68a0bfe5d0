// Panel coordination in a real game scene: offline for the rules and checks,
// against a real local veltriond for the pauses it sends.
#include "SceneFixture.h"

#include "../../net/tests/TestPeer.h"

#include "AdvisorPanel.h"
#include "DebugHud.h"
#include "IntelPanel.h"
#include "LocalServer.h"
#include "MapInteraction.h"
#include "MapModes.h"
#include "OffersPanel.h"
#include "PanelCoordinator.h"
#include "ProvinceData.h"
#include "StrategicPanel.h"
#include "UiLayer.h"
#include "UiTheme.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

namespace {

struct PanelCoordinatorTest : SceneFixture {
    // Dereferences the scene's coordinator, so open_scene() has to come first in each test.
    PanelCoordinator& panels() { return *scene->panels(); }
};

} // namespace

TEST_F(PanelCoordinatorTest, AtMostOneSidePanelIsOpenAndTheDockFollows)
{
    open_scene();
    const PanelCoordinator::Panels& p = panels().panels();
    const QList<QWidget*> side = panels().side_panels();
    ASSERT_EQ(side.size(), 8);
    for (QWidget* w : side)
        ASSERT_NE(w, nullptr);

    // Budget open: it is the active entry, the debug HUD steps back.
    side[0]->show();
    // The test shows the panel itself and then calls the visibility hook by hand. The hook reads
    // which panel is open now, and from that sets the dock entry, the HUD and the compact state of
    // the debug display.
    panels().on_side_panel_visibility(side[0]);
    EXPECT_EQ(panels().active_dock_key(), QStringLiteral("budget"));
    EXPECT_EQ(scene->game_hud()->active(), QStringLiteral("budget"));
    EXPECT_TRUE(scene->debug_hud()->is_compact());

    // Diplomacy opened over it hides the budget.
    side[1]->show();
    // Two panels are visible for a moment here. The one passed to the hook stays and the older one
    // is hidden.
    panels().on_side_panel_visibility(side[1]);
    EXPECT_TRUE(side[0]->isHidden());
    EXPECT_EQ(panels().active_dock_key(), QStringLiteral("diplomacy"));

    // Every side panel has its dock key, in the table's order.
    for (int i = 0; i < side.size(); ++i) {
        // Starts with the budget while diplomacy is still open, so switching backwards is covered
        // too. The keys are matched by index, which means a panel added to side_panels() needs its
        // key at the same place in SIDE_PANEL_KEYS.
        side[i]->show();
        panels().on_side_panel_visibility(side[i]);
        EXPECT_EQ(panels().active_dock_key(), PanelCoordinator::SIDE_PANEL_KEYS[i]);
    }
    EXPECT_EQ(std::count_if(side.begin(), side.end(), [](QWidget* w) { return w->isVisible(); }), 1);

    // "world" closes them all; the dock shows "world" again.
    panels().on_panel_requested(QStringLiteral("world"));
    // The policy panel is already hidden at this point. The hook must cope with a hidden panel and
    // fall back to "world" when none is open.
    panels().on_side_panel_visibility(p.policy);
    EXPECT_EQ(panels().active_dock_key(), QStringLiteral("world"));
    EXPECT_FALSE(scene->debug_hud()->is_compact());
    for (QWidget* w : side)
        EXPECT_TRUE(w->isHidden());
}

TEST_F(PanelCoordinatorTest, RequestsCheckFirstThenSayAMissingPanelIsNotAvailable)
{
    open_scene();
    const QString choose = PanelCoordinator::CHOOSE_FIRST;
    // Expected status text per key, before and after a country is governed. A "-" means that the
    // request wrote nothing, because the loops put that text there beforehand. Diplomacy gives the
    // same answer in both columns: its check for a server connection comes before the one for a
    // country.
    const struct {
        const char* key;
        QString without_country;
        QString governing;
    } rows[] = {
        {"government", choose, "-"},    {"research", choose, "-"}, {"space", choose, "-"},
        {"strategic", choose, "-"},  {"intel", choose, "-"},    {"trade", choose, "-"},
        {"military", choose, QStringLiteral("-")}, {"build", choose, QStringLiteral("-")},
        {"diplomacy", QStringLiteral("Keine Serververbindung."), QStringLiteral("Keine Serververbindung.")},
    };
    for (const auto& row : rows) {
        scene->status(QStringLiteral("-"));
        panels().on_panel_requested(QString::fromLatin1(row.key));
        EXPECT_EQ(scene->last_status(), row.without_country) << row.key;
    }
    // Same keys, now with a country. The requests that asked for a choice before must stay silent,
    // while diplomacy still lacks its connection.
    state->set_player_country(QStringLiteral("DEU"));
    for (const auto& row : rows) {
        scene->status(QStringLiteral("-"));
        panels().on_panel_requested(QString::fromLatin1(row.key));
        EXPECT_EQ(scene->last_status(), row.governing) << row.key;
    }
    // The account window and the game menu exist: they open.
    panels().on_panel_requested(QStringLiteral("account"));
    EXPECT_TRUE(scene->login_panel()->isVisible());
    panels().on_panel_requested(QStringLiteral("menu"));
    EXPECT_TRUE(scene->game_menu()->isVisible());
    // Unknown keys do nothing.
    scene->status(QStringLiteral("-"));
    panels().on_panel_requested(QStringLiteral("nonsense"));
    EXPECT_EQ(scene->last_status(), QStringLiteral("-"));
}

TEST_F(PanelCoordinatorTest, BudgetFliesToThePlayersCountryBeforeItsChecks)
{
    open_scene();
    state->set_player_country(QStringLiteral("DEU"));
    // Selects a foreign country first, so that the later change to DEU can only come from the
    // budget request. The request itself fails for want of a server, yet the selection has moved
    // by then, which shows the order of the two steps.
    scene->map()->focus_country_code(QStringLiteral("FRA"));
    ASSERT_EQ(scene->map()->selected_code(), QStringLiteral("FRA"));
    panels().on_panel_requested(QStringLiteral("budget"));
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    EXPECT_EQ(scene->last_status(), QStringLiteral("Keine Serververbindung."));

    // Intel opens on the selected country without moving the camera.
    scene->map()->focus_country_code(QStringLiteral("FRA"));
    panels().on_panel_requested(QStringLiteral("intel"));
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("FRA"));
}

TEST_F(PanelCoordinatorTest, TheIntelPanelFollowsTheSelectionAndItsReportsMoveTheCamera)
{
    open_scene();
    state->set_player_country(QStringLiteral("DEU"));
    scene->map()->focus_country_code(QStringLiteral("FRA"));
    panels().on_panel_requested(QStringLiteral("intel"));
    IntelPanel* intel = scene->intel_panel();
    ASSERT_TRUE(intel->isVisible());
    EXPECT_TRUE(panels().tutorial_check(QStringLiteral("intel")));
    // Two countries are involved: the title names the player's own, the start text the selected
    // one as target.
    EXPECT_EQ(intel->title()->text(), QStringLiteral("Geheimdienst – Deutschland"));
    EXPECT_EQ(intel->start_text(), QStringLiteral("Agentennetz in Frankreich aufbauen"));
    // The window's own close button replaced the panel's.
    for (const QPushButton* b : intel->findChildren<QPushButton*>())
        EXPECT_TRUE(b->text() != QStringLiteral("Schließen") || b->isHidden());

    // New selections are handed on while it is open; the sea leaves no target.
    scene->map()->select_country(index_of("POL"));
    EXPECT_EQ(intel->target(), QStringLiteral("POL"));
    // Index 0 is the sea. The target must become empty and not keep POL, or an order could still
    // go to a country that is no longer selected.
    scene->map()->select_country(0);
    EXPECT_EQ(intel->target(), QString());

    // A report about a province moves the camera there.
    const ProvinceData* provinces = scene->provinces();
    ASSERT_NE(provinces, nullptr);
    // A node from the middle of the list is a valid index whatever the number of provinces, so the
    // test does not depend on the province data keeping its size.
    const int node = provinces->size() / 2;
    net->handle_packet(testpeer::frame(QStringLiteral("alert"), QJsonObject{{QStringLiteral("day"), 12},
                                                                            {QStringLiteral("text"), QStringLiteral("Lagebericht")},
                                                                            {QStringLiteral("node"), node}}));
    ASSERT_EQ(intel->report_buttons().size(), 1);
    intel->report_buttons()[0]->click();
    // The click only starts the camera's flight; the position can be measured once it has had time
    // to arrive.
    settle(10, 0.5);
    const GeoMath::LatLon place = GeoMath::vector_to_lat_lon(provinces->positions()[size_t(node)]);
    // Measured against the centre of the free part of the map, not of the whole window, with a
    // tolerance of two pixels.
    EXPECT_LT(off_free_centre_px(place.lat, place.lon), 2.0);
}

TEST_F(PanelCoordinatorTest, ResearchAndSpaceOpenTheStrategicPanelOnTheirTabs)
{
    open_scene();
    state->set_player_country(QStringLiteral("DEU"));
    StrategicPanel* strategic = scene->strategic_panel();
    // Both keys lead to the same widget and differ only in the tab, 1 for space and 0 for
    // research. The dock key can therefore not be derived from the open widget alone, and the
    // second request has to switch tabs on a panel that is already open.
    panels().on_panel_requested(QStringLiteral("space"));
    ASSERT_TRUE(strategic->isVisible());
    EXPECT_EQ(strategic->tabs()->currentIndex(), 1);
    EXPECT_EQ(panels().active_dock_key(), QStringLiteral("space"));
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    panels().on_panel_requested(QStringLiteral("research"));
    EXPECT_EQ(strategic->tabs()->currentIndex(), 0);
    EXPECT_EQ(panels().active_dock_key(), QStringLiteral("research"));
}

// The bottom right corner is shared by the minimap, the dock and the right side windows.
TEST_F(PanelCoordinatorTest, MinimapDockAndRightSideWindowsDoNotOverlap)
{
    open_scene();
    state->set_player_country(QStringLiteral("DEU"));
    const Minimap* minimap = scene->minimap();
    const QWidget* dock = scene->game_hud()->dock();
    ASSERT_TRUE(minimap->isVisible());
    // Where even the shrunk lists leave the window taller than the room above the minimap, it stands over it.
    const struct {
        QSize size;
        bool room_above_minimap;
    } screens[] = {{{1366, 768}, false}, {{1600, 900}, true}, {{1920, 1080}, true}, {{2560, 1440}, true}};
    for (const auto& [size, room_above_minimap] : screens) {
        scene->resize(size);
        settle(1);
        EXPECT_FALSE(minimap->geometry().intersects(dock->geometry())) << size.width() << "x" << size.height();
        // QRect::right() is the last column inside the rectangle, not the one after it, hence the
        // extra 1: at a width of 1600 the last column of the scene is 1599, and the margin is
        // taken off from there.
        EXPECT_EQ(minimap->geometry().right(), size.width() - 1 - Minimap::MARGIN);
        for (const char* key : {"military", "strategic", "build"}) {
            panels().on_panel_requested(QString::fromLatin1(key));
            // Starts with the military window so that the pointer is valid even if no side panel
            // is visible; the assertion below then fails with the key instead of crashing.
            const QWidget* open = scene->panels()->panels().military;
            for (QWidget* w : panels().side_panels())
                if (w->isVisible())
                    open = w;
            ASSERT_TRUE(open->isVisible()) << key;
            // At 1366x768 no room is promised, so an overlap is accepted there, but then the
            // window must come later in the parent's child list than the minimap. Qt paints
            // siblings in that order, the later ones on top. At the three larger sizes any overlap
            // is a failure.
            const bool fits = room_above_minimap || (open == scene->strategic_panel() && size.width() >= 1600);
            if (fits || !open->geometry().intersects(minimap->geometry()))
                EXPECT_FALSE(open->geometry().intersects(minimap->geometry()))
                    << key << " at " << size.width() << "x" << size.height();
            else
                EXPECT_GT(open->parent()->children().indexOf(open), open->parent()->children().indexOf(minimap))
                    << key << " is drawn over the minimap";
            EXPECT_GE(open->height(), 360) << key;
            // The window's rows fit it, one under the other, none squeezed into the next.
            open->layout()->activate();
            // First free y under the rows seen so far. QRect::bottom() is the last line inside, so
            // a row at y 10 with height 20 ends at 29 and the next may start at 30.
            int below = 0;
            for (int i = 0; i < open->layout()->count(); ++i) {
                const QWidget* row = open->layout()->itemAt(i)->widget();
                // Spacers and nested layouts have no widget. isVisibleTo() asks whether the row
                // would show within its window, so rows hidden on purpose are left out.
                if (!row || !row->isVisibleTo(open))
                    continue;
                EXPECT_GE(row->y(), below) << key << " row " << i << " at " << size.width() << "x" << size.height();
                EXPECT_GE(row->height(), row->minimumSizeHint().height()) << key << " row " << i;
                below = row->geometry().bottom() + 1;
            }
            // After the loop this is the end of the last row, which must still lie inside the
            // window.
            EXPECT_LE(below, open->height()) << key;
        }
    }
}

TEST_F(PanelCoordinatorTest, ALongCountryNameWrapsInTheSideWindowTitles)
{
    open_scene();
    // Chosen for its long German name, which has to wrap in the narrow title.
    state->set_player_country(QStringLiteral("CAF"));
    const PanelCoordinator::Panels& p = panels().panels();
    const struct {
        const char* key;
        QWidget* window;
        QLabel* title;
    } rows[] = {{"military", p.military, p.military->title()},
                {"strategic", p.strategic, p.strategic->title()},
                {"build", p.build, p.build->title()}};
    for (const auto& row : rows) {
        panels().on_panel_requested(QString::fromLatin1(row.key));
        ASSERT_TRUE(row.window->isVisible()) << row.key;
        row.window->layout()->activate();
        EXPECT_TRUE(row.title->text().endsWith(QStringLiteral("Zentralafrikanische Republik"))) << row.key;
        // Works out the room the text needs when wrapped at the label's present width. The 1000 is
        // just a height large enough not to limit the result.
        const QRect needed = row.title->fontMetrics().boundingRect(QRect(0, 0, row.title->width(), 1000),
                                                                   Qt::TextWordWrap, row.title->text());
        EXPECT_LE(needed.height(), row.title->height()) << row.key << ": the title is cut";
        // Wrapping breaks between words only, so a single long word can still be wider than the
        // label.
        EXPECT_LE(needed.width(), row.title->width()) << row.key;
    }
}

TEST_F(PanelCoordinatorTest, NamesFallBackToTheCode)
{
    open_scene();
    // An unknown code comes back unchanged and an empty one stays empty, so callers can print the
    // result without a check of their own.
    const auto names = panels().name_lookup();
    EXPECT_EQ(names(QStringLiteral("DEU")), QStringLiteral("Deutschland"));
    EXPECT_EQ(names(QStringLiteral("QQQ")), QStringLiteral("QQQ"));
    EXPECT_EQ(names(QString()), QString());
    // The loaded country map also fills the flag table, so the HUD shows the player's flag.
    EXPECT_EQ(UiTheme::flag_codes().value(QStringLiteral("DEU")).toUpper(), QStringLiteral("DE"));
    state->set_player_country(QStringLiteral("DEU"));
    EXPECT_TRUE(scene->game_hud()->has_flag());
    EXPECT_EQ(scene->game_hud()->country_text(), QStringLiteral("Deutschland"));
}

TEST_F(PanelCoordinatorTest, TutorialSteps)
{
    open_scene();
    // The camera step remembers the first view and wants a quarter radius of movement.
    EXPECT_FALSE(panels().tutorial_check(QStringLiteral("camera")));
    // The first call only stores the view to compare with. The second has one to compare with and
    // must still fail, because the camera has not moved since.
    EXPECT_FALSE(panels().tutorial_check(QStringLiteral("camera")));
    scene->camera_rig()->focus_on(-30.0, 140.0, 2.5);
    settle(6, 1.0);
    EXPECT_TRUE(panels().tutorial_check(QStringLiteral("camera")));

    // This step looks at the current map mode, so it must be open before the switch and done right
    // after it.
    EXPECT_FALSE(panels().tutorial_check(QStringLiteral("resources")));
    scene->map()->set_map_mode(MapModes::RESOURCES);
    EXPECT_TRUE(panels().tutorial_check(QStringLiteral("resources")));

    // Without a player country or units, and for unknown keys, nothing is done.
    for (const char* key : {"research", "built", "trade", "budget", "recruited", "moved", "group", "intel", "x"})
        EXPECT_FALSE(panels().tutorial_check(QString::fromLatin1(key))) << key;
}

namespace {

// Upper limit for a single wait, in milliseconds. A wait ends as soon as its condition holds, so a
// high value costs time only when something fails.
constexpr int kTimeoutMs = 20000;

// A single-player world of a real local server.
struct PanelCoordinatorServerTest : SceneFixture {
    std::unique_ptr<LocalServer> server;

    void SetUp() override
    {
        // Skipping leaves SetUp before the server object exists. TearDown still runs after a skip
        // and therefore checks the pointer.
        if (!QFileInfo::exists(testsupport::veltriond_path()))
            GTEST_SKIP() << "veltriond is not built";
        AppPaths::set_server_executable(testsupport::veltriond_path());
        server = std::make_unique<LocalServer>(net.get(), state.get());
        server->set_port(testsupport::free_port());
    }
    void TearDown() override
    {
        if (server && server->is_running()) {
            bool stopped = false;
            // Stopping is asynchronous and its callback writes to a local variable, so the wait
            // keeps that variable alive until the answer is in. The server object goes next, while
            // the net and state it points to still exist, and the frame driver is stopped only
            // after that.
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
        }
        server.reset();
        driver.stop();
        AppPaths::set_server_executable(QString());
    }
    void start_world(const QStringList& args)
    {
        // Set before the scene opens, so that the arguments are in place while it is being built.
        CommandLine::set_global(CommandLine(args));
        open_scene();
        // The offline tests step frames by hand. A real server answers in its own time, so here
        // the driver has to run by itself.
        driver.set_manual(false);
        driver.start(60.0);
        bool done = false;
        QString error;
        server->start(QStringLiteral("Spiel 2026-04-01 10-00-00"), [&](const QString& e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(testsupport::wait_until([&] { return done; }, kTimeoutMs));
        ASSERT_EQ(error, QString());
        // The callback reports only that the start is over, and an empty error that it succeeded.
        // The tests need a world to work on, so this also waits for the connection and the first
        // economy table.
        ASSERT_TRUE(testsupport::wait_until([&] { return net->is_online() && !state->economy().isEmpty(); }, kTimeoutMs));
    }
};

} // namespace

TEST_F(PanelCoordinatorServerTest, SevereAlertsPauseASinglePlayerGameWhenAutoPauseIsOn)
{
    start_world({QStringLiteral("--play=DEU")});
    // The country named on the command line is not set at once, so the test waits for it before
    // going on.
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("DEU"); }, kTimeoutMs));
    if (state->paused()) {
        // Passes the current time scale along, so only the pause is lifted and the speed stays as
        // it was.
        scene->map()->request_clock(state->time_scale(), false);
        ASSERT_TRUE(testsupport::wait_until([&] { return !state->paused(); }, kTimeoutMs));
    }
    // A mild alert, and a severe one of a kind that does not pause: only their toasts.
    GameSettings::values().insert(QStringLiteral("auto_pause"), true);
    emit state->alert_received(QJsonObject{{"text", "Truppen an der Grenze"}, {"kind", "border"}});
    EXPECT_EQ(scene->game_hud()->toast_text(), QStringLiteral("Truppen an der Grenze"));
    emit state->alert_received(QJsonObject{{"text", "Wahl"}, {"kind", "election"}, {"severity", 3}});
    // The condition never holds, so this simply lets events run for 600 ms. An unwanted pause
    // would have to travel to the server and back, and checking at once would miss it.
    testsupport::wait_until([] { return false; }, 600);
    EXPECT_FALSE(state->paused());

    // Setting off: no pause either.
    GameSettings::values().insert(QStringLiteral("auto_pause"), false);
    // The same alert is sent with the setting off and then on, so the setting is the only
    // difference between staying in play and pausing.
    emit state->alert_received(QJsonObject{{"text", "Aufmarsch"}, {"kind", "buildup"}, {"severity", 3}});
    testsupport::wait_until([] { return false; }, 600);
    EXPECT_FALSE(state->paused());

    GameSettings::values().insert(QStringLiteral("auto_pause"), true);
    emit state->alert_received(QJsonObject{{"text", "Aufmarsch"}, {"kind", "buildup"}, {"severity", 3}});
    // The toast changes at once, whereas the paused state has to be waited for.
    EXPECT_EQ(scene->game_hud()->toast_text(), QStringLiteral("Pausiert: Aufmarsch"));
    EXPECT_TRUE(testsupport::wait_until([&] { return state->paused(); }, kTimeoutMs));
}

TEST_F(PanelCoordinatorTest, AdvisorOpensPanelsAndStepsBackWhileOneIsOpen)
{
    open_scene();
    scene->resize(1920, 1080); // room under the country card for all of the advisor's tasks
    auto* advisor = scene->ui()->findChild<AdvisorPanel*>(QStringLiteral("AdvisorPanel"));
    ASSERT_NE(advisor, nullptr);
    state->set_player_country(QStringLiteral("DEU"));
    settle(3, 1.0); // the advisor's two-second refresh
    ASSERT_TRUE(advisor->isVisible());
    // The place of the military task among the shown ones is not fixed, so it is searched for; -1
    // remains if it is not offered.
    int military = -1;
    for (int i = 0; i < advisor->shown_tasks().size(); ++i)
        if (advisor->shown_tasks()[i].target == QStringLiteral("military"))
            military = i;
    ASSERT_GE(military, 0);

    // Its button goes the dock's way: the military panel opens and the advisor steps back.
    advisor->open_button(military)->click();
    ASSERT_TRUE(panels().panels().military->isVisible());
    EXPECT_EQ(panels().active_dock_key(), QStringLiteral("military"));
    EXPECT_FALSE(advisor->isVisible());
    panels().on_panel_requested(QStringLiteral("world"));
    // As in the dock test, the hook is called by hand after the request has closed the panel; with
    // none open, the advisor may come back.
    panels().on_side_panel_visibility(panels().panels().military);
    EXPECT_TRUE(advisor->isVisible());

    // The offers card names the sender as the country map does.
    net->handle_packet(testpeer::frame(
        "offers", {{"offers", QJsonArray{QJsonObject{{"id", 1}, {"from", "FRA"}, {"kind", "peace"}}}}}));
    auto* offers = scene->ui()->findChild<OffersPanel*>(QStringLiteral("OffersPanel"));
    ASSERT_NE(offers, nullptr);
    // The card must show the name for FRA and a German word for the kind "peace", not the raw
    // values of the message.
    EXPECT_EQ(offers->card_texts(), QStringList{QStringLiteral("Frankreich|bietet an: Friedensangebot")});
}
