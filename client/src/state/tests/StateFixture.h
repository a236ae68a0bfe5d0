#pragma once
// A client's singletons (frame driver in manual mode, Net, GameState) with a
// temporary user data directory, and a test peer to connect them to.

#include "../../net/tests/TestPeer.h"
#include "AppPaths.h"
#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "Net.h"
#include "WarningCatcher.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>


inline const QString KILL_WARNING =
    QStringLiteral("Lokaler Server reagiert nicht – wird beendet (letzte Minute evtl. nicht gespeichert)");

struct StateFixture : ::testing::Test {
    QTemporaryDir user_dir;
    FrameDriver driver;
    testpeer::Peer peer;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;

    StateFixture()
    {
        driver.set_manual(true);
        AppPaths::set_user_data_dir(user_dir.path());
        CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
        net = std::make_unique<Net>(&driver);
        CommandLine::set_global(CommandLine());
        state = std::make_unique<GameState>(net.get());
    }
    ~StateFixture() override
    {
        state.reset();
        net.reset();
        AppPaths::set_user_data_dir(QString());
    }

    bool go_online()
    {
        net->connect_to(peer.url());
        return testpeer::step_until(driver, [&] { return net->is_online(); });
    }

    // A server message, handled exactly as one taken from the socket.
    void feed(const QString& type, const QJsonObject& payload = {}, qint64 seq = 0)
    {
        net->handle_packet(testpeer::frame(type, payload, seq));
    }

    // A server message through the real socket; returns once it was handled.
    bool deliver(const QString& type, const QJsonObject& payload = {}, qint64 seq = 0)
    {
        bool seen = false;
        auto c = QObject::connect(net.get(), &Net::message_received,
                                  [&](const QString& t, qint64, const QJsonObject&) { seen |= (t == type); });
        peer.send(type, payload, seq);
        const bool ok = testpeer::step_until(driver, [&] { return seen; });
        QObject::disconnect(c);
        return ok;
    }

    static QJsonObject parse(const char* text) { return QJsonDocument::fromJson(text).object(); }
};
