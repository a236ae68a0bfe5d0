#include "WsTransport.h"

#include "Envelope.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslServer>
#include <QTcpServer>
#include <QWebSocket>

// Qt's HTTP server, reduced to what this port serves: GET answers from the
// handler, and WebSocket upgrades handed over to the transport.
class WsTransport::Front : public QAbstractHttpServer {
public:
    explicit Front(WsTransport& owner) : _owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        // A WebSocket upgrade taken (true, nothing written) goes on to
        // newWebSocketConnection; the path is checked there.
        if (request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0)
            return true;
        const HttpAnswer a = _owner._answer_http(request.method() == QHttpServerRequest::Method::Get,
                                                 request.url().path());
        makeResponder(request, socket)
            .write(a.body, {{"Content-Type", a.content_type}, {"Cache-Control", "no-store"}},
                   static_cast<QHttpServerResponder::StatusCode>(a.status));
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    WsTransport& _owner;
};

WsTransport::WsTransport(QObject* parent) : QObject(parent), _front(std::make_unique<Front>(*this))
{
    connect(_front.get(), &QAbstractHttpServer::newWebSocketConnection, this, &WsTransport::_accept);
}

WsTransport::~WsTransport()
{
    for (QWebSocket* s : std::as_const(_sockets)) {
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

void WsTransport::set_tls(const QSslConfiguration& tls)
{
    _tls = tls;
}

bool WsTransport::listen(const QHostAddress& host, quint16 port, QString& error)
{
    // The listening socket is made here, so that its error text is ours to report.
    QTcpServer* server = nullptr;
    if (_tls) {
        auto* ssl = new QSslServer(_front.get());
        ssl->setSslConfiguration(*_tls);
        // A client that opens a connection and never finishes its TLS
        // handshake does not hold it for long.
        ssl->setHandshakeTimeout(10000);
        server = ssl;
    } else {
        server = new QTcpServer(_front.get());
    }
    if (!server->listen(host, port)) {
        error = QStringLiteral("cannot listen on %1:%2: %3").arg(host.toString()).arg(port).arg(server->errorString());
        delete server;
        return false;
    }
    _port = server->serverPort();
    _front->bind(server);
    return true;
}

WsTransport::HttpAnswer WsTransport::_answer_http(bool get, const QString& path) const
{
    if (!get)
        return HttpAnswer{405, QByteArrayLiteral("{\"error\":\"method_not_allowed\"}")};
    if (path == QLatin1String(protocol::WS_PATH))
        return HttpAnswer{426, QByteArrayLiteral("{\"error\":\"websocket_upgrade_required\"}")};
    if (_http)
        if (std::optional<HttpAnswer> a = _http(path))
            return *a;
    return HttpAnswer{404, QByteArrayLiteral("{\"error\":\"not_found\"}")};
}

void WsTransport::_accept()
{
    while (_front->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> s = _front->nextPendingWebSocketConnection();
        if (!s)
            break;
        _adopt(s.release());
    }
}

void WsTransport::_adopt(QWebSocket* s)
{
    s->setParent(this);
    if (s->requestUrl().path() != QLatin1String(protocol::WS_PATH)) {
        s->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Unbekannter Pfad"));
        s->deleteLater();
        return;
    }
    // One remote address gets a bounded share of the server; loopback
    // (the local game, tests) is not limited. With TLS served here the
    // address is the player's own, not a proxy's.
    const QHostAddress peer = s->peerAddress();
    int same_peer = 0;
    if (!peer.isLoopback())
        for (QWebSocket* other : std::as_const(_sockets))
            same_peer += other->peerAddress().isEqual(peer) ? 1 : 0;
    if (same_peer >= MAX_PER_ADDRESS) {
        s->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Zu viele Verbindungen"));
        s->deleteLater();
        return;
    }
    if (_sockets.size() >= MAX_CONNECTIONS) {
        s->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("Server voll"));
        s->deleteLater();
        return;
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
