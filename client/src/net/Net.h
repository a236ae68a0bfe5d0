#pragma once
// The client's one connection to the simulation server (placeholder until the
// server link lands).

#include <QObject>

class FrameDriver;

class Net : public QObject {
    Q_OBJECT
public:
    explicit Net(FrameDriver* driver, QObject* parent = nullptr);
    ~Net() override;
    static Net* instance();

private:
    FrameDriver* _driver;
};
