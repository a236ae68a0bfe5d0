/*
 * Keeps one WebSocket link to the server: it opens the socket, exchanges hello and welcome, and
 * reconnects with growing pauses after a loss. The socket's own signals only store frames and
 * errors; _on_tick looks at the socket once per tick and moves the state on. Queued frames go
 * through handle_packet, which decodes them, updates the state and emits them to listeners.
 * Commands are sent only once welcome has made the state ONLINE. Listeners may connect or
 * disconnect from inside a signal, so state is updated before emitting, and a generation counter
 * shows when the socket was replaced.
 */
#include "Net.h"

#include "CommandLine.h"
#include "Envelope.h"
#include "FrameDriver.h"
#include "Json.h"

#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>
#include <utility>

namespace {
// The first Net created takes this place, and later ones leave it alone. Only that object's
// destructor clears it.
Net* g_instance = nullptr;

// RFC 6455: the connection ended without a close frame.
constexpr int kCloseAbnormal = 1006;
// How long a gracefully closed socket may wait for the peer's close frame.
constexpr int kGracefulCloseMs = 2000;

QLatin1StringView key(const char* k) { return QLatin1StringView(k); }
} // namespace

Net::Net(FrameDriver* driver, QObject* parent)
    : QObject(parent), _driver(driver), _url(QString::fromLatin1(DEFAULT_URL))
{
    if (!g_instance)
        g_instance = this;
    // The ticks drive everything after the socket is opened. Without a driver no hello is sent and
    // no queued frame is handled.
    if (_driver)
        _driver->add_listener(FrameDriver::Phase::Singletons, this, [this](double dt) { _on_tick(dt); });

    const CommandLine& line = CommandLine::global();
    const QString server = line.value(QStringLiteral("server"));
    if (!server.isEmpty())
        _url = server;
    // With "offline" no connection is tried and the ticks do nothing, until connect_to() switches
    // the link on again.
    if (line.has(QStringLiteral("offline")))
        _enabled = false;
    if (_enabled)
        _connect();
}

Net::~Net()
{
    if (_socket)
        _discard_socket(false);
    if (g_instance == this)
        g_instance = nullptr;
}

Net* Net::instance() { return g_instance; }

// Returns the sequence number under which the server's ack will come back, or 0 if the command was
// not sent. Commands are not queued while offline. The numbers run on across reconnects.
qint64 Net::send_command(const QString& type, const QJsonObject& args)
{
    if (_state != ONLINE || !_socket)
        return 0;
    const qint64 seq = _next_seq++;
    QJsonObject payload;
    payload.insert(QLatin1String("type"), type);
    payload.insert(QLatin1String("args"), args);
    _send_raw(QStringLiteral("cmd"), seq, payload);
    return seq;
}

void Net::connect_to(const QString& url, const QString& expected_instance)
{
    if (_socket)
        _discard_socket(false);
    // All fields are set before the state change is announced, so a listener already sees the new
    // address and a fresh delay. An empty expected_instance accepts any server.
    _url = url;
    _expected_instance = expected_instance;
    _enabled = true;
    _reconnect_delay = RECONNECT_MIN_S;
    _last_error.clear();
    _session_id.clear();
    _set_state(OFFLINE);
    // A listener of the state change may already have started an attempt.
    if (!_socket && _enabled)
        _connect();
}

void Net::disconnect_from_server()
{
    // Cleared first, otherwise the next tick would find no socket and start counting down to a
    // reconnect.
    _enabled = false;
    if (_socket)
        _discard_socket(true);
    _session_id.clear();
    _set_state(OFFLINE);
}

void Net::_on_tick(double dt)
{
    if (!_enabled)
        return;
    if (!_socket) {
        // While there is no socket, the tick only counts down the pause in seconds. A failed
        // _connect() arms the pause again through _drop_connection().
        _reconnect_timer -= dt;
        if (_reconnect_timer <= 0.0)
            _connect();
        return;
    }
    // _set_state() puts this timer back to 0, so it measures the time spent in the current state,
    // and each stage of the connection gets the full timeout.
    _state_timer += dt;
    switch (_socket->state()) {
    case QAbstractSocket::ConnectedState:
        if (_state == CONNECTING) {
            // Sent directly, because send_command() refuses anything before ONLINE. The change to
            // HANDSHAKE right after it ensures that hello goes out once per connection.
            _send_raw(QStringLiteral("hello"), 0,
                      QJsonObject{{QLatin1String("protocol"), PROTOCOL_VERSION},
                                  {QLatin1String("client"), QString::fromLatin1(CLIENT_NAME)}});
            _set_state(HANDSHAKE);
        } else if (_state == HANDSHAKE && _state_timer > HANDSHAKE_TIMEOUT_S) {
            _last_error = QStringLiteral("Keine Antwort auf hello");
            _drop_connection();
            return;
        }
        // A listener of the change to HANDSHAKE may have dropped the socket by now. That is
        // harmless here, because discarding it also emptied the queue.
        _handle_incoming();
        break;
    case QAbstractSocket::UnconnectedState:
        // An error noted earlier is kept, such as the server's own message before it closed the
        // link, as it says more than the close code.
        if (_last_error.isEmpty()) {
            int code = static_cast<int>(_socket->closeCode());
            QString reason = _socket->closeReason();
            // A link that ended without a close handshake (never opened, or
            // dropped by the network) has no close code of its own; the
            // socket's error says why (refused, unknown host, TLS, reset).
            if (!_closing_seen) {
                // A refused connection, for example, then reads "Verbindung geschlossen (1006
                // Connection refused)" instead of showing a close code that nobody sent.
                code = kCloseAbnormal;
                if (reason.isEmpty())
                    reason = _socket_error.isEmpty() ? _socket->errorString() : _socket_error;
            }
            _last_error = QStringLiteral("Verbindung geschlossen (%1 %2)").arg(code).arg(reason);
        }
        _drop_connection();
        break;
    default: // still connecting, or closing
        if (_state == CONNECTING && _state_timer > HANDSHAKE_TIMEOUT_S) {
            _last_error = QStringLiteral("Server nicht erreichbar");
            _drop_connection();
        }
        break;
    }
}

void Net::_connect()
{
    if (_socket)
        _discard_socket(false);
    _socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Marks the new socket as a different connection, so that a loop still handling the old one's
    // frames stops.
    ++_socket_generation;
    _closing_seen = false;
    _socket_error.clear();
    _socket->setMaxAllowedIncomingMessageSize(INBOUND_BUFFER_BYTES);
    _socket->setMaxAllowedIncomingFrameSize(INBOUND_BUFFER_BYTES);
    _last_error.clear();

    QWebSocket* socket = _socket;
    // Text is turned back into UTF-8, so both kinds of message share one queue in their order of
    // arrival. They are handled on the next tick, not inside the socket's signal.
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this](const QString& message) { _incoming.push_back(message.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray& message) { _incoming.push_back(message); });
    connect(socket, &QWebSocket::aboutToClose, this, [this] { _closing_seen = true; });
    // Qt 6.4 has no errorOccurred on QWebSocket.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { _on_socket_error(); });

    // Errors raised while open() is still running are kept apart and dealt with after it returns,
    // so the socket is not discarded from within its own call.
    _opening = true;
    _open_error.clear();
    socket->open(QUrl(_url));
    _opening = false;
    if (!_open_error.isEmpty()) {
        _last_error = QStringLiteral("connect_to_url: %1").arg(_open_error);
        _drop_connection();
        return;
    }
    _set_state(CONNECTING);
}

void Net::_on_socket_error()
{
    if (!_socket)
        return;
    if (_opening)
        _open_error = _socket->errorString();
    else
        _socket_error = _socket->errorString();
}

void Net::_drop_connection()
{
    if (_socket)
        _discard_socket(false);
    _session_id.clear();
    // The next attempt is armed before listeners hear of the loss, so that
    // one of them may still call connect_to() and start over cleanly.
    _reconnect_timer = _reconnect_delay;
    // The pause just armed is the old value; the doubled one is for the next failure. Starting
    // from the minimum the pauses are 1, 2, 4 times that, and so on up to the maximum.
    _reconnect_delay = std::min(_reconnect_delay * 2.0, RECONNECT_MAX_S);
    _set_state(OFFLINE);
}

void Net::_discard_socket(bool graceful)
{
    // The member is emptied before anything else happens, so code that runs during the close
    // already finds no socket. The raised generation stops a running _handle_incoming().
    QWebSocket* socket = std::exchange(_socket, nullptr);
    ++_socket_generation;
    _incoming.clear();
    if (!socket)
        return;
    // Cuts the old socket's signals to this object, so its late frames and errors cannot mix with
    // those of the next connection.
    socket->disconnect(this);
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        // Stays alive until the close handshake is done, so that the close
        // frame really leaves.
        socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("Client beendet"));
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the timer dies with it if the peer answers in
        // time. Otherwise the socket is aborted after two seconds.
        QTimer::singleShot(kGracefulCloseMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        return;
    }
    socket->abort();
    // Deleted later and not at once, because the call may come from a listener while the socket is
    // still in use further up the stack.
    socket->deleteLater();
}

void Net::_set_state(State state)
{
    // Restarted even if the state stays the same, but listeners hear only of real changes. The new
    // state is stored before the signal, so they can already query it.
    _state_timer = 0.0;
    if (_state == state)
        return;
    _state = state;
    Q_EMIT connection_changed(static_cast<int>(state));
}

void Net::_send_raw(const QString& type, qint64 seq, const QJsonObject& payload)
{
    if (!_socket)
        return;
    const Envelope envelope{type, seq, payload};
    _socket->sendTextMessage(QString::fromUtf8(envelope.encode()));
}

void Net::_handle_incoming()
{
    // Frames that arrive while these are handled (a listener running the
    // event loop) wait for the next tick, behind these.
    std::vector<QByteArray> frames = std::exchange(_incoming, {});
    // If a listener replaces the connection while the second of five frames is handled, the other
    // three belong to the old link and are left out.
    const quint64 generation = _socket_generation;
    for (const QByteArray& frame : frames) {
        handle_packet(frame);
        if (_socket_generation != generation)
            return; // a listener dropped or replaced the connection
    }
}

void Net::handle_packet(const QByteArray& frame)
{
    std::optional<Envelope> decoded;
    // The size is checked before decoding, so an oversized frame is never parsed. It ends up like
    // an undecodable one: dropped with a warning, while the connection stays.
    if (frame.size() <= protocol::MAX_FRAME_BYTES)
        decoded = Envelope::decode(frame);
    if (!decoded) {
        qWarning("Net: ungültige Nachricht verworfen");
        return;
    }
    const Envelope& e = *decoded;
    if (e.type == QLatin1String("welcome")) {
        if (!_expected_instance.isEmpty() && json::str(e.payload, key("instance")) != _expected_instance) {
            // Another program's server on this address: nothing of its world
            // may reach the client, and no command may reach it.
            _last_error = QStringLiteral("Fremder Server unter %1").arg(_url);
            qWarning().noquote() << QStringLiteral("Net: %1 – Verbindung getrennt").arg(_last_error);
            _drop_connection();
            return;
        }
        _session_id = json::str(e.payload, key("session"));
        // Only a welcome resets the pause. A server that accepts connections but never completes
        // the handshake is still retried at growing intervals.
        _reconnect_delay = RECONNECT_MIN_S;
        _set_state(ONLINE);
    } else if (e.type == QLatin1String("ack")) {
        // An ack without a readable "ok" counts as a failure.
        Q_EMIT command_acknowledged(e.seq, json::boolean(e.payload, key("ok"), false),
                                    json::str(e.payload, key("error")));
    } else if (e.type == QLatin1String("error")) {
        const QString code = json::str(e.payload, key("code"), QStringLiteral("?"));
        const QString message = json::str(e.payload, key("message"));
        // The connection stays open after a server error. The text is kept so that a close
        // following it can be reported with this reason.
        _last_error = QStringLiteral("%1: %2").arg(code, message);
        qWarning().noquote() << QStringLiteral("Net: Serverfehler %1").arg(_last_error);
    }
    // Welcome, ack and error are passed on as well, after their own handling, and so are types not
    // known here. Only a welcome from the wrong instance returns before this point.
    Q_EMIT message_received(e.type, e.seq, e.payload);
}
