#pragma once
// Where the game server's frames go: one numbered connection per client.
// The WebSocket transport is the real one; the fuzz driver and benchmarks
// plug in their own.

#include <QByteArray>
#include <QString>

class Transport {
public:
    virtual ~Transport() = default;
    virtual void send(quint64 conn, const QByteArray& frame) = 0;
    virtual void close(quint64 conn, const QString& reason) = 0;
    // Pushes queued bytes out now (before the process ends).
    virtual void flush() {}
};
