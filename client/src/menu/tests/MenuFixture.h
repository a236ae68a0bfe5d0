#pragma once
// The client's singletons with a temporary user folder and the checkout's
// client folder, for the front end's screens. The frame driver is stepped by
// hand unless a test lets it run on real time (for a real server).

#include "AppPaths.h"
#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameSettings.h"
#include "GameState.h"
#include "LocalServer.h"
#include "Net.h"
#include "TestSupport.h"

#include <QApplication>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct MenuFixture : ::testing::Test {
    static constexpr int kTimeoutMs = 20000;

    QTemporaryDir user_dir;
    FrameDriver driver;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;
    std::unique_ptr<LocalServer> server;
    QTemporaryDir saves;
    QProcess main_server;

    MenuFixture()
    {
        driver.set_manual(true);
        AppPaths::set_user_data_dir(user_dir.path());
        AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
        GameSettings::values().clear();
        CommandLine::set_global(CommandLine());
        net = std::make_unique<Net>(&driver);
        state = std::make_unique<GameState>(net.get());
        server = std::make_unique<LocalServer>(net.get(), state.get());
    }
    ~MenuFixture() override
    {
        if (server->is_running()) {
            bool stopped = false;
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
        }
        if (main_server.state() != QProcess::NotRunning) {
            main_server.terminate();
            main_server.waitForFinished(kTimeoutMs);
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

    // A multiplayer world (accounts with passwords) on a free port; its address.
    QString start_main_server()
    {
        const quint16 port = testsupport::free_port();
        main_server.setProcessChannelMode(QProcess::ForwardedChannels);
        main_server.start(testsupport::veltriond_path(),
                          {"-name", "Hauptserver", "-save-dir", saves.path(), "-data", LocalServer::paths().data,
                           "-addr", QStringLiteral("127.0.0.1:%1").arg(port), "-quiet"});
        if (!main_server.waitForStarted(kTimeoutMs))
            return QString();
        // Started is not listening yet: the menu's first status check must find it.
        const bool listening = testsupport::wait_until(
            [port] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(200);
            },
            kTimeoutMs);
        if (!listening)
            return QString();
        return QStringLiteral("ws://127.0.0.1:%1/ws").arg(port);
    }

    // Lets the frame driver run on real time (real processes take real time).
    void run_in_real_time()
    {
        driver.set_manual(false);
        driver.start(60.0);
    }

    void step(int frames, double dt = 0.1)
    {
        for (int i = 0; i < frames; ++i) {
            driver.step(dt);
            QApplication::processEvents();
        }
    }
};
