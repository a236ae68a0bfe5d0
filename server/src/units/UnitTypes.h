#pragma once
// The unit types of the game: domain, German name, speed, training time and
// yearly cost.

#include <QJsonArray>
#include <QString>
#include <QVector>

enum class Domain { Land, Sea, Air };

struct UnitType {
    QString key;
    Domain domain = Domain::Land;
    QString name;
    double speed_km_day = 40.0;
    int train_days = 30;
    double cost_usd = 1e8;      // yearly upkeep
    double range_km = 0.0;      // aircraft: largest single move; 0 = unlimited
};

class UnitTypes {
public:
    static constexpr double AIR_RANGE_KM = 2500.0;
    static const QVector<UnitType>& all();
    static const UnitType* find(const QString& key);
    static QString domain_key(Domain d);
    // The snapshot's "military" → "types".
    static QJsonArray to_json();
};
