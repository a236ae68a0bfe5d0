#pragma once
// Starts, saves and stops the local simulation server (placeholder).

#include <QObject>

class Net;
class GameState;

class LocalServer : public QObject {
    Q_OBJECT
public:
    LocalServer(Net* net, GameState* state, QObject* parent = nullptr);
    ~LocalServer() override;
    static LocalServer* instance();

private:
    Net* _net;
    GameState* _state;
};
