// The first-steps tutorial in the game scene: a new player in a new
// single-player world does each card's task with the scene's own controls,
// and the tutorial moves on by itself until it is finished for good.
#include "SceneFixture.h"

#include "BuildPanel.h"
#include "GameHud.h"
#include "IniFile.h"
#include "IntroPanel.h"
#include "MapInteraction.h"
#include "MapModes.h"
#include "MilitaryPanel.h"
#include "ProvinceData.h"
#include "ScenePanels.h"
#include "UiTheme.h"
#include "UnitLayer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>

namespace {

constexpr int kTimeoutMs = 30000;

// Three game days a second, about what the world's simulation keeps up with
// on a busy machine: raised units finish their training in seconds, and
// commands are answered between short steps of the world.
constexpr const char* kTimeScale = "259200";

struct GameSceneIntroTest : SceneFixture {
    QTemporaryDir saves;
    QProcess world;

    void TearDown() override
    {
        net->disconnect_from_server();
        if (world.state() != QProcess::NotRunning) {
            world.terminate();
            if (!world.waitForFinished(10000))
                world.kill();
        }
        driver.stop();
    }

    IntroPanel* intro() const { return scene->intro_panel(); }

    // A new single-player world as the launcher starts it, on a fast clock,
    // and the client logged in to it automatically.
    void start_world()
    {
        const quint16 port = testsupport::free_port();
        const QString instance = QString::number(QRandomGenerator::global()->generate64(), 16);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELTRIOND_INSTANCE"), instance);
        world.setProcessEnvironment(env);
        world.setProcessChannelMode(QProcess::ForwardedChannels);
        world.start(testsupport::veltriond_path(),
                    {QStringLiteral("-singleplayer"), QStringLiteral("-name"), QStringLiteral("Erste Schritte"),
                     QStringLiteral("-save-dir"), saves.path(), QStringLiteral("-data"), AppPaths::server_data_file(),
                     QStringLiteral("-addr"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-timescale"),
                     QString::fromLatin1(kTimeScale), QStringLiteral("-fresh-start=true"), QStringLiteral("-quiet"),
                     QStringLiteral("-parent-pid"), QString::number(QCoreApplication::applicationPid())});
        ASSERT_TRUE(world.waitForStarted(5000));
        net->connect_to(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port), instance);
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return net->is_online() && !state->economy().isEmpty() && state->account_id() != 0; }, kTimeoutMs))
            << net->last_error().toStdString();
    }

    // A left click on a control where the window system would deliver it.
    void press(QWidget* w)
    {
        ASSERT_TRUE(w && w->isVisible());
        QTest::mouseClick(scene->windowHandle(), Qt::LeftButton, {}, w->mapTo(scene.get(), w->rect().center()));
        QApplication::processEvents();
    }
    void press_dock(const char* key) { press(scene->game_hud()->dock_button(QString::fromLatin1(key))); }

    // The card shown, with its title and the dock button pulsing.
    void expect_card(int k)
    {
        ASSERT_TRUE(testsupport::wait_until([&] { return intro()->step() == k; }, kTimeoutMs))
            << "still on card " << intro()->step() + 1 << ", waiting for " << k + 1;
        const IntroPanel::Step& s = IntroPanel::STEPS[size_t(k)];
        EXPECT_TRUE(intro()->title_text().startsWith(QString::fromUtf8(s.title)));
        EXPECT_EQ(scene->game_hud()->highlight(), QString::fromLatin1(s.highlight));
    }

    // The HUD's pause and play buttons; both keep the world's speed.
    void pause(bool on)
    {
        if (state->paused() != on)
            press(scene->game_hud()->clock_button(on ? 0 : 1));
        ASSERT_TRUE(testsupport::wait_until([&] { return state->paused() == on; }, kTimeoutMs));
    }

    // Until the camera's flight has come to rest (a still camera arrives exactly).
    void wait_for_still_camera()
    {
        GlobeCamera* rig = scene->camera_rig();
        EXPECT_TRUE(testsupport::wait_until(
            [&] {
                return !rig->spinning() && rig->yaw() == rig->target_yaw() && rig->pitch() == rig->target_pitch()
                       && rig->distance() == rig->target_distance();
            },
            kTimeoutMs));
    }

    QList<qint64> own_units(const char* status = nullptr) const
    {
        QList<qint64> ids;
        for (auto it = state->units().constBegin(); it != state->units().constEnd(); ++it)
            if (it->value(QStringLiteral("country")).toString() == QLatin1String("DEU")
                && (!status || it->value(QStringLiteral("status")).toString() == QLatin1String(status)))
                ids << it.key();
        return ids;
    }
    QPoint unit_point(qint64 id) const
    {
        UnitLayer* layer = scene->unit_layer();
        const QVector3D at = layer->global_transform().map(layer->positions.value(id) * float(UnitLayer::SURFACE));
        return scene->camera()->unproject_position(at).toPoint();
    }

    // Pictures of the scene for a look by eye, when INTRO_SHOTS names a folder.
    void shot(const char* name) const
    {
        const QString dir = qEnvironmentVariable("INTRO_SHOTS");
        if (dir.isEmpty())
            return;
        // What the display shows, frosted glass included.
        testsupport::wait_until([] { return false; }, 300);
        scene->screen()->grabWindow(scene->winId()).save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }
};

TEST_F(GameSceneIntroTest, ANewPlayerIsGuidedThroughEveryCardByDoingItsTask)
{
    if (!QFileInfo::exists(testsupport::veltriond_path()))
        GTEST_SKIP() << "veltriond is not built";
    // A new player, and no alerts of the fast world that pause it while the units train.
    {
        IniFile settings;
        settings.set_value(QStringLiteral("game"), QStringLiteral("auto_pause"), false);
        ASSERT_TRUE(settings.save(GameSettings::file_path()));
    }
    CommandLine::set_global(CommandLine());
    if (qEnvironmentVariableIsSet("INTRO_SHOTS"))
        UiTheme::install(); // the game's look, for pictures as the player sees them
    open_scene();
    driver.set_manual(false);
    driver.start(60.0);
    start_world();
    EXPECT_FALSE(intro()->is_running());

    // The picker offers the countries; taking one starts the tutorial.
    CountryPicker* picker = scene->country_picker();
    ASSERT_TRUE(testsupport::wait_until([&] { return picker->isVisible(); }, kTimeoutMs));
    picker->select(QStringLiteral("DEU"));
    press(picker->confirm_button());
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("DEU"); }, kTimeoutMs));
    ASSERT_TRUE(intro()->isVisible());
    ASSERT_NO_FATAL_FAILURE(expect_card(0));
    EXPECT_EQ(intro()->forward_button()->text(), QStringLiteral("Weiter"));
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return state->country_detail().value(QStringLiteral("code")).toString() == QLatin1String("DEU"); },
        kTimeoutMs));
    // A new country has done none of the tasks yet.
    for (const char* task : {"research", "built", "recruited"})
        EXPECT_FALSE(scene->panels()->tutorial_check(QString::fromLatin1(task))) << task;
    // The player reads at leisure: the world, resumed by the picker, stands
    // still until the units train.
    ASSERT_TRUE(testsupport::wait_until([&] { return !state->paused(); }, kTimeoutMs));
    pause(true);
    wait_for_still_camera();
    shot("intro_1");

    // 1 → 2: the button.
    press(intro()->forward_button());
    ASSERT_NO_FATAL_FAILURE(expect_card(1));
    EXPECT_EQ(intro()->forward_button()->text(), QStringLiteral("Überspringen"));
    // 2: turn the globe with the right mouse button, once the card has looked where the camera is.
    testsupport::wait_until([] { return false; }, int(IntroPanel::POLL_S * 1000) + 300);
    ASSERT_EQ(intro()->step(), 1);
    QWidget* view = scene->view();
    const QPoint middle = view->rect().center();
    QTest::mousePress(view, Qt::RightButton, {}, middle);
    for (int dx = 20; dx <= 300; dx += 20)
        QTest::mouseMove(view, middle + QPoint(dx, dx / 3));
    QTest::mouseRelease(view, Qt::RightButton, {}, middle + QPoint(300, 100));
    ASSERT_NO_FATAL_FAILURE(expect_card(2));

    // 3: research from the dock: the first technology the country may start.
    press_dock("research");
    StrategicPanel* strategic = scene->strategic_panel();
    ASSERT_TRUE(strategic->isVisible());
    shot("intro_3");
    QPushButton* start = nullptr;
    for (QPushButton* b : strategic->research_buttons())
        if (!start && b->isEnabled() && b->text() == QLatin1String("Erforschen"))
            start = b;
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_NO_FATAL_FAILURE(expect_card(3));

    // 4: the world menu and its resources mode.
    press_dock("world");
    press(scene->game_hud()->map_mode_button(MapModes::RESOURCES));
    ASSERT_NO_FATAL_FAILURE(expect_card(4));

    // 5: Germany turned into the middle of the view, production, a farm clicked into it.
    scene->camera_rig()->focus_on(51.0, 10.5, 1.6);
    wait_for_still_camera();
    press_dock("build");
    BuildPanel* build = scene->build_panel();
    ASSERT_TRUE(build->isVisible());
    int farm = -1;
    const QJsonArray types = state->strategic().value(QStringLiteral("building_types")).toArray();
    for (int i = 0; i < types.size(); ++i)
        if (types[i].toObject().value(QStringLiteral("key")).toString() == QLatin1String("farm"))
            farm = i;
    ASSERT_GE(farm, 0);
    ASSERT_LT(farm, build->type_buttons().size());
    build->type_buttons()[farm]->click();
    ASSERT_TRUE(build->is_placing());
    shot("intro_5");
    click(screen_point(52.3, 11.0));
    ASSERT_NO_FATAL_FAILURE(expect_card(5));

    // 6 and 7: the trade window, then the economy.
    press_dock("trade");
    ASSERT_NO_FATAL_FAILURE(expect_card(6));
    press_dock("budget");
    ASSERT_NO_FATAL_FAILURE(expect_card(7));

    // 8: two radar units raised in the military window.
    press_dock("military");
    MilitaryPanel* military = scene->military_panel();
    ASSERT_TRUE(military->isVisible());
    int radar = -1;
    for (size_t i = 0; i < MilitaryPanel::TYPE_ORDER.size(); ++i)
        if (QLatin1String(MilitaryPanel::TYPE_ORDER[i]) == QLatin1String("radar"))
            radar = int(i);
    // The window refills its rows with every update: the button is looked up each time.
    auto raise = [&] { return military->recruit_buttons().value(radar); };
    ASSERT_TRUE(raise() && raise()->isEnabled());
    raise()->click();
    ASSERT_NO_FATAL_FAILURE(expect_card(8));
    ASSERT_TRUE(raise() && raise()->isEnabled());
    raise()->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return own_units().size() == 2; }, kTimeoutMs));

    // 9: time runs until both are trained, then one marches on a click and a right click.
    press_dock("world"); // closes the window over the globe
    pause(false);
    ASSERT_TRUE(testsupport::wait_until([&] { return own_units("training").isEmpty(); }, kTimeoutMs));
    pause(true);
    scene->camera_rig()->focus_on(52.0, 12.5, 1.25);
    wait_for_still_camera();
    const QList<qint64> units = own_units();
    ASSERT_EQ(units.size(), 2);
    ASSERT_TRUE(scene->unit_layer()->positions.contains(units[0]));
    click(unit_point(units[0]));
    const qint64 marcher = scene->selected_unit(); // either of the two on the capital
    ASSERT_TRUE(units.contains(marcher)) << scene->last_status().toStdString();
    QTest::mouseClick(scene->windowHandle(), Qt::RightButton, {},
                      scene->view()->mapTo(scene.get(), screen_point(51.34, 12.37)));
    ASSERT_NO_FATAL_FAILURE(expect_card(9));
    EXPECT_EQ(own_units("moving"), QList<qint64>{marcher});

    // 10: a frame drawn around both units groups them.
    const QPoint a = unit_point(units[0]), b = unit_point(units[1]);
    const QPoint from(std::min(a.x(), b.x()) - 40, std::min(a.y(), b.y()) - 40);
    const QPoint to(std::max(a.x(), b.x()) + 40, std::max(a.y(), b.y()) + 40);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ASSERT_NO_FATAL_FAILURE(expect_card(10));

    // 11: the secret service from the dock.
    press_dock("intel");
    EXPECT_TRUE(scene->intel_panel()->isVisible());
    shot("intro_11");
    ASSERT_NO_FATAL_FAILURE(expect_card(11));

    // 12: "Fertig" ends it and writes the flag; the box has stepped aside from the open window.
    EXPECT_EQ(intro()->forward_button()->text(), QStringLiteral("Fertig"));
    EXPECT_FALSE(intro()->geometry().intersects(scene->intel_panel()->geometry()));
    press(intro()->forward_button());
    EXPECT_FALSE(intro()->isVisible());
    EXPECT_EQ(scene->game_hud()->highlight(), QString());
    EXPECT_TRUE(GameSettings::file_flag(QStringLiteral("intro_done")));
    IniFile settings;
    settings.load(GameSettings::file_path());
    EXPECT_EQ(settings.value(QStringLiteral("game"), QStringLiteral("auto_pause")), QVariant(false));
}

TEST_F(GameSceneIntroTest, TakingAnotherCountryStartsOverAndTheHudPulsesTheCardsButton)
{
    ASSERT_TRUE(GameSettings::set_file_flag(QStringLiteral("intro_done"), false));
    open_scene();
    state->set_player_country(QStringLiteral("DEU"));
    ASSERT_TRUE(intro()->is_running());
    settle(8, 0.5); // the flight home
    intro()->forward_button()->click();
    settle(3, 0.2); // the globe card looks where the camera stands
    ASSERT_EQ(intro()->step(), 1);
    for (int k = 1; k < 5; ++k)
        intro()->forward_button()->click();
    EXPECT_EQ(scene->game_hud()->highlight(), QStringLiteral("trade"));
    // The box lies under the HUD's top lines, clear of the country card and the feed.
    const QRect box = intro()->geometry();
    EXPECT_GE(box.top(), GameHud::TOP_HEIGHT + 54 + 20);
    for (QWidget* side : {static_cast<QWidget*>(scene->country_panel()), static_cast<QWidget*>(scene->event_feed())})
        if (side->isVisible()) {
            EXPECT_FALSE(box.intersects(side->geometry())) << side->objectName().toStdString();
        }

    state->set_player_country(QString()); // released: the tutorial waits
    EXPECT_EQ(intro()->step(), 5);
    state->set_player_country(QStringLiteral("BRA"));
    EXPECT_EQ(intro()->step(), 0);
    EXPECT_EQ(scene->game_hud()->highlight(), QString());
    // The globe step counts from where the camera stands in this run, not in the first.
    settle(8, 0.5); // the flight to Brazil
    intro()->forward_button()->click();
    settle(6, 0.2);
    EXPECT_EQ(intro()->step(), 1);

    intro()->end_button()->click();
    EXPECT_TRUE(GameSettings::file_flag(QStringLiteral("intro_done")));
    state->set_player_country(QStringLiteral("DEU"));
    EXPECT_FALSE(intro()->is_running());
}

} // namespace
