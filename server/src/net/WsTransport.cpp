#include "WsTransport.h"

#include "Envelope.h"

#include <QWebSocket>
#include <QWebSocketServer>

WsTransport::WsTransport(QObject* parent) : QObject(parent)
{
    _server = new QWebSocketServer(QStringLiteral("veltriond"), QWebSocketServer::NonSecureMode, this);
    _server->setMaxPendingConnections(256);
    connect(_server, &QWebSocketServer::newConnection, this, &WsTransport::_accept);
}

WsTransport::~WsTransport()
{
    for (QWebSocket* s : std::as_const(_sockets)) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

bool WsTransport::listen(const QHostAddress& host, quint16 port, QString& error)
{
    if (!_server->listen(host, port)) {
        error = QStringLiteral("cannot listen on %1:%2: %3").arg(host.toString()).arg(port).arg(_server->errorString());
        return false;
    }
    return true;
}

quint16 WsTransport::port() const { return _server->serverPort(); }

void WsTransport::_accept()
{
    while (QWebSocket* s = _server->nextPendingConnection()) {
        if (s->requestUrl().path() != QLatin1String(protocol::WS_PATH)) {
            s->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Unbekannter Pfad"));
            s->deleteLater();
            continue;
        }
        // One remote address gets a bounded share of the server; loopback
        // (the local game, tests) is not limited.
        const QHostAddress peer = s->peerAddress();
        int same_peer = 0;
        if (!peer.isLoopback())
            for (QWebSocket* other : std::as_const(_sockets))
                same_peer += other->peerAddress().isEqual(peer) ? 1 : 0;
        if (same_peer >= MAX_PER_ADDRESS) {
            s->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Zu viele Verbindungen"));
            s->deleteLater();
            continue;
        }
        if (_sockets.size() >= MAX_CONNECTIONS) {
            s->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("Server voll"));
            s->deleteLater();
            continue;
        }
        s->setMaxAllowedIncomingMessageSize(MAX_INBOUND_BYTES);
        s->setMaxAllowedIncomingFrameSize(MAX_INBOUND_BYTES);
        const quint64 id = _next_id++;
        _sockets.insert(id, s);
        connect(s, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
            emit message(id, text.toUtf8());
        });
        connect(s, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray& bytes) {
            emit message(id, bytes);
        });
        connect(s, &QWebSocket::disconnected, this, [this, id]() {
            QWebSocket* sock = _sockets.take(id);
            if (!sock)
                return;
            sock->deleteLater();
            emit disconnected(id);
        }, Qt::QueuedConnection);
        emit connected(id);
    }
}

void WsTransport::send(quint64 conn, const QByteArray& frame)
{
    QWebSocket* s = _sockets.value(conn);
    if (!s)
        return;
    // A client that does not read its messages is dropped rather than
    // letting its backlog grow without bound.
    if (s->bytesToWrite() > 64 * 1024 * 1024) {
        s->abort();
        return;
    }
    s->sendTextMessage(QString::fromUtf8(frame));
}

void WsTransport::close(quint64 conn, const QString& reason)
{
    if (QWebSocket* s = _sockets.value(conn))
        s->close(QWebSocketProtocol::CloseCodeNormal, reason);
}

void WsTransport::flush()
{
    for (QWebSocket* s : std::as_const(_sockets))
        s->flush();
}
