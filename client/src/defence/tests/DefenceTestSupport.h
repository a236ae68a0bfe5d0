/*
 * Sets up a complete client without a scene for each test and takes it down again. Tests either
 * push frames straight into Net with feed, which needs no connection, or call start_world, which
 * launches a local server, joins it and claims a country. Both ways end in the same GameState that
 * the panels read. The application paths are global, so the fixture points them at its own folders
 * and clears them at the end.
 */
#pragma once
// Shared fixture of the defence panel tests: the client's singletons with a
// temporary user folder, fed with real protocol frames, and, for the tests
// against a real server, a local veltriond on a free port.

#include "../../net/tests/TestPeer.h"
#include "AppPaths.h"
#include "EventBus.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "LocalServer.h"
#include "Net.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace defencetest {

struct DefenceFixture : ::testing::Test {
    static constexpr int TIMEOUT_MS = 30000;
    QTemporaryDir user_dir;
    FrameDriver driver;
    std::unique_ptr<EventBus> bus;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;
    std::unique_ptr<LocalServer> server;

    DefenceFixture()
    {
        // In manual mode the tests decide when a frame passes; start_world switches this off, as a
        // real server needs running frames.
        driver.set_manual(true);
        // The paths are set before the client objects exist, so that these already start with the
        // temporary folder.
        AppPaths::set_user_data_dir(user_dir.path());
        AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
        bus = std::make_unique<EventBus>();
        net = std::make_unique<Net>(&driver);
        state = std::make_unique<GameState>(net.get());
    }
    ~DefenceFixture() override
    {
        // The stop is asynchronous, so the server gets time to finish before its object is
        // deleted.
        if (server && server->is_running()) {
            bool stopped = false;
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, TIMEOUT_MS);
        }
        server.reset();
        driver.stop();
        // Reverse order of construction: GameState was given the Net pointer and must go first.
        state.reset();
        net.reset();
        bus.reset();
        AppPaths::set_server_executable(QString());
        AppPaths::set_user_data_dir(QString());
        AppPaths::set_client_dir(QString());
    }

    void feed(const QString& type, const QJsonObject& payload) { net->handle_packet(testpeer::frame(type, payload)); }

    // A local world with the player governing `code`; false (with a skip) without a built server.
    bool start_world(const QString& code)
    {
        if (!QFileInfo::exists(testsupport::veltriond_path()))
            return false;
        AppPaths::set_server_executable(testsupport::veltriond_path());
        server = std::make_unique<LocalServer>(net.get(), state.get());
        driver.set_manual(false);
        driver.start(60.0);
        QString error = QStringLiteral("(nicht beendet)");
        bool done = false;
        server->start(QStringLiteral("Spiel 2026-04-01 10-00-00"), [&](const QString& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(testsupport::wait_until([&] { return done; }, TIMEOUT_MS));
        EXPECT_EQ(error, QString());
        // Being online is not enough: the economy and the account must have arrived before a
        // country is claimed.
        EXPECT_TRUE(testsupport::wait_until(
            [&] { return net->is_online() && !state->economy().isEmpty() && state->account_id() != 0; }, TIMEOUT_MS));
        state->claim_country(code);
        EXPECT_TRUE(testsupport::wait_until([&] { return state->player_country() == code; }, TIMEOUT_MS));
        net->send_command(QStringLiteral("subscribe_country"), QJsonObject{{QStringLiteral("country"), code}});
        EXPECT_TRUE(testsupport::wait_until(
            [&] { return state->country_detail().value(QStringLiteral("code")).toString() == code; }, TIMEOUT_MS));
        return true;
    }
};

} // namespace defencetest
