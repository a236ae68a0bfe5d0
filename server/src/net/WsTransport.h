#pragma once
// The WebSocket endpoint "/ws": accepts clients, numbers them, hands their
// text frames on and sends frames back.

#include "Transport.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>

class QWebSocket;
class QWebSocketServer;

class WsTransport : public QObject, public Transport {
    Q_OBJECT
public:
    static constexpr qint64 MAX_INBOUND_BYTES = 1024 * 1024;
    static constexpr int MAX_CONNECTIONS = 2000;
    static constexpr int MAX_PER_ADDRESS = 16;

    explicit WsTransport(QObject* parent = nullptr);
    ~WsTransport() override;
    bool listen(const QHostAddress& host, quint16 port, QString& error);
    quint16 port() const;

    void send(quint64 conn, const QByteArray& frame) override;
    void close(quint64 conn, const QString& reason) override;
    void flush() override;
    int connection_count() const { return _sockets.size(); }

signals:
    void connected(quint64 conn);
    void message(quint64 conn, const QByteArray& frame);
    void disconnected(quint64 conn);

private:
    void _accept();
    QWebSocketServer* _server = nullptr;
    QHash<quint64, QWebSocket*> _sockets;
    quint64 _next_id = 1;
};
