#pragma once
// The server's one listening port: the WebSocket endpoint "/ws" and the HTTP
// services ("/api/…") side by side, through Qt's HTTP server, in plain TCP or
// in TLS ("wss://", "https://") when a certificate and key are set before
// listening. WebSocket clients are numbered; their text frames are handed on
// and frames sent back.

#include "Transport.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

class WsTransport : public QObject, public Transport {
    Q_OBJECT
public:
    static constexpr qint64 MAX_INBOUND_BYTES = 1024 * 1024;
    static constexpr int MAX_CONNECTIONS = 2000;
    static constexpr int MAX_PER_ADDRESS = 16;

    // One answer of an HTTP service.
    struct HttpAnswer {
        int status = 200;
        QByteArray body;
        QByteArray content_type = "application/json; charset=utf-8";
    };
    // Answers a GET of `path`; nothing = no such service (404).
    using HttpHandler = std::function<std::optional<HttpAnswer>(const QString& path)>;

    explicit WsTransport(QObject* parent = nullptr);
    ~WsTransport() override;

    // TLS for everything on the port; call before listen().
    void set_tls(const QSslConfiguration& tls);
    bool secure() const { return _tls.has_value(); }
    void set_http_handler(HttpHandler handler) { _http = std::move(handler); }

    bool listen(const QHostAddress& host, quint16 port, QString& error);
    quint16 port() const { return _port; }

    void send(quint64 conn, const QByteArray& frame) override;
    void close(quint64 conn, const QString& reason) override;
    void flush() override;
    int connection_count() const { return _sockets.size(); }

signals:
    void connected(quint64 conn);
    void message(quint64 conn, const QByteArray& frame);
    void disconnected(quint64 conn);

private:
    class Front;
    void _accept();
    void _adopt(QWebSocket* s);
    HttpAnswer _answer_http(bool get, const QString& path) const;

    std::unique_ptr<Front> _front;
    std::optional<QSslConfiguration> _tls;
    HttpHandler _http;
    quint16 _port = 0;
    QHash<quint64, QWebSocket*> _sockets;
    quint64 _next_id = 1;
};
