#pragma once
// One military unit of the world.

#include <QJsonObject>
#include <QString>
#include <QVector>

struct Unit {
    qint64 id = 0;
    QString country;
    QString type;
    QString name;
    int node = 0;
    QVector<int> path;           // nodes ahead, next first, destination last
    double progress = 0.0;       // fraction of the edge node → path[0]
    double strength = 1.0;
    double readiness = 1.0;
    int training_days_left = 0;
    double speed_km_day = 0.0;

    QString status() const
    {
        if (training_days_left > 0)
            return QStringLiteral("training");
        return path.isEmpty() ? QStringLiteral("idle") : QStringLiteral("moving");
    }
    QJsonObject to_json() const;
    // Reads a saved record; false when it is unusable.
    static bool from_json(const QJsonObject& o, Unit& out);
};
