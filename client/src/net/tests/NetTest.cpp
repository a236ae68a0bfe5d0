/*
 * Runs a real Net against WebSocket and TCP servers inside the test process and checks its states,
 * error texts, signals and the frames it sends. Two clocks are in play: sockets work in real time
 * through the event loop, while Net's limits and delays count only the frame time the tests step.
 * Waiting with a step of 0 therefore lets the network proceed without using up any limit, and a
 * positive step lets a reconnect delay run out. Net hands messages on only in a tick, so a
 * listener connected after the peer has sent but before the next tick still hears everything.
 */
#include "CommandLine.h"
#include "FrameDriver.h"
#include "Net.h"
#include "TestPeer.h"
#include "TestSupport.h"
#include "WarningCatcher.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

using testpeer::Peer;
using testpeer::step_until;

namespace {


// The driver is declared before the Net that keeps a raw pointer to it, so it is destroyed after
// it.
struct NetTest : ::testing::Test {
    FrameDriver driver;
    std::unique_ptr<Net> net;

    NetTest()
    {
        // In manual mode, frame time moves only by what the tests step, which is what lets them
        // compare times exactly.
        driver.set_manual(true);
        // Start disabled, so that no attempt goes to the default address.
        CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
        net = std::make_unique<Net>(&driver);
        // Net reads the global command line when it is constructed, so resetting it here leaves
        // this Net disabled but keeps "--offline" from reaching any Net built later.
        CommandLine::set_global(CommandLine());
    }

    // Needs a peer that answers "hello". The steps of 0 keep the connect and handshake limits from
    // expiring however slow the machine is; failure shows as false after 10 s of real time.
    // Because connect_to() enables reconnecting, this also works after disconnect_from_server().
    bool go_online(Peer& peer)
    {
        net->connect_to(peer.url());
        return step_until(driver, [&] { return net->is_online(); });
    }

    // Ticks without advancing time until a message of `type` was handed on.
    bool handle_until(const QString& type)
    {
        bool seen = false;
        auto c = QObject::connect(net.get(), &Net::message_received,
                                  [&](const QString& t, qint64, const QJsonObject&) { seen |= (t == type); });
        const bool ok = step_until(driver, [&] { return seen; });
        // The lambda refers to the local `seen`, so it has to be unhooked before this function
        // returns; a later message would otherwise write to a dead variable.
        QObject::disconnect(c);
        return ok;
    }
};

TEST_F(NetTest, CommandLineSetsServerAndOfflineMode)
{
    CommandLine::set_global(CommandLine({QStringLiteral("--server=ws://127.0.0.1:1/x"), QStringLiteral("--offline")}));
    Net other(&driver);
    CommandLine::set_global(CommandLine());
    EXPECT_EQ(other.url(), QStringLiteral("ws://127.0.0.1:1/x"));
    EXPECT_FALSE(other.enabled());
    driver.step_many(100, 0.5);
    EXPECT_EQ(other.state(), Net::OFFLINE);
    // The fixture's Net was built without "--server=", so it still has the default address: the
    // option given to the second Net does not spread to it.
    EXPECT_EQ(net->url(), QString::fromLatin1(Net::DEFAULT_URL));
}

// Walks through one link's whole life: refused commands, handshake, numbered commands, a close by
// the peer and the automatic second connection. The peer starts with its answer withheld, so that
// HANDSHAKE lasts long enough to be observed.
TEST_F(NetTest, HandshakeSequenceNumbersAndReconnect)
{
    Peer peer(false);
    net->connect_to(peer.url());
    EXPECT_EQ(net->state(), Net::CONNECTING);
    // A refused command uses up no number: after the two refusals here and in HANDSHAKE, the first
    // command sent ONLINE still gets 1.
    EXPECT_EQ(net->send_command(QStringLiteral("pause")), 0);
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::HANDSHAKE; }));
    EXPECT_EQ(net->send_command(QStringLiteral("pause")), 0);

    // "hello" carries no sequence number at all.
    ASSERT_TRUE(testsupport::wait_until([&] { return peer.received().size() == 1; }));
    const QJsonObject hello = peer.received().at(0).json;
    EXPECT_EQ(hello.value(QStringLiteral("t")).toString(), QStringLiteral("hello"));
    EXPECT_FALSE(hello.contains(QStringLiteral("seq")));
    // Version and client name are written out instead of taken from Net's constants, so a change
    // to what goes over the wire fails here.
    EXPECT_EQ(hello.value(QStringLiteral("p")).toObject().value(QStringLiteral("protocol")).toInt(), 1);
    EXPECT_EQ(hello.value(QStringLiteral("p")).toObject().value(QStringLiteral("client")).toString(),
              QStringLiteral("kestrel/0.5"));

    // The state is ONLINE (and announced) before the "welcome" itself is handed on.
    QStringList order;
    // Both listeners append to the same list, which is what makes the order between the two
    // signals visible.
    QObject::connect(net.get(), &Net::connection_changed, [&](int s) { order << QStringLiteral("state %1").arg(s); });
    QObject::connect(net.get(), &Net::message_received, [&](const QString& t, qint64, const QJsonObject&) {
        order << QStringLiteral("%1 online=%2").arg(t).arg(net->is_online());
    });
    peer.send(QStringLiteral("welcome"), {{QStringLiteral("session"), QStringLiteral("abc")}});
    ASSERT_TRUE(step_until(driver, [&] { return net->is_online(); }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("state 3"), QStringLiteral("welcome online=1")}));
    EXPECT_EQ(net->session_id(), QStringLiteral("abc"));

    EXPECT_EQ(net->send_command(QStringLiteral("pause"), {{QStringLiteral("paused"), true}}), 1);
    EXPECT_EQ(net->send_command(QStringLiteral("save")), 2);

    // The peer ends the connection; its code and reason reach the player.
    ASSERT_TRUE(testsupport::wait_until([&] { return peer.commands(QStringLiteral("save")).size() == 1; }));
    // Both commands must have arrived before this close; one still under way could be lost, and
    // the count of three "cmd" frames below would never be reached.
    peer.close_client(QWebSocketProtocol::CloseCode(4001), QStringLiteral("Wartung läuft"));
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
    EXPECT_EQ(net->last_error(), QStringLiteral("Verbindung geschlossen (4001 Wartung läuft)"));
    EXPECT_TRUE(net->session_id().isEmpty());
    EXPECT_EQ(net->send_command(QStringLiteral("pause")), 0);

    peer.answer_hello = true;
    // No frame time has passed since the drop, because the wait for it stepped by 0. This tick
    // brings the delay to 0.5 s, the next to 1.0 s, and that same tick starts the attempt.
    driver.step(0.5);
    EXPECT_EQ(net->state(), Net::OFFLINE);
    driver.step(0.5);
    EXPECT_EQ(net->state(), Net::CONNECTING); // after the first delay of 1 s
    ASSERT_TRUE(step_until(driver, [&] { return net->is_online(); }));
    // Numbering goes on across connections. The refusal while OFFLINE took no number either, so 3
    // follows 2.
    EXPECT_EQ(net->send_command(QStringLiteral("save")), 3);

    ASSERT_TRUE(testsupport::wait_until([&] { return peer.received_of(QStringLiteral("cmd")).size() == 3; }));
    const auto cmds = peer.received_of(QStringLiteral("cmd"));
    // Pairs the peer's connection index with the sequence number: 1 and 2 travelled on the first
    // connection, 3 on the second, and nothing was sent again after the reconnect.
    const std::vector<std::pair<int, int>> seen{{cmds[0].connection, cmds[0].json.value(QStringLiteral("seq")).toInt()},
                                                {cmds[1].connection, cmds[1].json.value(QStringLiteral("seq")).toInt()},
                                                {cmds[2].connection, cmds[2].json.value(QStringLiteral("seq")).toInt()}};
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 3}}));
    const QJsonObject first = cmds[0].json.value(QStringLiteral("p")).toObject();
    EXPECT_EQ(first.value(QStringLiteral("type")).toString(), QStringLiteral("pause"));
    EXPECT_EQ(first.value(QStringLiteral("args")).toObject(), (QJsonObject{{QStringLiteral("paused"), true}}));
    // "save" was sent without arguments, yet its envelope still carries an "args" object.
    EXPECT_TRUE(cmds[1].json.value(QStringLiteral("p")).toObject().value(QStringLiteral("args")).isObject());
}

// Measures the handshake limit and the reconnect delays over eight failed attempts. Steps of 0.5 s
// add up without rounding in a double, so the times can be compared for equality.
TEST_F(NetTest, SilentPeerIsDroppedAfterFiveSecondsWithGrowingDelays)
{
    Peer peer(false);
    struct Change {
        int state;
        double at;
    };
    std::vector<Change> changes;
    QObject::connect(net.get(), &Net::connection_changed, [&](int s) { changes.push_back({s, driver.elapsed_s()}); });
    QStringList errors;
    // The text has to be read inside the signal, since the next attempt empties it. This also
    // requires Net to set the error before it announces OFFLINE.
    QObject::connect(net.get(), &Net::connection_changed, [&](int s) {
        if (s == Net::OFFLINE)
            errors << net->last_error();
    });

    net->connect_to(peer.url());
    int drops = 0;
    while (drops < 8) {
        if (net->state() == Net::CONNECTING) {
            // The loopback socket opens in real time; the stepped clock stands meanwhile.
            ASSERT_TRUE(step_until(driver, [&] { return net->state() != Net::CONNECTING; }));
        } else {
            // A drop is recognised by comparing the state on both sides of a single step, so each
            // failed handshake counts once.
            const Net::State before = net->state();
            driver.step(0.5);
            QCoreApplication::processEvents();
            if (before == Net::HANDSHAKE && net->state() == Net::OFFLINE)
                ++drops;
        }
    }

    std::vector<double> handshake_limits;
    std::vector<double> delays;
    // Each duration is the gap between two neighbouring changes. The first entry is the CONNECTING
    // from connect_to(), which has no OFFLINE before it and so yields no delay.
    for (size_t i = 1; i < changes.size(); ++i) {
        if (changes[i].state == Net::OFFLINE && changes[i - 1].state == Net::HANDSHAKE)
            handshake_limits.push_back(changes[i].at - changes[i - 1].at);
        if (changes[i].state == Net::CONNECTING && changes[i - 1].state == Net::OFFLINE)
            delays.push_back(changes[i].at - changes[i - 1].at);
    }
    // Each phase limit is 5 s: the first tick past it drops.
    EXPECT_EQ(handshake_limits, std::vector<double>(8, 5.5));
    // The delay doubles from 1 s up to 16 s; 32 would pass RECONNECT_MAX_S, so it stays at 30.
    // Eight drops give seven delays because the loop ends at the eighth, before another attempt.
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 30, 30}));
    EXPECT_EQ(errors, QStringList(8, QStringLiteral("Keine Antwort auf hello")));
    EXPECT_EQ(peer.connections(), 8);
    for (const auto& r : peer.received())
        EXPECT_EQ(r.json.value(QStringLiteral("t")).toString(), QStringLiteral("hello"));

    // A "welcome" starts the series again at 1 s.
    peer.answer_hello = true;
    // Steps of 0.5 s are needed here, since the delay after the eighth drop must run out before
    // the peer can answer.
    ASSERT_TRUE(step_until(driver, [&] { return net->is_online(); }, 0.5));
    peer.close_client(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("weg"));
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
    const double lost_at = driver.elapsed_s();
    // The drop was awaited with steps of 0, so `lost_at` is the exact start of the delay measured
    // here.
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::CONNECTING; }, 0.5));
    EXPECT_EQ(driver.elapsed_s() - lost_at, 1.0);
}

// Takes one Net through four targets that never reach HANDSHAKE. Each connect_to() replaces the
// target before it, so the cases need no cleanup in between.
TEST_F(NetTest, FailuresBeforeTheHandshakeGiveTheirTexts)
{
    // A TCP listener that never speaks WebSocket: the socket never opens.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    net->connect_to(QStringLiteral("ws://127.0.0.1:%1/ws").arg(mute.serverPort()));
    ASSERT_TRUE(testsupport::wait_until([&] { return mute.hasPendingConnections(); }));
    // The TCP connection stands by now and only the WebSocket answer is missing. Ten ticks make
    // exactly 5.0 s, which is not yet past the limit; the eleventh makes 5.5 s and drops.
    driver.step_many(10, 0.5);
    EXPECT_EQ(net->state(), Net::CONNECTING);
    driver.step(0.5);
    EXPECT_EQ(net->state(), Net::OFFLINE);
    EXPECT_EQ(net->last_error(), QStringLiteral("Server nicht erreichbar"));

    // The same over TLS: the secure scheme is accepted and waits for the handshake.
    net->connect_to(QStringLiteral("wss://127.0.0.1:%1/ws").arg(mute.serverPort()));
    // Should the socket refuse the secure scheme at once, the state would be OFFLINE already; the
    // error text is printed to tell that case apart.
    EXPECT_EQ(net->state(), Net::CONNECTING) << net->last_error().toStdString();
    driver.step_many(11, 0.5);
    EXPECT_EQ(net->state(), Net::OFFLINE);
    EXPECT_EQ(net->last_error(), QStringLiteral("Server nicht erreichbar"));

    // A scheme the socket refuses at once: no CONNECTING at all, and retried after the delay.
    QSignalSpy changes(net.get(), &Net::connection_changed);
    net->connect_to(QStringLiteral("ftp://127.0.0.1/ws"));
    EXPECT_EQ(net->state(), Net::OFFLINE);
    EXPECT_TRUE(net->last_error().startsWith(QStringLiteral("connect_to_url: "))) << net->last_error().toStdString();
    EXPECT_TRUE(net->last_error().contains(QStringLiteral("ftp")));
    EXPECT_EQ(changes.count(), 0); // it never left OFFLINE
    driver.step(1.0);
    EXPECT_TRUE(net->last_error().startsWith(QStringLiteral("connect_to_url: ")));
    EXPECT_EQ(net->state(), Net::OFFLINE);

    // Nobody listening: the socket closes without a close frame.
    const quint16 port = testsupport::free_port();
    net->connect_to(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));
    EXPECT_EQ(net->state(), Net::CONNECTING);
    // Steps of 0 rule out the 5 s limit as the cause, so the drop must come from the socket
    // itself. Only the start of the text is compared, as the wording after the code is the
    // socket's.
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
    EXPECT_TRUE(net->last_error().startsWith(QStringLiteral("Verbindung geschlossen (1006 ")))
        << net->last_error().toStdString();
}

TEST_F(NetTest, PeerClosingMidHandshakeIsRetried)
{
    Peer peer(false);
    // The peer calls this for the "hello", the first frame it gets, so the link is closed while
    // Net still waits for "welcome".
    peer.on_frame = [&](const Peer::Received&) {
        peer.close_client(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("voll"));
    };
    net->connect_to(peer.url());
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::HANDSHAKE; }));
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
    EXPECT_EQ(net->last_error(), QStringLiteral("Verbindung geschlossen (1001 voll)"));
    // A single tick as long as the first delay is enough to start the attempt, which also empties
    // the error text.
    driver.step(1.0);
    EXPECT_EQ(net->state(), Net::CONNECTING);
    EXPECT_TRUE(net->last_error().isEmpty());
}

TEST_F(NetTest, PeerVanishingWithoutCloseFrameIsRetried)
{
    Peer peer;
    ASSERT_TRUE(go_online(peer));
    // abort() cuts the connection without a WebSocket close frame, unlike close_client().
    peer.last_client()->abort();
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
    // No close frame: the abnormal-closure code, and the socket's own account of it.
    EXPECT_TRUE(net->last_error().startsWith(QStringLiteral("Verbindung geschlossen (1006 ")))
        << net->last_error().toStdString();
    // Compares with the length of the text for an empty reason, so some explanation must stand
    // after the code, whatever its wording.
    EXPECT_GT(net->last_error().size(), QStringLiteral("Verbindung geschlossen (1006 )").size());
    ASSERT_TRUE(step_until(driver, [&] { return net->is_online(); }, 0.5));
}

// Feeds well-formed, incomplete, mistyped and unreadable frames through a live link and checks
// what listeners get. A wrong type counts like a missing field: "seq":"3" becomes 0, a list as "p"
// becomes {}, and "t":5 becomes an empty type.
TEST_F(NetTest, IncomingFramesTakeTheirDefaults)
{
    Peer peer;
    ASSERT_TRUE(go_online(peer));

    struct Ack {
        qint64 seq;
        bool ok;
        QString error;
        bool operator==(const Ack&) const = default;
    };
    std::vector<Ack> acks;
    QObject::connect(net.get(), &Net::command_acknowledged,
                     [&](qint64 s, bool ok, const QString& e) { acks.push_back({s, ok, e}); });
    // Each message is flattened to "type|seq|payload". QJsonObject writes its keys in sorted
    // order, so the third ack, sent with "ok" first, is expected with "error" first.
    QStringList messages;
    QObject::connect(net.get(), &Net::message_received, [&](const QString& t, qint64 s, const QJsonObject& p) {
        messages << QStringLiteral("%1|%2|%3").arg(t).arg(s).arg(QString::fromUtf8(QJsonDocument(p).toJson(QJsonDocument::Compact)));
    });

    // Of these 16 frames, six are not a JSON object: the list, the text, the number, null, the
    // truncated one and the empty one. They are dropped, leaving ten messages. "end" comes last
    // because order is kept, so once it is handled all the others have been too.
    const QStringList frames{
        QStringLiteral(R"({"t":"ack","seq":5,"p":{"ok":true}})"),
        QStringLiteral(R"({"t":"ack","seq":6,"p":{}})"),
        QStringLiteral(R"({"t":"ack","seq":7,"p":{"ok":"yes","error":42}})"),
        QStringLiteral(R"({"t":"ack","p":{"ok":true,"error":"x"}})"),
        QStringLiteral(R"({"t":"units","seq":"3","p":[1,2]})"),
        QStringLiteral(R"({"p":{"a":1}})"),
        QStringLiteral(R"({"t":5,"seq":2.0})"),
        QStringLiteral(R"([1,2])"),
        QStringLiteral(R"("text")"),
        QStringLiteral(R"(42)"),
        QStringLiteral(R"(null)"),
        QStringLiteral(R"({"t":"units",)"),
        QString(),
        QStringLiteral(R"({"t":"error","p":{"code":"E1","message":"kaputt"}})"),
        QStringLiteral(R"({"t":"error","p":{"code":7}})"),
        QStringLiteral(R"({"t":"end"})"),
    };
    WarningCatcher catcher;
    for (const QString& f : frames)
        peer.send_text(f);
    ASSERT_TRUE(handle_until(QStringLiteral("end")));

    // Only a real true counts as success: a missing "ok" and the text "yes" both give false. An
    // "error" that is not text gives an empty string, and an ack without "seq" is still announced,
    // with number 0.
    EXPECT_EQ(acks, (std::vector<Ack>{{5, true, {}}, {6, false, {}}, {7, false, {}}, {0, true, QStringLiteral("x")}}));
    EXPECT_EQ(messages, (QStringList{
                            QStringLiteral(R"(ack|5|{"ok":true})"),
                            QStringLiteral(R"(ack|6|{})"),
                            QStringLiteral(R"(ack|7|{"error":42,"ok":"yes"})"),
                            QStringLiteral(R"(ack|0|{"error":"x","ok":true})"),
                            QStringLiteral(R"(units|0|{})"),
                            QStringLiteral(R"(|0|{"a":1})"),
                            QStringLiteral(R"(|2|{})"),
                            QStringLiteral(R"(error|0|{"code":"E1","message":"kaputt"})"),
                            QStringLiteral(R"(error|0|{"code":7})"),
                            QStringLiteral(R"(end|0|{})"),
                        }));
    EXPECT_EQ(catcher.warnings.count(QStringLiteral("Net: ungültige Nachricht verworfen")), 6);
    EXPECT_TRUE(catcher.warnings.contains(QStringLiteral("Net: Serverfehler E1: kaputt")));
    // A server error is shown but keeps the link.
    EXPECT_EQ(net->last_error(), QStringLiteral("?: "));
    EXPECT_TRUE(net->is_online());
}

TEST_F(NetTest, FramesWaitForTheTickAndKeepTheirOrder)
{
    Peer peer;
    ASSERT_TRUE(go_online(peer));
    QStringList seen;
    QObject::connect(net.get(), &Net::message_received,
                     [&](const QString& t, qint64, const QJsonObject&) { seen << t; });
    for (int i = 0; i < 20; ++i)
        peer.send(QStringLiteral("m%1").arg(i));
    // Arrival alone hands nothing on.
    testsupport::wait_until([] { return false; }, 100);
    // The wait above has a condition that never holds and steps no driver, so no tick ran while
    // the frames could arrive.
    EXPECT_TRUE(seen.isEmpty());
    // If a frame were lost, the assertion would end the test here, before the loop reads past the
    // end of the list.
    ASSERT_TRUE(step_until(driver, [&] { return seen.size() == 20; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(seen.at(i), QStringLiteral("m%1").arg(i));
}

// The listener drops the link from inside the signal, while Net is still working through its
// queue. Net has to notice this after each frame and must not hand on the rest.
TEST_F(NetTest, ListenerMayDropTheLinkInTheMiddleOfABatch)
{
    Peer peer;
    ASSERT_TRUE(go_online(peer));
    QStringList seen;
    QObject::connect(net.get(), &Net::message_received, [&](const QString& t, qint64, const QJsonObject&) {
        seen << t;
        if (t == QLatin1String("a"))
            net->disconnect_from_server();
    });
    peer.send(QStringLiteral("a"));
    peer.send(QStringLiteral("b"));
    peer.send(QStringLiteral("c"));
    ASSERT_TRUE(step_until(driver, [&] { return !seen.isEmpty(); }));
    // "b" and "c" may have been in the same batch as "a" or still on their way; these ticks and
    // the event loop give either a chance to appear wrongly.
    driver.step_many(10, 0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringList{QStringLiteral("a")});
    EXPECT_EQ(net->state(), Net::OFFLINE);
}

TEST_F(NetTest, OnlyTheExpectedInstanceIsAccepted)
{
    Peer peer;
    peer.instance = QStringLiteral("fremd");
    // The other world talks at once after its welcome.
    peer.on_frame = [&](const Peer::Received& r) {
        // The peer runs this after sending its "welcome", so "auth" follows directly behind it and
        // may already be queued when Net rejects the server.
        if (r.json.value(QStringLiteral("t")).toString() == QLatin1String("hello"))
            peer.send(QStringLiteral("auth"), {{QStringLiteral("account_id"), 1}});
    };
    QStringList seen;
    QObject::connect(net.get(), &Net::message_received,
                     [&](const QString& t, qint64, const QJsonObject&) { seen << t; });
    QSignalSpy states(net.get(), &Net::connection_changed);
    WarningCatcher catcher;
    net->connect_to(peer.url(), QStringLiteral("eigen"));
    EXPECT_EQ(net->expected_instance(), QStringLiteral("eigen"));
    // Waits for the error text with steps of 0, because letting the delay run out would start a
    // new attempt and empty it.
    ASSERT_TRUE(step_until(driver, [&] { return !net->last_error().isEmpty(); }));
    EXPECT_EQ(net->last_error(), QStringLiteral("Fremder Server unter %1").arg(peer.url()));
    EXPECT_TRUE(catcher.warnings.contains(QStringLiteral("Net: Fremder Server unter %1 – Verbindung getrennt").arg(peer.url())));
    // Ticks of 0 s would hand on a leftover "auth" without bringing the next attempt any closer.
    driver.step_many(5, 0.0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());
    for (const QList<QVariant>& s : states)
        EXPECT_NE(s.at(0).toInt(), static_cast<int>(Net::ONLINE));
    EXPECT_EQ(net->send_command(QStringLiteral("shutdown")), 0);

    // The next attempt, after the delay, meets the right server.
    peer.instance = QStringLiteral("eigen");
    ASSERT_TRUE(step_until(driver, [&] { return net->is_online(); }, 0.25));
    // One connection was rejected and one accepted. The "shutdown" refused in between must not
    // turn up on the second, which shows that refused commands are not kept for later.
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_TRUE(peer.commands(QStringLiteral("shutdown")).empty());
    // A plain connect_to accepts any server again.
    net->connect_to(peer.url());
    EXPECT_TRUE(net->expected_instance().isEmpty());
}

TEST_F(NetTest, DisconnectClosesWithReasonAndStopsReconnecting)
{
    Peer peer;
    ASSERT_TRUE(go_online(peer));
    // Fetched before the disconnect because the close code and reason are read from this socket
    // afterwards; the peer keeps its sockets after they close.
    QWebSocket* server_side = peer.last_client();
    net->disconnect_from_server();
    EXPECT_EQ(net->state(), Net::OFFLINE);
    EXPECT_FALSE(net->enabled());
    // Net is OFFLINE at once, but the close handshake still needs the event loop, so the server's
    // side is awaited separately.
    ASSERT_TRUE(testsupport::wait_until([&] { return server_side->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server_side->closeCode(), QWebSocketProtocol::CloseCodeNormal);
    EXPECT_EQ(server_side->closeReason(), QStringLiteral("Client beendet"));

    // 120 ticks make 60 s, twice the longest reconnect delay, so a pending attempt would have come
    // due.
    driver.step_many(120, 0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(net->state(), Net::OFFLINE);

    // A new connect_to() lifts the stop, and the same Net connects again.
    ASSERT_TRUE(go_online(peer));
    EXPECT_EQ(peer.connections(), 2);
}

TEST_F(NetTest, InboundLimitIsFourMebibytes)
{
    Peer peer;
    ASSERT_TRUE(go_online(peer));
    const QString head = QStringLiteral(R"({"t":"big","p":{"s":")");
    const QString tail = QStringLiteral(R"("}})");
    // Fills the frame up to the limit: 21 characters of head and 3 of tail leave 4194280 for the
    // "x" run, 4194304 in total. All are ASCII, so characters equal bytes in UTF-8.
    const QString exact = head + QString(Net::INBOUND_BUFFER_BYTES - head.size() - tail.size(), QLatin1Char('x')) + tail;
    ASSERT_EQ(exact.toUtf8().size(), 4 * 1024 * 1024);
    peer.send_text(exact);
    ASSERT_TRUE(handle_until(QStringLiteral("big")));
    EXPECT_TRUE(net->is_online());

    // A trailing space is valid JSON, so the frame is refused for its size alone, at one byte over
    // the limit. 1009 is the WebSocket code for a message that is too big.
    peer.send_text(exact + QLatin1Char(' '));
    ASSERT_TRUE(step_until(driver, [&] { return net->state() == Net::OFFLINE; }));
    EXPECT_TRUE(net->last_error().startsWith(QStringLiteral("Verbindung geschlossen (1009 ")))
        << net->last_error().toStdString();
    // And the client carries on: the next attempt follows the delay.
    ASSERT_TRUE(step_until(driver, [&] { return net->is_online(); }, 0.5));
}

} // namespace
