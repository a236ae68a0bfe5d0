#pragma once
// The client's one WebSocket connection to the simulation server.
//
// Net connects, performs the "hello"/"welcome" handshake, reconnects with a
// growing delay when the link drops, wraps every outgoing command in the
// message envelope with a sequence number and hands every incoming message on
// as a signal. It stores nothing of the game world (GameState does).
//
// All work happens on the frame driver's tick (phase Singletons): incoming
// frames are only queued when the socket delivers them and are handled, in
// order of arrival, on the next tick, so that every time limit runs on frame
// time and tests can step it.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class FrameDriver;
class QWebSocket;

class Net : public QObject {
    Q_OBJECT
public:
    enum State { OFFLINE = 0, CONNECTING = 1, HANDSHAKE = 2, ONLINE = 3 };
    Q_ENUM(State)

    static constexpr int PROTOCOL_VERSION = 1;
    static constexpr const char* CLIENT_NAME = "kestrel/0.5";
    static constexpr const char* DEFAULT_URL = "ws://127.0.0.1:8787/ws";
    static constexpr double RECONNECT_MIN_S = 1.0;
    static constexpr double RECONNECT_MAX_S = 30.0;
    static constexpr double HANDSHAKE_TIMEOUT_S = 5.0;
    static constexpr qint64 INBOUND_BUFFER_BYTES = 4 * 1024 * 1024;

    // Reads "--server=" and "--offline" from CommandLine::global() and, unless
    // disabled, makes the first connection attempt at once.
    explicit Net(FrameDriver* driver, QObject* parent = nullptr);
    ~Net() override;

    // The process's Net (the first one constructed), or nullptr.
    static Net* instance();

    FrameDriver* frame_driver() const { return _driver; }
    const QString& url() const { return _url; }
    State state() const { return _state; }
    const QString& session_id() const { return _session_id; }
    // German text of the last failure; empty after each connection attempt.
    const QString& last_error() const { return _last_error; }
    bool enabled() const { return _enabled; }
    bool is_online() const { return _state == ONLINE; }

    // Sends a "cmd" envelope and returns its sequence number; 0 (and nothing
    // sent or queued) while not ONLINE. Numbers are never reused by this Net.
    qint64 send_command(const QString& type, const QJsonObject& args = {});

    // Drops any socket, points at `url`, enables reconnecting and tries at once.
    // With `expected_instance`, only a server whose "welcome" carries that
    // "instance" is accepted (the local server this client started); any
    // other is dropped before it is ONLINE and before any of its messages
    // reach a listener.
    void connect_to(const QString& url, const QString& expected_instance = {});
    // The instance the current target must name in its welcome; empty = any.
    const QString& expected_instance() const { return _expected_instance; }
    // Closes with 1000 "Client beendet" and stops reconnecting until connect_to().
    void disconnect_from_server();

    // Handles one incoming frame as if it had just been taken from the socket:
    // decodes it, applies the messages Net interprets itself and emits the
    // signals. The tick calls it for every queued frame; the fuzz driver and
    // the benchmark feed frames through it directly.
    void handle_packet(const QByteArray& frame);

Q_SIGNALS:
    // Only when the state really changes.
    void connection_changed(int state);
    // Every accepted message, after Net's own handling of it.
    void message_received(const QString& type, qint64 seq, const QJsonObject& payload);
    // Every "ack", whether or not the number is known.
    void command_acknowledged(qint64 seq, bool ok, const QString& error);

private:
    void _on_tick(double dt);
    void _connect();
    void _drop_connection();
    // Unhooks the socket and lets it go; with `graceful` it first sends a
    // close frame and stays alive until the peer answered or a moment passed.
    void _discard_socket(bool graceful);
    void _set_state(State state);
    void _send_raw(const QString& type, qint64 seq, const QJsonObject& payload);
    void _handle_incoming();
    void _on_socket_error();

    FrameDriver* _driver;
    QString _url;
    QString _expected_instance;
    State _state = OFFLINE;
    QString _session_id;
    QString _last_error;
    QWebSocket* _socket = nullptr;
    bool _enabled = true;
    qint64 _next_seq = 1;
    double _reconnect_delay = RECONNECT_MIN_S;
    double _reconnect_timer = 0.0;
    double _state_timer = 0.0;

    // Frames taken from the socket, waiting for the next tick.
    std::vector<QByteArray> _incoming;
    // Counts sockets, so that frame handling notices when a listener replaced
    // or dropped the connection in the middle of a batch.
    quint64 _socket_generation = 0;
    // The socket's error text while open() runs: a refusal at once.
    bool _opening = false;
    QString _open_error;
    // Whether a close handshake began on the current socket (either side),
    // and its last error text (for a link that ended without one).
    bool _closing_seen = false;
    QString _socket_error;
};
