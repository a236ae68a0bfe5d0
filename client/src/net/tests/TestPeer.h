#pragma once
// A small WebSocket server inside the test process that plays the simulation
// server's part of the protocol, and misbehaves on request: it can stay
// silent after "hello", close with a chosen code, or send any frame.
//
// Header-only (no Q_OBJECT), so that the tests of several modules can use it.

#include "FrameDriver.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>
#include <functional>
#include <memory>
#include <vector>

namespace testpeer {

inline QJsonObject envelope(const QString& type, const QJsonObject& payload = {}, qint64 seq = 0)
{
    QJsonObject e{{QStringLiteral("t"), type}, {QStringLiteral("p"), payload}};
    if (seq > 0)
        e.insert(QStringLiteral("seq"), static_cast<double>(seq));
    return e;
}

inline QByteArray frame(const QString& type, const QJsonObject& payload = {}, qint64 seq = 0)
{
    return QJsonDocument(envelope(type, payload, seq)).toJson(QJsonDocument::Compact);
}

// Runs ticks of `dt` (0 keeps the stepped clock where it is) and the event
// loop until `done` holds or `timeout_ms` of real time passed.
inline bool step_until(FrameDriver& driver, const std::function<bool()>& done, double dt = 0.0,
                       int timeout_ms = 10000)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        driver.step(dt);
    }
    return true;
}

class Peer {
public:
    struct Received {
        int connection; // 1 for the first client connection
        QString text;
        QJsonObject json;
    };

    // With `answer_hello` the peer answers every "hello" with "welcome".
    explicit Peer(bool answer_hello = true)
        : answer_hello(answer_hello), _server(QStringLiteral("test-peer"), QWebSocketServer::NonSecureMode)
    {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QWebSocketServer::newConnection, &_server, [this] { _accept(); });
    }
    ~Peer()
    {
        for (auto* c : _clients)
            if (c)
                c->disconnect();
        _server.close();
    }

    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(_server.serverPort()); }
    quint16 port() const { return _server.serverPort(); }
    int connections() const { return static_cast<int>(_clients.size()); }
    QWebSocket* last_client() const { return _clients.empty() ? nullptr : _clients.back(); }
    bool client_open() const
    {
        return last_client() && last_client()->state() == QAbstractSocket::ConnectedState;
    }

    // Every frame received so far, in order.
    const std::vector<Received>& received() const { return _received; }
    std::vector<Received> received_of(const QString& type) const
    {
        std::vector<Received> out;
        for (const auto& r : _received)
            if (r.json.value(QStringLiteral("t")).toString() == type)
                out.push_back(r);
        return out;
    }
    // The "cmd" frames whose command type is `command`.
    std::vector<Received> commands(const QString& command) const
    {
        std::vector<Received> out;
        for (const auto& r : received_of(QStringLiteral("cmd")))
            if (r.json.value(QStringLiteral("p")).toObject().value(QStringLiteral("type")).toString() == command)
                out.push_back(r);
        return out;
    }

    void send_text(const QString& text)
    {
        if (auto* c = last_client())
            c->sendTextMessage(text);
    }
    void send(const QString& type, const QJsonObject& payload = {}, qint64 seq = 0)
    {
        send_text(QString::fromUtf8(frame(type, payload, seq)));
    }
    void close_client(QWebSocketProtocol::CloseCode code, const QString& reason)
    {
        if (auto* c = last_client())
            c->close(code, reason);
    }
    void stop_listening() { _server.close(); }

    bool answer_hello;
    // The "instance" of the welcome; empty = none.
    QString instance;
    QJsonObject world{{QStringLiteral("name"), QStringLiteral("Testwelt")}, {QStringLiteral("dev"), true}};
    // Called for every frame after it was recorded (and answered).
    std::function<void(const Received&)> on_frame;

private:
    void _accept()
    {
        while (QWebSocket* socket = _server.nextPendingConnection()) {
            socket->setParent(&_server);
            _clients.push_back(socket);
            const int index = static_cast<int>(_clients.size());
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [this, socket, index](const QString& text) {
                                 Received r{index, text, QJsonDocument::fromJson(text.toUtf8()).object()};
                                 _received.push_back(r);
                                 if (answer_hello && r.json.value(QStringLiteral("t")).toString() == QLatin1String("hello")) {
                                     QJsonObject welcome{{QStringLiteral("session"), QStringLiteral("s%1").arg(index)},
                                                         {QStringLiteral("world"), world}};
                                     if (!instance.isEmpty())
                                         welcome.insert(QStringLiteral("instance"), instance);
                                     socket->sendTextMessage(QString::fromUtf8(frame(QStringLiteral("welcome"), welcome)));
                                 }
                                 if (on_frame)
                                     on_frame(r);
                             });
        }
    }

    QWebSocketServer _server;
    std::vector<QWebSocket*> _clients;
    std::vector<Received> _received;
};

} // namespace testpeer
