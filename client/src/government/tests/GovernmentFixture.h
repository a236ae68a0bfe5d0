#pragma once
// The client's state for the government panels: an offline Net and
// GameState fed with server messages, or a real local veltriond started
// through LocalServer (on a free port, saves in a temporary folder) in which
// the player governs a country. The panels sit in a 1280 × 720 layer.

#include "../../net/tests/TestPeer.h"
#include "AppPaths.h"
#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameSettings.h"
#include "GameState.h"
#include "LocalServer.h"
#include "Net.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

struct GovernmentFixture : ::testing::Test {
    static constexpr int kTimeoutMs = 20000;

    QTemporaryDir user_dir;
    FrameDriver driver;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;
    std::unique_ptr<LocalServer> server;
    QWidget layer;

    GovernmentFixture()
    {
        driver.set_manual(true);
        AppPaths::set_user_data_dir(user_dir.path());
        AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
        GameSettings::values().clear();
        CommandLine::set_global(CommandLine());
        net = std::make_unique<Net>(&driver);
        state = std::make_unique<GameState>(net.get());
        layer.resize(1280, 720);
        layer.show();
    }
    ~GovernmentFixture() override
    {
        if (server && server->is_running()) {
            bool stopped = false;
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
        }
        driver.stop();
        server.reset();
        state.reset();
        net.reset();
        CommandLine::set_global(CommandLine());
        GameSettings::values().clear();
        AppPaths::set_user_data_dir(QString());
        AppPaths::set_client_dir(QString());
        AppPaths::set_server_executable(QString());
    }

    // A message as the server would push it.
    void feed(const QString& type, const QJsonObject& payload) { net->handle_packet(testpeer::frame(type, payload)); }

    // A local world in which the player governs `code`, with its detail at hand.
    // False (with the reason on the test's log) when it could not be reached.
    bool start_world(const QString& code)
    {
        AppPaths::set_server_executable(testsupport::veltriond_path());
        server = std::make_unique<LocalServer>(net.get(), state.get());
        driver.set_manual(false);
        driver.start(60.0);
        QString error = QStringLiteral("(nicht beendet)");
        bool done = false;
        server->start(QStringLiteral("Spiel Regierung"), [&](const QString& e) {
            error = e;
            done = true;
        });
        if (!testsupport::wait_until([&] { return done; }, kTimeoutMs) || !error.isEmpty()) {
            ADD_FAILURE() << "server start: " << error.toStdString();
            return false;
        }
        if (!testsupport::wait_until([&] { return net->is_online() && !state->economy().isEmpty() && state->account_id() != 0; }, kTimeoutMs)) {
            ADD_FAILURE() << "not online: " << net->last_error().toStdString();
            return false;
        }
        state->claim_country(code);
        if (!testsupport::wait_until([&] { return state->player_country() == code; }, kTimeoutMs)) {
            ADD_FAILURE() << "claim failed";
            return false;
        }
        net->send_command(QStringLiteral("subscribe_country"), {{QStringLiteral("country"), code}});
        if (!testsupport::wait_until(
                [&] { return state->country_detail().value(QStringLiteral("code")).toString() == code; }, kTimeoutMs)) {
            ADD_FAILURE() << "no detail";
            return false;
        }
        return true;
    }

    // The answer to command `seq`: (ok, error code); waits for it.
    std::pair<bool, QString> answer_of(QSignalSpy& acks, qint64 seq)
    {
        std::pair<bool, QString> out{false, QStringLiteral("(keine Antwort)")};
        testsupport::wait_until(
            [&] {
                for (const QList<QVariant>& a : acks)
                    if (a.at(0).toLongLong() == seq) {
                        out = {a.at(1).toBool(), a.at(2).toString()};
                        return true;
                    }
                return false;
            },
            kTimeoutMs);
        return out;
    }

    // The number of commands sent by `action`: the gap between two probes.
    int commands_sent_by(const std::function<void()>& action)
    {
        const auto probe = [&] {
            return net->send_command(QStringLiteral("subscribe_country"),
                                     {{QStringLiteral("country"), state->player_country()}});
        };
        const qint64 before = probe();
        action();
        return int(probe() - before - 1);
    }

    static bool server_built() { return QFileInfo::exists(testsupport::veltriond_path()); }
};
