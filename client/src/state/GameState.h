#pragma once
// The client's mirror of the server's world (placeholder until it lands).

#include <QObject>

class Net;

class GameState : public QObject {
    Q_OBJECT
public:
    explicit GameState(Net* net, QObject* parent = nullptr);
    ~GameState() override;
    static GameState* instance();

private:
    Net* _net;
};
