// The client's server link, state and launcher against the real veltriond.
// Real processes take real time: here the frame driver runs on its own clock.
#include "StateFixture.h"

#include "Json.h"
#include "LocalServer.h"
#include "SessionFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// Upper bound for each single wait, not for a whole test. A wait ends as soon as its condition
// holds, so a generous value costs time only on failure.
constexpr int kTimeoutMs = 20000;

bool process_gone(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 only tests whether the pid exists. An exited child stays visible until it has been
    // waited for, which is why the tests poll this after a stop.
    return ::kill(static_cast<pid_t>(pid), 0) != 0;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

// Runs the launcher with the built server and the client's real world data. Since the driver runs
// by itself, tests don't step it but wait for conditions, and each start, arrival or stop has a
// helper that waits for its callback or state.
struct RealServerTest : StateFixture {
    std::unique_ptr<LocalServer> server;

    RealServerTest()
    {
        driver.start(120.0);
        AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
        AppPaths::set_server_executable(testsupport::veltriond_path());
        // Every start takes a free port of its own.
        server = std::make_unique<LocalServer>(net.get(), state.get());
    }
    ~RealServerTest() override
    {
        // A failed ASSERT leaves a test early with its server still running, so it is stopped here
        // in the orderly way. This has to happen while the driver still runs, because the launcher
        // counts its stop limit in driver time.
        if (server && server->is_running()) {
            bool stopped = false;
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
        }
        server.reset();
        driver.stop();
        AppPaths::set_client_dir(QString());
        AppPaths::set_server_executable(QString());
    }

    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running. The constructor has already run by
        // then, but it starts no process.
        if (!QFileInfo::exists(testsupport::veltriond_path()))
            GTEST_SKIP() << "veltriond is not built";
    }

    // An empty result means the process was launched, not that the world is reachable;
    // world_arrived waits for that. The placeholder remains if no callback came.
    QString start(const QString& name)
    {
        QString result = QStringLiteral("(nicht beendet)");
        bool finished = false;
        server->start(name, [&](const QString& e) {
            result = e;
            finished = true;
        });
        testsupport::wait_until([&] { return finished; }, kTimeoutMs);
        return result;
    }

    // Online, with the snapshot and the local player's automatic login.
    bool world_arrived()
    {
        // Being online is not enough: the economy is empty until the snapshot is in, and the
        // account id is 0 until the login has been answered.
        return testsupport::wait_until(
            [&] { return net->is_online() && !state->economy().isEmpty() && state->account_id() != 0; }, kTimeoutMs);
    }

    // True says only that the callback came, which also happens after a forced kill. Tests that
    // need an orderly end look for KILL_WARNING as well.
    bool stop()
    {
        bool stopped = false;
        server->stop([&] { stopped = true; });
        return testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
    }
};

TEST_F(RealServerTest, LocalWorldRunsSavesAndShutsDownWithinTheLimit)
{
    const QString name = QStringLiteral("Spiel 2026-03-12 18-05-09");
    WarningCatcher warnings;
    ASSERT_EQ(start(name), QString());
    // Kept now because pid() is -1 after the stop, when the process still has to be checked.
    const qint64 pid = server->pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(world_arrived()) << net->last_error().toStdString();

    EXPECT_TRUE(state->is_singleplayer());
    EXPECT_TRUE(state->has_time_control());
    EXPECT_FALSE(state->countries().isEmpty());
    EXPECT_TRUE(state->is_simulated(QStringLiteral("DEU")));
    // A missing value counts as 0 and fails the check like a real zero.
    EXPECT_TRUE(state->economy_value(QStringLiteral("DEU"), QStringLiteral("gdp_usd")).value_or(0) > 0);
    // The same number the launcher passes as "-timescale", here read back from the running world.
    EXPECT_EQ(state->time_scale(), 3600.0);
    EXPECT_FALSE(state->unit_types().isEmpty());
    // The world's start date is day 0; a fresh world stands near it.
    EXPECT_GE(state->game_day_float(), 0.0);
    EXPECT_LT(state->game_day_float(), 5.0);

    // Claim a country: it arrives in an "auth" message.
    ASSERT_GT(state->claim_country(QStringLiteral("FRA")), 0);
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("FRA"); }, kTimeoutMs));

    // Listening starts before the save is sent, so its acknowledgement cannot slip through.
    QSignalSpy acks(net.get(), &Net::command_acknowledged);
    const qint64 seq = server->save_now();
    ASSERT_GT(seq, 0);
    ASSERT_TRUE(testsupport::wait_until([&] { return !acks.isEmpty(); }, kTimeoutMs));
    // The signal carries the command's number, whether it succeeded and an error text. The number
    // ties the answer to this save and not to an earlier command.
    EXPECT_EQ(acks.at(0).at(0).toLongLong(), seq);
    EXPECT_TRUE(acks.at(0).at(1).toBool()) << acks.at(0).at(2).toString().toStdString();
    const auto saves = LocalServer::list_saves();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.at(0).name, name);

    // An orderly stop: "shutdown", and the process ends before the limit.
    QSignalSpy changes(net.get(), &Net::connection_changed);
    ASSERT_TRUE(stop());
    EXPECT_EQ(server->pid(), -1);
    EXPECT_FALSE(server->is_running());
    // The stop calls back after a kill too, so the absence of this warning is what shows that the
    // server ended by itself in time.
    EXPECT_FALSE(warnings.warnings.contains(KILL_WARNING)) << warnings.warnings.join('\n').toStdString();
    EXPECT_TRUE(testsupport::wait_until([&] { return process_gone(pid); }, kTimeoutMs));
    EXPECT_EQ(net->state(), Net::OFFLINE);
    EXPECT_FALSE(net->enabled());
    // Nothing of the old world may linger in the state once its server is gone, or the next game
    // would begin with it.
    EXPECT_TRUE(state->player_country().isEmpty());
    EXPECT_TRUE(state->economy().isEmpty());
}

TEST_F(RealServerTest, StartingAnotherGameStopsTheRunningOneFirst)
{
    WarningCatcher warnings;
    ASSERT_EQ(start(QStringLiteral("Spiel A")), QString());
    const qint64 first = server->pid();
    ASSERT_TRUE(world_arrived());

    // No stop is called in between; the start itself has to end the first server before it
    // launches the second.
    ASSERT_EQ(start(QStringLiteral("Spiel B")), QString());
    EXPECT_TRUE(process_gone(first) || testsupport::wait_until([&] { return process_gone(first); }, kTimeoutMs));
    EXPECT_NE(server->pid(), first);
    EXPECT_EQ(server->game_name(), QStringLiteral("Spiel B"));
    ASSERT_TRUE(world_arrived());
    // world_arrived would hold for the old world too. The name shows which one the client is
    // connected to.
    EXPECT_EQ(json::str(state->world_info(), QLatin1StringView("name")), QStringLiteral("Spiel B"));
    EXPECT_FALSE(warnings.warnings.contains(KILL_WARNING));
    // The first game saved on its way out.
    bool found = false;
    // The test never calls save_now, so this save does not come from a request of its own.
    for (const auto& s : LocalServer::list_saves())
        found |= s.name == QLatin1String("Spiel A");
    EXPECT_TRUE(found);
}

TEST_F(RealServerTest, CloseRequestEndsTheServerBeforeTheClient)
{
    ASSERT_EQ(start(QStringLiteral("Spiel C")), QString());
    const qint64 pid = server->pid();
    ASSERT_TRUE(world_arrived());
    bool proceeded = false;
    bool server_gone_first = false;
    server->handle_close_request([&] {
        proceeded = true;
        // Read inside the callback, at the moment the client would go on closing. Checked
        // afterwards, a server that ended too late would look the same.
        server_gone_first = !server->is_running() && server->pid() == -1;
    });
    ASSERT_TRUE(testsupport::wait_until([&] { return proceeded; }, kTimeoutMs));
    EXPECT_TRUE(server_gone_first);
    EXPECT_TRUE(testsupport::wait_until([&] { return process_gone(pid); }, kTimeoutMs));
}

// A second client in the same process: its own Net, state and launcher.
struct SecondClient {
    // The order matters for destruction, which runs backwards: the launcher holds pointers to the
    // state and the link, and the state holds one to the link.
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;
    std::unique_ptr<LocalServer> server;
    explicit SecondClient(FrameDriver* driver)
    {
        // The command line is global to the process. It says "--offline" only while this Net is
        // built and is put back at once, so that nothing created later picks it up.
        CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
        net = std::make_unique<Net>(driver);
        CommandLine::set_global(CommandLine());
        state = std::make_unique<GameState>(net.get());
        server = std::make_unique<LocalServer>(net.get(), state.get());
    }
    bool start(const QString& name)
    {
        bool finished = false;
        QString result = QStringLiteral("(nicht beendet)");
        server->start(name, [&](const QString& e) {
            result = e;
            finished = true;
        });
        // True needs both the callback and an empty error text, so a timeout and a refused start
        // look alike to the caller.
        return testsupport::wait_until([&] { return finished; }, kTimeoutMs) && result.isEmpty();
    }
    bool stop()
    {
        bool stopped = false;
        server->stop([&] { stopped = true; });
        return testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
    }
};

TEST_F(RealServerTest, TwoLocalGamesRunSideBySide)
{
    WarningCatcher warnings;
    SecondClient other(&driver);
    ASSERT_EQ(start(QStringLiteral("Spiel Links")), QString());
    ASSERT_TRUE(other.start(QStringLiteral("Spiel Rechts")));
    EXPECT_NE(server->port(), other.server->port());
    EXPECT_NE(server->instance_text(), other.server->instance_text());
    ASSERT_TRUE(world_arrived()) << net->last_error().toStdString();
    ASSERT_TRUE(testsupport::wait_until([&] { return other.net->is_online() && other.state->account_id() != 0; },
                                        kTimeoutMs));
    EXPECT_EQ(json::str(state->world_info(), QLatin1StringView("name")), QStringLiteral("Spiel Links"));
    EXPECT_EQ(json::str(other.state->world_info(), QLatin1StringView("name")), QStringLiteral("Spiel Rechts"));

    // Closing one game leaves the other's world running and connected.
    const qint64 other_pid = other.server->pid();
    // Only the fixture's own launcher is stopped; the second client must notice nothing of it.
    ASSERT_TRUE(stop());
    EXPECT_FALSE(warnings.warnings.contains(KILL_WARNING));
    EXPECT_TRUE(other.server->is_running());
    EXPECT_FALSE(process_gone(other_pid));
    // The condition never holds, so the full 300 ms pass, time for a misdirected "shutdown" to
    // take effect before the other world is checked.
    testsupport::wait_until([] { return false; }, 300);
    EXPECT_TRUE(other.net->is_online());
    // The fixture's destructor knows only its own server, so the second one is stopped here.
    ASSERT_TRUE(other.stop());
}

TEST_F(RealServerTest, AnotherWorldOnTheSamePortGetsNeitherSaveNorShutdown)
{
    SecondClient other(&driver);
    // This world has to be online first, so that its port is really taken when the fixture's
    // launcher is pointed at it.
    ASSERT_TRUE(other.start(QStringLiteral("Spiel Fremd")));
    ASSERT_TRUE(testsupport::wait_until([&] { return other.net->is_online(); }, kTimeoutMs));
    const qint64 other_pid = other.server->pid();

    // This launcher is made to use the port the other world already holds:
    // its own server cannot listen there, and the other one answers.
    WarningCatcher warnings;
    server->set_port(other.server->port());
    // The start still succeeds because the process can be launched. The clash shows only later,
    // when the server that answers does not give the instance text Net expects.
    ASSERT_EQ(start(QStringLiteral("Spiel Eigen")), QString());
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return net->last_error().startsWith(QStringLiteral("Fremder Server unter")); }, kTimeoutMs));
    EXPECT_FALSE(net->is_online());
    EXPECT_EQ(state->account_id(), 0); // the other world's automatic login was not taken
    EXPECT_TRUE(state->economy().isEmpty());
    // 0 means nothing was sent: without an accepted link there is no server to address, although
    // one answers on that port.
    EXPECT_EQ(server->save_now(), 0);
    ASSERT_TRUE(stop());

    // The other world never heard a "shutdown" from here.
    testsupport::wait_until([] { return false; }, 300);
    EXPECT_TRUE(other.server->is_running());
    EXPECT_FALSE(process_gone(other_pid));
    EXPECT_TRUE(other.net->is_online());
    ASSERT_TRUE(other.stop());
}

TEST_F(RealServerTest, StoredTokenResumesTheAccountOnTheNextConnection)
{
    // A multiplayer world (accounts with passwords) of its own.
    QTemporaryDir saves;
    const quint16 port = testsupport::free_port();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Started without the launcher and without "-singleplayer", so nobody is logged in
    // automatically and the account id stays 0 after the snapshot. There is no "-parent-pid"
    // either; the test ends the process itself.
    process.start(testsupport::veltriond_path(),
                  {"-name", "Mehrspieler", "-save-dir", saves.path(), "-data", LocalServer::paths().data, "-addr",
                   QStringLiteral("127.0.0.1:%1").arg(port), "-quiet"});
    ASSERT_TRUE(process.waitForStarted(kTimeoutMs));
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ws").arg(port);
    net->connect_to(url);
    // waitForStarted returns once the process exists, which may be before it listens. This wait
    // covers that time as well.
    ASSERT_TRUE(testsupport::wait_until([&] { return net->is_online() && !state->economy().isEmpty(); }, kTimeoutMs));
    EXPECT_EQ(state->account_id(), 0);

    QSignalSpy results(state.get(), &GameState::auth_result);
    state->login(QStringLiteral("kestrel_test"), QStringLiteral("Falke-über-Berlin-2026"), true);
    ASSERT_TRUE(testsupport::wait_until([&] { return !results.isEmpty(); }, kTimeoutMs));
    ASSERT_TRUE(results.at(0).at(0).toBool()) << results.at(0).at(1).toString().toStdString();
    const qint64 account = state->account_id();
    EXPECT_NE(account, 0);
    EXPECT_EQ(state->account_name(), QStringLiteral("kestrel_test"));
    EXPECT_FALSE(state->stored_token().isEmpty());

    // A new connection: the snapshot brings "auth_resume" with the stored token.
    results.clear();
    net->connect_to(url);
    // The account is dropped at once on reconnecting. Otherwise the next wait would be satisfied
    // by the old id and prove nothing.
    EXPECT_EQ(state->account_id(), 0);
    ASSERT_TRUE(testsupport::wait_until([&] { return state->account_id() != 0; }, kTimeoutMs));
    EXPECT_EQ(state->account_id(), account);
    EXPECT_EQ(results.count(), 1);
    EXPECT_TRUE(results.at(0).at(0).toBool());

    // A token the server does not know is refused and deleted.
    net->disconnect_from_server();
    // Tokens are kept per server address, so the made-up one must be stored under this same url to
    // be offered on the next connection.
    ASSERT_TRUE(SessionFile(state->session_file_path()).store_token(url, QStringLiteral("erfunden")));
    results.clear();
    net->connect_to(url);
    ASSERT_TRUE(testsupport::wait_until([&] { return !results.isEmpty(); }, kTimeoutMs));
    EXPECT_FALSE(results.at(0).at(0).toBool());
    EXPECT_EQ(results.at(0).at(1).toString(), QStringLiteral("session_invalid"));
    // Deleting the refused token keeps later connections from offering it again.
    EXPECT_TRUE(state->stored_token().isEmpty());

    net->disconnect_from_server();
    // Asks the server to end and then waits for it. If it did not finish in time, the check would
    // fail and QProcess would kill it on destruction.
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(kTimeoutMs));
}

} // namespace
