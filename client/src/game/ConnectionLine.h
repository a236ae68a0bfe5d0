#pragma once
// The texts that tell the player the state of the server connection: the
// HUD toast while not online and the connection line of the debug HUD.

#include <QJsonObject>
#include <QString>

class ConnectionLine {
public:
    ConnectionLine() = delete;

    // The toast while not online; empty when online (the toast is cleared).
    static QString toast_text(int net_state, const QString& url);
    static QString debug_text(int net_state, const QJsonObject& world_info, const QString& url,
                              const QString& last_error);
};
