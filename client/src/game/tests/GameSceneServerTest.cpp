// The game scene against a real local veltriond started through LocalServer.
// Real processes take real time: the frame driver runs on its own clock here.
#include "SceneFixture.h"

#include "DebugHud.h"
#include "ErrorTexts.h"
#include "LineMesh.h"
#include "LocalServer.h"
#include "MapInteraction.h"
#include "SpaceFlights.h"
#include "SpaceLayer.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>

namespace {

// Upper limit in milliseconds for each wait on the server. A wait that is met returns earlier, so
// a generous value costs time only in a failing run.
constexpr int kTimeoutMs = 20000;

struct GameSceneServerTest : SceneFixture {
    // Built in SetUp and dropped in TearDown; it stays null when the test is skipped.
    std::unique_ptr<LocalServer> server;

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, but TearDown still
        // runs. That is why TearDown checks the server pointer before using it.
        if (!QFileInfo::exists(testsupport::veltriond_path()))
            GTEST_SKIP() << "veltriond is not built";
        AppPaths::set_server_executable(testsupport::veltriond_path());
        server = std::make_unique<LocalServer>(net.get(), state.get());
    }
    void TearDown() override
    {
        if (server && server->is_running()) {
            // stop() reports back through a callback, so the wait gives the process up to
            // kTimeoutMs to end before the LocalServer is destroyed.
            bool stopped = false;
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
        }
        server.reset();
        driver.stop();
        // The executable path is global to the process; the empty string takes back what SetUp has
        // set.
        AppPaths::set_server_executable(QString());
    }

    // Shows the scene, then lets the frame driver run on real time.
    void open_running(const QStringList& args = {})
    {
        // The arguments go in before the scene opens, so that a switch such as --play=ITA is there
        // from its first moment.
        CommandLine::set_global(CommandLine(args));
        open_scene();
        driver.set_manual(false);
        driver.start(60.0);
    }

    // Starts a world and returns once the client can play in it. It has to return void, because
    // the ASSERT macros leave the function with a plain return.
    void start_world()
    {
        // The placeholder is not empty, and an empty error means success, so only the callback can
        // make the comparison below pass.
        QString error = QStringLiteral("(nicht beendet)");
        bool done = false;
        server->start(QStringLiteral("Spiel 2026-04-01 10-00-00"), [&](const QString& e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(testsupport::wait_until([&] { return done; }, kTimeoutMs));
        ASSERT_EQ(error, QString());
        // Being online is not enough: the economy table and the account number are waited for as
        // well, because the tests claim countries and read the store right afterwards.
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return net->is_online() && !state->economy().isEmpty() && state->account_id() != 0; }, kTimeoutMs))
            << net->last_error().toStdString();
    }

    // Sends the key to the native window instead of a chosen widget, so it takes the same way
    // through focus and shortcuts as a player's key press.
    void key(int k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(scene->windowHandle(), Qt::Key(k), modifiers);
        QApplication::processEvents();
    }
};

TEST_F(GameSceneServerTest, OnlineTheServersClockAnswersTheClockKeys)
{
    open_running();
    start_world();
    ASSERT_TRUE(state->has_time_control());
    EXPECT_EQ(scene->game_hud()->toast_text(), QString()); // online: the connection toast is gone
    EXPECT_TRUE(scene->debug_hud()->text().startsWith(QStringLiteral("VELTRION")));
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("Server: verbunden – ")));
    EXPECT_TRUE(scene->debug_hud()->text().contains(server->url()));

    // The start values are read from the store, not assumed, because the server decides how its
    // clock begins.
    const double scale = state->time_scale();
    const bool paused = state->paused();
    key(Qt::Key_Space); // the server's next clock shows the effect
    ASSERT_TRUE(testsupport::wait_until([&] { return state->paused() != paused; }, kTimeoutMs));

    // The expected step comes from the same function for any start value. With the scales of the
    // offline test, 600 would go up to 3600 and PageDown would bring it back to 600.
    const double faster = ClockControl::next_time_scale(scale, true);
    key(Qt::Key_PageUp); // resumes and speeds up
    ASSERT_TRUE(testsupport::wait_until([&] { return state->time_scale() == faster && !state->paused(); }, kTimeoutMs))
        << state->time_scale();

    key(Qt::Key_PageDown);
    ASSERT_TRUE(testsupport::wait_until([&] { return state->time_scale() == scale; }, kTimeoutMs));
}

TEST_F(GameSceneServerTest, ARefusedCommandPutsItsMessageOnTheStatusLine)
{
    open_running();
    start_world();
    // A positive return value is the sequence number of a command that went out; the server's
    // answer comes later.
    ASSERT_GT(state->claim_country(QStringLiteral("FRA")), 0);
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("FRA"); }, kTimeoutMs));
    EXPECT_TRUE(scene->last_status().startsWith(QStringLiteral("Du regierst jetzt Frankreich.")))
        << scene->last_status().toStdString();

    // The spy starts after the first claim, yet other acknowledgements may still arrive. The loop
    // below therefore looks for the one with the second claim's sequence number.
    QSignalSpy acks(net.get(), &Net::command_acknowledged);
    const qint64 seq = state->claim_country(QStringLiteral("DEU"));
    ASSERT_GT(seq, 0);
    int at = -1;
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            for (int i = 0; i < acks.size(); ++i)
                if (acks.at(i).at(0).toLongLong() == seq)
                    at = i;
            return at >= 0;
        },
        kTimeoutMs));
    // Argument 0 of the signal is the sequence number, 1 tells whether the command was accepted
    // and 2 holds the error code.
    ASSERT_FALSE(acks.at(at).at(1).toBool());
    const QString code = acks.at(at).at(2).toString();
    EXPECT_EQ(code, QStringLiteral("already_owner"));
    EXPECT_EQ(scene->last_status(), ErrorTexts::message_for(code));
    EXPECT_TRUE(scene->debug_hud()->text().contains(QStringLiteral("» ") + ErrorTexts::message_for(code)));
}

TEST_F(GameSceneServerTest, ACountrySelectedBeforeGoingOnlineGetsItsDetail)
{
    open_running();
    // Berlin is clicked while the client is still offline, so the selection is older than the
    // connection.
    click(screen_point(52.52, 13.40));
    ASSERT_EQ(scene->map()->selected_code(), QStringLiteral("DEU"));
    start_world();
    // The first subscription at going online still lacked the economy table;
    // the one after the first table names the selected country.
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return state->country_detail().value(QStringLiteral("code")).toString() == QLatin1String("DEU"); },
        kTimeoutMs));
}

TEST_F(GameSceneServerTest, PlaySwitchClaimsTheCountryAndFliesHome)
{
    open_running({QStringLiteral("--play=ITA")});
    start_world();
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("ITA"); }, kTimeoutMs));
    EXPECT_EQ(scene->map()->selected_code(), QStringLiteral("ITA"));
    // The label holds latitude, then longitude. The home point lies 12 degrees south and 10
    // degrees east of it: a label at 42, 12 gives 30, 22.
    const QJsonArray label = scene->country_map()->get_country(index_of("ITA")).value("label").toArray();
    // This is the distance the camera is heading for, so it can be checked at once, while the
    // flight itself needs the wait below.
    EXPECT_NEAR(scene->camera_rig()->target_distance(), MapInteraction::HOME_DISTANCE, 1e-6);
    // The home point lands in the middle of the view that the HUD leaves free.
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return off_free_centre_px(label.at(0).toDouble() - 12.0, label.at(1).toDouble() + 10.0) < 2.0; },
        kTimeoutMs));
}

TEST_F(GameSceneServerTest, AWorldWithoutTimeControlRefusesClockKeysLocally)
{
    // A multiplayer world: the clock runs for all players alike.
    QTemporaryDir saves;
    const quint16 port = testsupport::free_port();
    // Declared after the save folder and so destroyed before it: if an ASSERT ends the test early,
    // the QProcess destructor kills the server first.
    QProcess world;
    world.setProcessChannelMode(QProcess::ForwardedChannels);
    // Started directly and not through LocalServer, since this world must offer no time control.
    world.start(testsupport::veltriond_path(),
                {QStringLiteral("-name"), QStringLiteral("Welt"), QStringLiteral("-save-dir"), saves.path(),
                 QStringLiteral("-data"), AppPaths::server_data_file(), QStringLiteral("-addr"),
                 QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-quiet"), QStringLiteral("-parent-pid"),
                 QString::number(QCoreApplication::applicationPid())});
    ASSERT_TRUE(world.waitForStarted(5000));
    open_running();
    net->connect_to(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));
    ASSERT_TRUE(testsupport::wait_until([&] { return net->is_online() && !state->economy().isEmpty(); }, kTimeoutMs))
        << net->last_error().toStdString();
    ASSERT_FALSE(state->has_time_control());
    const bool paused = state->paused();
    key(Qt::Key_Space);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Die Zeit dieser Welt läuft für alle Spieler gleich."));
    key(Qt::Key_PageUp);
    EXPECT_EQ(scene->last_status(), QStringLiteral("Die Zeit dieser Welt läuft für alle Spieler gleich."));
    // The condition never holds, so this is a plain delay of 1.5 seconds. A pause command sent by
    // mistake would have time to come back as a changed clock.
    testsupport::wait_until([] { return false; }, 1500);
    EXPECT_EQ(state->paused(), paused);

    net->disconnect_from_server();
    world.terminate();
    // Ten seconds to end in an orderly way, then the process is killed.
    if (!world.waitForFinished(10000))
        world.kill();
}

} // namespace

TEST_F(GameSceneServerTest, TheUsaSeeItsSatellitesCircleAndANewOneClimbs)
{
    open_running({QStringLiteral("--play=USA")});
    SpaceLayer* space = scene->space_layer();
    ASSERT_TRUE(space);
    // Replaced before the world starts, so that the first satellite data already meet the later
    // uptime.
    space->uptime_ms = [] { return qint64(60000); }; // past the start-up's quiet time
    start_world();
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("USA"); }, kTimeoutMs));
    ASSERT_TRUE(testsupport::wait_until([&] { return space->orbit_lines()->vertex_count() > 0; }, kTimeoutMs))
        << "the USA's own satellites get their rings";
    // Kept as the set of known ids; the new satellite is later recognised by an id that is not in
    // it.
    const auto before = space->satellite_placements();
    EXPECT_GE(before.size(), 10);
    EXPECT_TRUE(space->flights()->flights().empty()) << "none of the satellites in orbit at the start climbs";

    net->send_command(QStringLiteral("launch_satellite"),
                      QJsonObject{{QStringLiteral("country"), QStringLiteral("USA")}, {QStringLiteral("kind"), QStringLiteral("recon")}});
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            const auto own = space->satellite_placements();
            return std::any_of(own.keyBegin(), own.keyEnd(), [&](qint64 id) { return !before.contains(id); });
        },
        kTimeoutMs));
    // In a sky of more than 60 satellites the player's own new one still shows, and climbs.
    ASSERT_EQ(space->flights()->flights().size(), 1u);
    EXPECT_EQ(space->flights()->flights()[0].kind, SpaceFlights::Kind::Launch);
    // VELTRION_SPACE_SHOT=FILE keeps a picture of the climb.
    if (const QString keep = qEnvironmentVariable("VELTRION_SPACE_SHOT"); !keep.isEmpty()) {
        // Lets three seconds of real time pass, so that the picture shows the climb under way.
        testsupport::wait_until([] { return false; }, 3000);
        scene->view()->grab_frame().save(keep);
    }
}
