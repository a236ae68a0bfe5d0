// The game scene in a real window under the test display, with the real data
// files, driven by real mouse and key events. Offline: the clock is the
// client's own display clock.
#include "SceneFixture.h"

#include "../../net/tests/TestPeer.h"

#include "DebugHud.h"
#include "GeoMath.h"
#include "GameSettings.h"
#include "GlobeCamera.h"
#include "LabelLayer.h"
#include "MapInteraction.h"
#include "LineMesh.h"
#include "MeshNode.h"
#include "ProvinceData.h"
#include "SpaceFlights.h"
#include "SpaceLayer.h"
#include "UiLayer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using GameSceneTest = SceneFixture;

// Flies the camera to a view and lets it arrive.
void fly(SceneFixture& f, double lat, double lon, double distance)
{
    // Sets only the goal of the flight; the camera moves while frames run.
    f.scene->camera_rig()->focus_on(lat, lon, distance);
    // Twelve frames of half a second give the flight six seconds of scene time.
    f.settle(12, 0.5);
}

TEST_F(GameSceneTest, AssemblyNodesAndTheFirstPicture)
{
    open_scene();
    // Searched at any depth below the scene by object name, so renaming one of these objects
    // breaks the test though the code still compiles.
    for (const char* name : {"HUD", "GameHud", "UI", "CameraRig"})
        EXPECT_NE(scene->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // The panels must be direct children of the UI layer; one nested inside another widget would
    // not be found here.
    for (const char* name : {"CountryPanel", "CountrySearch", "Minimap", "BudgetPanel", "EventFeed", "DiplomacyPanel",
                             "LoginPanel", "MilitaryPanel", "CountryPicker", "GameMenu", "StrategicPanel",
                             "BuildPanel", "OffersPanel", "AlliancePanel", "IntelPanel", "AdvisorPanel",
                             "IntroPanel", "TradePanel", "PolicyPanel"})
        EXPECT_NE(scene->ui()->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly), nullptr)
            << name;
    EXPECT_EQ(scene->globe()->objectName(), QStringLiteral("Globe"));
    EXPECT_EQ(scene->sun()->objectName(), QStringLiteral("Sun"));
    EXPECT_FLOAT_EQ(scene->sun()->energy(), 2.1f);
    // The sun light shines from the subsolar point towards the globe.
    EXPECT_NEAR(QVector3D::dotProduct(scene->sun()->direction(), scene->globe()->sun_direction()), -1.0f, 1e-4f);
    ASSERT_NE(scene->country_map(), nullptr);
    ASSERT_NE(scene->world_data(), nullptr);
    ASSERT_NE(scene->provinces(), nullptr);
    // With the complete data files there is nothing to hint at. The tests with left-out files
    // check the opposite.
    EXPECT_EQ(scene->debug_hud()->hints(), QString());

    // The debug HUD starts hidden; F1 shows it with the camera line of the start view.
    EXPECT_FALSE(scene->debug_hud()->isVisible());
    key(Qt::Key_F1);
    EXPECT_TRUE(scene->debug_hud()->isVisible());
    // The dot is the German thousands separator: 14016 km, which is 2.2 Earth radii of 6371 km
    // above the ground.
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Kamera: 14.016 km über 50.00° N  10.00° O")));
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Server: offline, lokale Anzeigezeit")));
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Kartenmodus: Politisch")));
    // Offline, the HUD asks for the server until the connection stands.
    EXPECT_TRUE(scene->game_hud()->toast_text().startsWith(QStringLiteral("Verbinde mit dem Server ")));

    // Noon over Europe, so that the view centre is lit whatever the time of the test.
    state->set_offline_clock(QDateTime(QDate(2026, 6, 21), QTime(11, 0), Qt::UTC).toSecsSinceEpoch(), 600.0, true);
    // The new clock reaches the globe's sun only with the next frames, so they have to run before
    // the direction is read.
    settle();
    // The sun stands over 23.44° N 15.46° E then (almanac): within 2 degrees.
    const float to_almanac_sun = QVector3D::dotProduct(scene->globe()->sun_direction(),
                                                       GeoMath::lat_lon_to_vector(23.44, 15.46));
    // The dot product of two unit vectors is the cosine of the angle between them, so "within 2
    // degrees" means greater than cos 2°, about 0.9994. The longitude fits the hour: at 11:00 UTC
    // the sun is one hour, or 15 degrees, east of Greenwich, and the equation of time adds the
    // rest.
    EXPECT_GT(to_almanac_sun, std::cos(2.0f * 3.14159265f / 180.0f));
    const QImage frame = scene->view()->grab_frame();
    ASSERT_FALSE(frame.isNull());
    // The middle of the picture shows the lit globe, the corner the space beside it. The limits
    // are sums of three channels of up to 255 each, so they tell light from dark without fixing a
    // colour.
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    const QColor corner = frame.pixelColor(4, 4);
    EXPECT_GT(centre.red() + centre.green() + centre.blue(), 60) << centre.name().toStdString();
    EXPECT_LT(corner.red() + corner.green() + corner.blue(), 120) << corner.name().toStdString();
}

TEST_F(GameSceneTest, ClickingACapitalSelectsItsCountryAndTheSeaClearsIt)
{
    open_scene();
    // Both spies are set up before the first click, so their counts cover the whole test.
    QSignalSpy selected(bus.get(), &EventBus::country_selected);
    QSignalSpy points(bus.get(), &EventBus::globe_point_selected);

    click(screen_point(52.52, 13.40)); // Berlin
    // The index is the number used in the country map, the code its three-letter name; both must
    // speak of the same country.
    EXPECT_EQ(scene->map()->selected_country(), index_of("DEU"));
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), index_of("DEU"));
    ASSERT_EQ(points.count(), 1);
    // The click falls on a whole pixel, so the point hit differs a little from the requested one;
    // half a degree leaves room for that.
    EXPECT_NEAR(points.at(0).at(0).toDouble(), 52.52, 0.5);
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Klickpunkt: 52.")));

    // Selecting the same country again changes nothing.
    click(screen_point(52.0, 12.0));
    // The second click lies in Germany too. The signal tells of a change of selection, not of a
    // click, so the count stays at 1.
    EXPECT_EQ(selected.count(), 1);

    click(screen_point(48.86, 2.35)); // Paris
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("FRA"));
    click(screen_point(45.0, -30.0)); // the Atlantic
    // Index 0 and an empty code stand for "no country".
    EXPECT_EQ(scene->map()->selected_country(), 0);
    EXPECT_EQ(scene->map()->selected_code(), QString());
    // Germany, France and the clearing over the sea make three; the repeated click on Germany adds
    // none.
    EXPECT_EQ(selected.count(), 3);
}

TEST_F(GameSceneTest, SmallCountriesGetClickHelpOnlyOnTheVisibleSide)
{
    open_scene();
    // Low enough that a few pixels cover little ground, which the pixel offsets below rely on.
    fly(*this, 47.0, 9.5, 1.25);
    const QPoint vaduz = screen_point(47.1337, 9.5167);
    // 9 pixels to the west the ground belongs to a neighbour, yet Liechtenstein wins.
    const QPoint beside = vaduz + QPoint(-9, 0);
    const Globe::Hit ground = scene->globe()->pick(scene->camera()->project_ray_origin(beside),
                                                   scene->camera()->project_ray_normal(beside));
    // The ray must hit the globe before its latitude and longitude mean anything.
    ASSERT_TRUE(ground);
    // The counter-check: the map itself gives another country at this pixel, so only the click
    // help can explain that Liechtenstein is selected.
    EXPECT_NE(scene->country_map()->index_at(ground.lat, ground.lon), index_of("LIE"));
    click(beside);
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("LIE"));
    // Farther than the click radius it is the country under the pointer.
    click(vaduz + QPoint(-40, 0));
    EXPECT_NE(scene->map()->selected_code(), QStringLiteral("LIE"));
    // Without this line a click that selected nothing at all would pass the check above as well.
    EXPECT_NE(scene->map()->selected_country(), 0);

    // A small country behind the globe is never chosen, even where it projects onto the visible disk.
    fly(*this, 10.0, 10.0, 3.2);
    const QVector3D eye = scene->camera()->global_position();
    int tried = 0;
    for (const CountryMap::SmallCountry& small : scene->country_map()->get_small_countries(60)) {
        // The sign tells on which side of the plane through the globe's centre the country lies.
        // Whatever the distance, ground more than 90 degrees from the point below the camera is
        // beyond the horizon. The strip between the horizon and that plane is left out too,
        // although it is hidden as well.
        if (QVector3D::dotProduct(small.position, eye) > 0.0f)
            continue; // the near half
        // The projection knows nothing of the globe in front of the country, so it gives a pixel
        // for a hidden place too.
        const QPoint at = scene->camera()->unproject_position(small.position).toPoint();
        // Pixels beside the globe say nothing about this rule, because a click there hits no
        // ground.
        if (!scene->globe()->pick(scene->camera()->project_ray_origin(at), scene->camera()->project_ray_normal(at)))
            continue;
        click(at);
        EXPECT_NE(scene->map()->selected_country(), small.index)
            << scene->country_map()->get_country(small.index).value("code").toString().toStdString();
        // Three hidden countries are enough, which keeps the number of clicks small.
        if (++tried == 3)
            break;
    }
    // With no candidate at all the loop would check nothing and still pass.
    EXPECT_GT(tried, 0);
}

TEST_F(GameSceneTest, HoverFollowsThePointerAndFeedsTheDebugHud)
{
    open_scene();
    QSignalSpy hovered(bus.get(), &EventBus::country_hovered);
    QSignalSpy hover_points(bus.get(), &EventBus::globe_hover_changed);
    move_mouse(screen_point(48.86, 2.35));
    EXPECT_EQ(scene->map()->hovered_country(), index_of("FRA"));
    ASSERT_EQ(hovered.count(), 1);
    // One move may report several points on the globe, so only a lower limit holds, while the
    // country must be reported exactly once.
    EXPECT_GE(hover_points.count(), 1);
    // Builds the text now, so that the check does not depend on when the HUD refreshes itself.
    scene->debug_hud()->rebuild();
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("  – Frankreich")));

    move_mouse(screen_point(48.0, 2.0)); // still France
    EXPECT_EQ(hovered.count(), 1);
    move_mouse(QPoint(5, 5)); // off the globe
    EXPECT_EQ(scene->map()->hovered_country(), 0);
    // Leaving the globe counts as a change as well: France to none is the second signal, while the
    // move within France gave none.
    EXPECT_EQ(hovered.count(), 2);
}

TEST_F(GameSceneTest, EscapeClearsTheUnitThenTheCountryThenAsksForTheMenu)
{
    open_scene();
    click(screen_point(52.52, 13.40));
    ASSERT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    // Emitting the panel's own signal stands for a click on a unit, so the test needs no units
    // from a server.
    emit scene->military_panel()->unit_selected(7);
    ASSERT_EQ(scene->selected_unit(), 7);
    // Shown by hand to find out which Escape removes it: it outlives the first and goes with the
    // country.
    scene->globe()->show_marker(52.5, 13.4);

    key(Qt::Key_Escape);
    // Each press undoes one step only. The unit goes first, and the country and the marker stay as
    // they were.
    EXPECT_EQ(scene->selected_unit(), -1);
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    EXPECT_TRUE(scene->globe()->marker()->is_visible());

    key(Qt::Key_Escape);
    EXPECT_EQ(scene->map()->selected_country(), 0);
    EXPECT_FALSE(scene->globe()->marker()->is_visible());
    // Clearing the selection must leave no message on the status line.
    EXPECT_EQ(scene->last_status(), QString());

    // With nothing left to clear, Escape opens the menu, and the next press closes it again.
    key(Qt::Key_Escape);
    EXPECT_TRUE(scene->game_menu()->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(scene->game_menu()->isVisible());
}

TEST_F(GameSceneTest, OfflineClockKeysChangeTheDisplayedClockAtOnce)
{
    open_scene();
    QSignalSpy times(bus.get(), &EventBus::game_time_changed);
    ASSERT_EQ(state->time_scale(), 600.0);
    ASSERT_FALSE(state->paused());

    key(Qt::Key_Space);
    EXPECT_TRUE(state->paused());
    // Pausing keeps the chosen scale, so that the clock can later go on at the old speed.
    EXPECT_EQ(state->time_scale(), 600.0);
    const double stood = state->game_time();
    // Two frames of one second: a running clock would move on by 2 × 600 = 1200 seconds here.
    settle(2, 1.0);
    EXPECT_DOUBLE_EQ(state->game_time(), stood);
    // The signal carries the speed in effect, 0 during a pause, while time_scale() still gives
    // 600.
    EXPECT_EQ(times.last().at(1).toDouble(), 0.0); // scale 0 while paused

    key(Qt::Key_PageUp); // faster, and running again
    EXPECT_FALSE(state->paused());
    EXPECT_EQ(state->time_scale(), 3600.0);
    settle(1, 1.0);
    // One second of frame time at scale 3600 is an hour of game time. The tolerance of one second
    // absorbs what little else may run.
    EXPECT_NEAR(state->game_time(), stood + 3600.0, 1.0);
    EXPECT_EQ(times.last().at(1).toDouble(), 3600.0);

    // Paused first, to show the difference between the two directions: PageUp ends a pause,
    // PageDown leaves it in place.
    key(Qt::Key_Space);
    key(Qt::Key_PageDown); // slower keeps the pause
    EXPECT_EQ(state->time_scale(), 600.0);
    EXPECT_TRUE(state->paused());
    // The minus of the keypad does the same as PageDown: 600 goes down to 24.
    key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(state->time_scale(), 24.0);
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    // Four steps up from 24 must end at 21600, and the first of them has already ended the pause.
    EXPECT_EQ(state->time_scale(), 21600.0);
    EXPECT_FALSE(state->paused());
}

TEST_F(GameSceneTest, MapModesCycleWithTheirLegendAndStartData)
{
    open_scene();
    QSignalSpy modes(bus.get(), &EventBus::map_mode_changed);
    key(Qt::Key_M);
    EXPECT_EQ(scene->map()->map_mode(), int(MapModes::GDP_PER_CAPITA));
    // The suffix tells the player that the colours come from the start data and not from a server.
    const QString legend = MapModes::MODE_NAMES[MapModes::GDP_PER_CAPITA] + QStringLiteral(" – Startdaten");
    EXPECT_EQ(scene->game_hud()->legend(), legend);
    scene->debug_hud()->rebuild();
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Kartenmodus: ") + legend));
    // More than 150 countries must have a value; a mode with an almost empty table would still
    // show its legend.
    EXPECT_GT(scene->map()->map_values().size(), 150); // start data stand in for the server's table

    // One press has led to the first mode after the political one; seven more lead to the
    // satellite mode, and the next closes the circle.
    for (int i = 0; i < 7; ++i)
        key(Qt::Key_M);
    EXPECT_EQ(scene->map()->map_mode(), int(MapModes::SATELLITE));
    EXPECT_EQ(scene->game_hud()->legend(), QStringLiteral("Satellit"));
    key(Qt::Key_M);
    EXPECT_EQ(scene->map()->map_mode(), int(MapModes::POLITICAL));
    // The political map needs no legend, so its text is empty.
    EXPECT_EQ(scene->game_hud()->legend(), QString());
    // 1 + 7 + 1 presses make nine signals, one for each change.
    ASSERT_EQ(modes.count(), 9);
    EXPECT_EQ(modes.last().at(0).toInt(), int(MapModes::POLITICAL));

    // The HUD's request sets a mode directly.
    emit scene->game_hud()->map_mode_requested(MapModes::DEBT);
    EXPECT_EQ(scene->map()->map_mode(), int(MapModes::DEBT));
}

TEST_F(GameSceneTest, KeysOfMissingPanelsAndTogglesOfTheGlobe)
{
    open_scene();
    const QString choose = QStringLiteral("Zuerst ein Land wählen.");
    const QString offline = QStringLiteral("Keine Serververbindung.");
    // Each panel's preconditions first.
    const struct {
        int key;
        // Expected status while no country is governed and none is selected.
        QString without_country;
        // Expected status once Germany is governed, still without a server. Empty means that the
        // key works and leaves the line alone.
        QString governing;
    } rows[] = {
        {Qt::Key_B, choose, offline},  {Qt::Key_N, offline, offline}, {Qt::Key_U, choose, QString()},
        {Qt::Key_R, choose, QString()},  {Qt::Key_H, choose, QString()}, {Qt::Key_T, choose, QString()},
        {Qt::Key_G, choose, QString()},
    };
    for (const auto& row : rows) {
        // Cleared before each key, so that the message of the previous row cannot pass for that of
        // this one.
        scene->status(QString());
        key(row.key);
        EXPECT_EQ(scene->last_status(), row.without_country) << std::hex << row.key;
    }
    // The account window exists: K opens it without a word on the status line.
    scene->status(QString());
    key(Qt::Key_K);
    // Opening the account window needs neither a country nor a connection, so it has no row in the
    // table above.
    EXPECT_TRUE(scene->login_panel()->isVisible());
    EXPECT_EQ(scene->last_status(), QString());
    scene->login_panel()->hide();
    state->set_player_country(QStringLiteral("DEU"));
    // From here on Germany is governed and France selected, and the same keys are tried once more.
    click(screen_point(48.86, 2.35));
    for (const auto& row : rows) {
        scene->status(QString());
        key(row.key);
        EXPECT_EQ(scene->last_status(), row.governing) << std::hex << row.key;
    }
    // The military panel flies to the own country first; U and H open their windows.
    click(screen_point(48.86, 2.35));
    key(Qt::Key_U);
    // France was clicked just before, so Germany as the selection shows that U itself has changed
    // it.
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    EXPECT_TRUE(scene->military_panel()->isVisible());
    key(Qt::Key_H);
    EXPECT_TRUE(scene->build_panel()->isVisible());
    EXPECT_FALSE(scene->military_panel()->isVisible()) << "one side window at a time";
    const bool graticule = scene->globe()->show_graticule();
    key(Qt::Key_O);
    // Compared with the state before the key, so the test holds whatever the default is.
    EXPECT_NE(scene->globe()->show_graticule(), graticule);
    const bool clouds = scene->globe()->show_clouds();
    key(Qt::Key_C);
    EXPECT_NE(scene->globe()->show_clouds(), clouds);
    // Applying the settings puts the clouds back to the setting.
    scene->apply_settings();
    // The C key changes only the view and not the stored setting, so applying the settings brings
    // back the clouds as they were before the key.
    EXPECT_EQ(scene->globe()->show_clouds(), clouds);
    // L hides the names until pressed again, whatever the camera does meanwhile.
    ASSERT_NE(scene->label_layer(), nullptr);
    key(Qt::Key_L);
    // The names are updated with the frames, so a few must pass to show that they do not switch
    // the layer back on.
    settle(2, 0.1);
    EXPECT_FALSE(scene->label_layer()->is_visible());
    key(Qt::Key_L);
    settle(2, 0.1);
    // The second L only lifts the ban; the altitude decides again. Names show up to 6500 km, so
    // from the start view at 14016 km they would stay hidden. The expected value is therefore
    // computed from the camera's present height.
    EXPECT_EQ(scene->label_layer()->is_visible(), scene->camera_rig()->get_altitude_km() <= 6500.0);
}

TEST_F(GameSceneTest, AChangedQualityReachesTheRunningView)
{
    open_scene();
    // One quality level with the number of samples and the render scale that the view must then
    // use.
    struct Row {
        int quality, samples;
        double scale;
    };
    // The order jumps from lowest to highest and back to the middle, so that each step is a real
    // change in one direction or the other. Only level 0 also renders at reduced size, 0.75.
    for (const Row r : {Row{0, 0, 0.75}, Row{3, 8, 1.0}, Row{1, 2, 1.0}, Row{2, 4, 1.0}}) {
        GameSettings::values()[QStringLiteral("quality")] = r.quality;
        // The values alone change nothing; apply_all() carries them to the open view, without
        // opening the scene again.
        GameSettings::apply_all();
        EXPECT_EQ(scene->view()->samples(), r.samples) << r.quality;
        EXPECT_DOUBLE_EQ(scene->view()->render_scale(), r.scale) << r.quality;
        settle(2, 0.1);
        // A frame must still come out after the switch, not just the new numbers.
        EXPECT_FALSE(scene->view()->grab_frame().isNull()) << r.quality;
    }
}

TEST_F(GameSceneTest, AStillCameraCostsNoViewUpdatesButASelectionForcesOne)
{
    open_scene();
    // Lets the updates that belong to the start run out, so that the count below begins at rest.
    settle(3, 0.1);
    const quint64 before = scene->view_updates();
    settle(5, 0.1);
    // Five more frames without a moved camera must not add a single update.
    EXPECT_EQ(scene->view_updates(), before);
    click(screen_point(52.52, 13.40));
    settle(1, 0.1);
    // The camera still stands, so this one update comes from the selection alone. Three more
    // frames must not repeat it.
    EXPECT_EQ(scene->view_updates(), before + 1);
    settle(3, 0.1);
    EXPECT_EQ(scene->view_updates(), before + 1);

    // Close up the clouds disappear; further out they are back, from afar drawn on the surface.
    const auto clouds_on_surface = [this] {
        // Tells whether the surface material itself draws the clouds; the separate cloud sphere is
        // checked on its own.
        return scene->globe()->earth_material()->parameter(QStringLiteral("clouds_in_surface")).toBool();
    };
    fly(*this, 50.0, 10.0, 1.2);
    // The pointer has to be there before the visibility checks below use it.
    ASSERT_NE(scene->globe()->cloud_sphere(), nullptr);
    EXPECT_FALSE(scene->globe()->cloud_sphere()->is_visible());
    EXPECT_FALSE(clouds_on_surface());
    // Three distances, three ways: at 1.2 neither sphere nor surface shows clouds, at 1.6 only the
    // sphere, at 3.2 only the surface. The two are never both on at these distances, which would
    // draw the clouds twice.
    fly(*this, 50.0, 10.0, 1.6);
    EXPECT_TRUE(scene->globe()->cloud_sphere()->is_visible());
    EXPECT_FALSE(clouds_on_surface());
    fly(*this, 50.0, 10.0, 3.2);
    EXPECT_FALSE(scene->globe()->cloud_sphere()->is_visible());
    EXPECT_TRUE(clouds_on_surface());
}

TEST_F(GameSceneTest, PanelsTakeThePointerOnlyWhereTheyAre)
{
    open_scene();
    const QPoint berlin = screen_point(52.52, 13.40);
    // The UI layer becomes the parent and so deletes the button; the test must not do it.
    auto* button = new QPushButton(QStringLiteral("Knopf"), scene->ui());
    // 120 by 40 pixels, moved by half of each, so that Berlin's pixel lies in the middle of the
    // button.
    button->setGeometry(QRect(berlin - QPoint(60, 20), QSize(120, 40)));
    button->show();
    QApplication::processEvents();
    QSignalSpy pressed(button, &QPushButton::clicked);
    QSignalSpy points(bus.get(), &EventBus::globe_point_selected);
    // Sent to the window and not to the button, so that Qt's own search for the widget under the
    // pointer decides who gets the click.
    QTest::mouseClick(scene->windowHandle(), Qt::LeftButton, {}, berlin);
    QApplication::processEvents();
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(points.count(), 0);

    button->hide();
    QApplication::processEvents();
    // The same pixel as before: only the hidden button makes the difference, and now the globe
    // gets the click.
    QTest::mouseClick(scene->windowHandle(), Qt::LeftButton, {}, berlin);
    QApplication::processEvents();
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(points.count(), 1);
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
}

TEST_F(GameSceneTest, ReactionsToTheStore)
{
    open_scene();
    // Builds a packet like one from the server and hands it straight to Net, so the whole way to
    // the status line is tested without a connection.
    auto feed = [&](const QString& type, const QJsonObject& payload, qint64 seq = 0) {
        net->handle_packet(testpeer::frame(type, payload, seq));
    };
    // A known error code becomes a German sentence, shown both on the status line and as a toast.
    feed(QStringLiteral("ack"), QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("truce")}}, 4);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Es gilt noch ein Waffenstillstand."));
    EXPECT_EQ(scene->game_hud()->toast_text(), QStringLiteral("Es gilt noch ein Waffenstillstand."));
    feed(QStringLiteral("ack"), QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("xyz")}}, 5);
    // A code without a text of its own still reaches the player, with the raw code in a general
    // message.
    EXPECT_EQ(scene->last_status(), QStringLiteral("Server lehnte Befehl ab: xyz"));

    feed(QStringLiteral("diplo_result"), QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("text"), QStringLiteral("ok")}});
    // A successful result is not written to the status line, so the old message must still stand
    // there. The failed one below replaces it.
    EXPECT_EQ(scene->last_status(), QStringLiteral("Server lehnte Befehl ab: xyz"));
    feed(QStringLiteral("diplo_result"),
         QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("text"), QStringLiteral("Vertrag abgelehnt.")}});
    EXPECT_EQ(scene->last_status(), QStringLiteral("Vertrag abgelehnt."));

    feed(QStringLiteral("alert"), QJsonObject{{QStringLiteral("text"), QStringLiteral("Truppen an der Grenze")},
                                              {QStringLiteral("severity"), 3},
                                              {QStringLiteral("kind"), QStringLiteral("buildup")}});
    // An alert needs no command before it; its text goes to the toast as it came.
    EXPECT_EQ(scene->game_hud()->toast_text(), QStringLiteral("Truppen an der Grenze"));

    // Governing a country flies home: north-west of the country, from afar.
    state->set_player_country(QStringLiteral("FRA"));
    // Only the beginning is compared, because more text follows the sentence.
    EXPECT_TRUE(scene->last_status().startsWith(QStringLiteral("Du regierst jetzt Frankreich. ")));
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("FRA"));
    const QJsonArray label = scene->country_map()->get_country(index_of("FRA")).value("label").toArray();
    // The goal is set together with the country, so it can be read before the camera has moved.
    EXPECT_NEAR(scene->camera_rig()->target_distance(), MapInteraction::HOME_DISTANCE, 1e-6);
    // The home point lands in the middle of the view that the HUD leaves free.
    settle(10, 0.5);
    // The home point is 12 degrees south and 10 degrees east of the label, which puts the country
    // itself to the upper left of the middle. The limit is two pixels.
    EXPECT_LT(off_free_centre_px(label.at(0).toDouble() - 12.0, label.at(1).toDouble() + 10.0), 2.0);
    key(Qt::Key_F1);
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Eigenes Land: Frankreich")));
}

// A copy of the client folder without some of its files.
QString copy_client_without(const QTemporaryDir& into, const QStringList& left_out)
{
    const QString from = testsupport::source_dir() + QStringLiteral("/client");
    // Only these three folders are copied, from the source tree, which itself stays untouched.
    for (const char* sub : {"shaders", "textures", "data"}) {
        QDirIterator it(from + QLatin1Char('/') + QString::fromLatin1(sub), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Relative to the client folder, so that the entries to leave out can be written like
            // "data/geo/borders.bin".
            const QString rel = QDir(from).relativeFilePath(path);
            bool skip = false;
            // Compared by beginning: "data/" leaves out the whole folder,
            // "textures/earth/earth_day" each file whose name starts that way.
            for (const QString& prefix : left_out)
                skip = skip || rel.startsWith(prefix);
            if (skip)
                continue;
            // QFile::copy does not create folders, so the target folder has to exist first. Doing
            // it again for an existing folder does no harm.
            QDir().mkpath(QFileInfo(into.filePath(rel)).path());
            QFile::copy(path, into.filePath(rel));
        }
    }
    // The folder belongs to the caller's QTemporaryDir and disappears with it, so the path must
    // not be used any longer than that.
    return into.path();
}

TEST_F(GameSceneTest, MissingFilesGiveHintsAndSwitchTheCountriesOff)
{
    QTemporaryDir client;
    open_scene(copy_client_without(client, {QStringLiteral("textures/earth/earth_day"), QStringLiteral("data/")}));
    // One line for each missing kind of file, in this fixed order. The text is compared as a
    // whole, so a changed word or an extra hint shows up.
    EXPECT_EQ(scene->debug_hud()->hints(),
              QStringLiteral("Hinweis: Keine Erdtexturen – siehe client/textures/earth/README.md\n"
                             "Hinweis: Keine Startdaten – tools/data_import/import_world_data ausführen\n"
                             "Hinweis: Keine Länderdaten – tools/geo/build_country_map ausführen"));
    // Without country data there is no map object at all, so code that uses it has to check for
    // null.
    EXPECT_EQ(scene->country_map(), nullptr);
    QSignalSpy selected(bus.get(), &EventBus::country_selected);
    QSignalSpy points(bus.get(), &EventBus::globe_point_selected);
    click(screen_point(52.52, 13.40));
    EXPECT_EQ(points.count(), 1); // the click still counts as a point
    // The point is reported because the globe was hit; a country cannot be, since there is no map
    // to look it up in.
    EXPECT_EQ(selected.count(), 0);
    move_mouse(screen_point(48.86, 2.35));
    EXPECT_EQ(scene->map()->hovered_country(), 0);
    key(Qt::Key_M);
    // M has no effect without countries to colour, so the political mode stays.
    EXPECT_EQ(scene->map()->map_mode(), int(MapModes::POLITICAL));
    key(Qt::Key_F1);
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Hinweis: Keine Länderdaten")));
}

TEST_F(GameSceneTest, WithoutBordersAndProvincesTheCountriesStillWork)
{
    QTemporaryDir client;
    open_scene(copy_client_without(client, {QStringLiteral("data/geo/borders.bin"),
                                            QStringLiteral("data/geo/provinces.json")}));
    // Only the borders are named here. The missing provinces give no hint at the start; the player
    // hears of them on pressing U, as checked at the end.
    EXPECT_EQ(scene->debug_hud()->hints(),
              QStringLiteral("Hinweis: Keine Vektorgrenzen – tools/geo/build_borders ausführen"));
    EXPECT_EQ(scene->provinces(), nullptr);
    // The country under the pointer comes from the country map, which was copied, so the selection
    // works without the vector borders.
    click(screen_point(52.52, 13.40));
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    state->set_player_country(QStringLiteral("DEU"));
    key(Qt::Key_U);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Provinzdaten fehlen (tools/geo/build_provinces)."));
}

} // namespace

TEST_F(GameSceneTest, TheMinimapFollowsTheModeAndAClickOnItTurnsTheCamera)
{
    open_scene();
    Minimap* minimap = scene->minimap();
    ASSERT_TRUE(minimap->isVisible());
    // At the right edge, at this width just above the dock, and it takes the click instead of the globe.
    EXPECT_EQ(minimap->geometry().right() + 1, 1280 - Minimap::MARGIN);
    EXPECT_EQ(minimap->geometry().bottom() + 1, scene->game_hud()->dock()->y() - Minimap::MARGIN);
    QWidget* area = minimap->map_widget();
    // Painting the widget brings the map image up to date; without it the comparison might look at
    // an old picture.
    area->grab();
    const QImage political = minimap->map_image();
    emit scene->game_hud()->map_mode_requested(MapModes::DEBT);
    area->grab();
    EXPECT_NE(minimap->map_image(), political) << "the palette of the new mode";
    if (qEnvironmentVariableIsSet("MINIMAP_SHOT"))
        minimap->grab().save(qEnvironmentVariable("MINIMAP_SHOT"));

    // A click at the map's point of Tokyo (35.7 N, 139.7 E) turns the camera there.
    const QPoint tokyo = Minimap::marker_position(35.7, 139.7, QSizeF(area->size())).toPoint();
    const int selected = scene->map()->selected_country();
    // The click goes to the window, so the position inside the minimap has to be converted to the
    // scene's coordinates first.
    QTest::mouseClick(scene->windowHandle(), Qt::LeftButton, {}, area->mapTo(scene.get(), tokyo));
    // Forty frames of a tenth of a second: four seconds for the turn.
    settle(40, 0.1);
    // Tokyo shows in the middle of the view that the HUD leaves free.
    const auto shown = GlobeCamera::point_at(scene->camera_rig()->pose(), scene->camera()->viewport_size(),
                                             scene->camera()->fov_deg(), free_view_centre());
    // There may be no ground at the asked pixel, and then there are no coordinates to compare.
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(shown->first, 35.7, 2.0);
    EXPECT_NEAR(shown->second, 139.7, 2.0);
    // The camera's own centre, which may differ from Tokyo because the HUD covers part of the
    // view. This is the point that the minimap must mark, latitude in x and longitude in y.
    const auto [lat, lon] = scene->camera_rig()->get_center_lat_lon();
    EXPECT_EQ(scene->map()->selected_country(), selected) << "the click never reached the globe";
    EXPECT_NEAR(minimap->view_center().x(), lat, 1e-3);
    EXPECT_NEAR(minimap->view_center().y(), lon, 1e-3);
}

TEST_F(GameSceneTest, TheRedGreenSafeSchemeRecoloursGlobeMinimapAndLegends)
{
    open_scene();
    // The growth mode has a legend and a palette that depend on the colour scheme, so the change
    // can be seen in both.
    emit scene->game_hud()->map_mode_requested(MapModes::GROWTH);
    QWidget* area = scene->minimap()->map_widget();
    area->grab();
    const QImage standard = scene->minimap()->map_image();
    // Changing the value alone does not recolour anything; apply_settings() passes it on.
    GameSettings::values().insert(QStringLiteral("color_scheme"), 1);
    scene->apply_settings();
    // The scheme is kept in MapModes and not in a scene, so the return to 0 below also matters for
    // what runs afterwards in this process.
    EXPECT_EQ(MapModes::color_scheme(), int(MapModes::RED_GREEN_SAFE_SCHEME));
    area->grab();
    EXPECT_NE(scene->minimap()->map_image(), standard);
    EXPECT_TRUE(scene->map()->legend_text().contains(QStringLiteral("orange −5 %")));
    GameSettings::values().insert(QStringLiteral("color_scheme"), 0);
    scene->apply_settings();
    EXPECT_EQ(MapModes::color_scheme(), int(MapModes::STANDARD_SCHEME));
    area->grab();
    // The picture must be equal to the first one pixel for pixel, so nothing of the other palette
    // may stay behind.
    EXPECT_EQ(scene->minimap()->map_image(), standard);
}

TEST_F(GameSceneTest, TheSpaceLayerFollowsStrategicDataAndMissileMessages)
{
    open_scene();
    SpaceLayer* space = scene->space_layer();
    ASSERT_TRUE(space);
    // As a child of the globe the layer moves in the globe's space, so places in orbit and on the
    // ground share one frame of reference.
    EXPECT_EQ(space->parent_node(), scene->globe());
    auto feed = [&](const QString& type, const QJsonObject& payload) { net->handle_packet(testpeer::frame(type, payload)); };
    // The country is set before the satellite arrives, which makes the satellite with the same
    // code the player's own.
    state->set_player_country(QStringLiteral("DEU"));
    const QJsonObject own{{QStringLiteral("id"), 1},         {QStringLiteral("kind"), QStringLiteral("recon")},
                          {QStringLiteral("country"), QStringLiteral("DEU")}, {QStringLiteral("alt_km"), 500.0},
                          {QStringLiteral("inc_deg"), 97.5},  {QStringLiteral("raan_deg"), 0.0},
                          {QStringLiteral("phase_deg"), 0.0}};
    feed(QStringLiteral("strategic"), QJsonObject{{QStringLiteral("satellites"), QJsonArray{own}}});
    EXPECT_EQ(space->satellite_placements().size(), 1);
    EXPECT_GT(space->orbit_lines()->vertex_count(), 0) << "the own satellite's ring";

    // The province numbers are looked up by place, so the test does not depend on how the data
    // file numbers them.
    const int berlin = scene->provinces()->nearest_province(QStringLiteral("DEU"), GeoMath::lat_lon_to_vector(52.5, 13.4));
    const int paris = scene->provinces()->nearest_province(QStringLiteral("FRA"), GeoMath::lat_lon_to_vector(48.9, 2.35));
    feed(QStringLiteral("missile_launch"), QJsonObject{{QStringLiteral("from"), berlin},
                                                       {QStringLiteral("target"), paris},
                                                       {QStringLiteral("intercepted"), true}});
    // A target number that no province has: the message must be dropped without a flight and
    // without disturbing the first one.
    feed(QStringLiteral("missile_launch"), QJsonObject{{QStringLiteral("from"), berlin},
                                                       {QStringLiteral("target"), 99999999},
                                                       {QStringLiteral("intercepted"), false}});
    ASSERT_EQ(space->flights()->flights().size(), 1u) << "the one outside the graph is skipped";
    // An intercepted missile does not fly its whole path; its flight ends at this fraction of it.
    EXPECT_DOUBLE_EQ(space->flights()->flights()[0].end, SpaceFlights::INTERCEPT_AT);
    // Ten frames of a tenth of a second, one second in all, after which more than a tenth of the
    // path must be done.
    settle(10, 0.1);
    EXPECT_GT(space->flights()->flights()[0].progress, 0.1) << "it flies on the scene's frames";

    // Close to an own radar station over a paused world: once the flight and its
    // flash are over nothing moves, and the view draws no new frame.
    feed(QStringLiteral("strategic"),
         QJsonObject{{QStringLiteral("satellites"), QJsonArray{own}},
                     {QStringLiteral("buildings"), QJsonArray{QJsonObject{{QStringLiteral("id"), 5},
                                                                          {QStringLiteral("type"), QStringLiteral("radar_station")},
                                                                          {QStringLiteral("country"), QStringLiteral("DEU")},
                                                                          {QStringLiteral("node"), berlin},
                                                                          {QStringLiteral("days_left"), 0}}}}});
    EXPECT_EQ(space->building_model(5), QStringLiteral("radar_station"));
    // Keeps the present game time and scale and only pauses, so that the clock gives no reason for
    // a new frame.
    state->set_offline_clock(state->game_time(), 600.0, true);
    fly(*this, 52.5, 13.4, 1.3);
    EXPECT_TRUE(space->ground()->is_visible());
    // Forty frames of a quarter second are ten seconds, enough for the flight and its flash to
    // end. The two checks below make sure of it, as a remaining effect would go on drawing.
    settle(40, 0.25);
    ASSERT_TRUE(space->flights()->flights().empty());
    ASSERT_TRUE(space->flights()->effects().empty());
    // Counts pictures really drawn. The frames go on being stepped below, but none of them may
    // lead to a new picture.
    const quint64 drawn = scene->view()->frames_drawn();
    settle(20, 0.1);
    EXPECT_EQ(scene->view()->frames_drawn(), drawn) << "a paused world with a still camera draws nothing new";
    // The same time and scale, now running: this one change must make the view draw again.
    state->set_offline_clock(state->game_time(), 600.0, false);
    settle(5, 0.1);
    EXPECT_GT(scene->view()->frames_drawn(), drawn) << "running, the radar turns and the satellite flies";

    // VELTRION_SPACE_SHOT=FILE keeps a picture of the flight as the player sees it.
    if (const QString keep = qEnvironmentVariable("VELTRION_SPACE_SHOT"); !keep.isEmpty()) {
        feed(QStringLiteral("missile_launch"), QJsonObject{{QStringLiteral("from"), paris},
                                                           {QStringLiteral("target"), berlin},
                                                           {QStringLiteral("intercepted"), false}});
        // From this height both ends of the flight, Paris and Berlin, lie close to the middle of
        // the view.
        fly(*this, 50.0, 8.0, 2.2);
        scene->view()->grab_frame().save(keep);
        settle(20, 0.2);
        // Four seconds of frames later a second picture is kept beside the first: flight.png is
        // followed by flight-2.png.
        scene->view()->grab_frame().save(QString(keep).replace(QStringLiteral(".png"), QStringLiteral("-2.png")));
    }
}
